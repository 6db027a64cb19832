#pragma once
// The session and signed-in user store: class-level accessors that go straight to the user
// defaults (secrets to the keychain), one shared instance with run-time flags, the start-advert
// picture cache and the input validation rules.
#include "core/AuthorityConnect.h"
#include "core/ConfFuncsModel.h"
#include "core/QuestionOptionModel.h"
#include "core/RemotePushModel.h"
#include "core/StatisticsinfoModel.h"
#include "core/StoreModels.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
class ViewController;
} // namespace platform

namespace vuvar {

using OptString = std::optional<std::string>;

class KZQRule {
  public:
    // ---- Session and sign-in ----
    static OptString loginUser();
    static void setLoginUser(const OptString& v);
    // Kept in the keychain, never in the user defaults. The setters answer false when the keychain
    // could not be written as usual; a removal then still takes the secret off the disk where
    // anything can (see removedSignInLeftOnDisk).
    static OptString loginPassword();
    static bool setLoginPassword(const OptString& v);
    static OptString loginPhone();
    static void setLoginPhone(const OptString& v);
    static OptString uid();
    static void setUid(const OptString& v);
    // Kept in the keychain, never in the user defaults.
    static OptString accessToken();
    static bool setAccessToken(const OptString& v);
    // Whether a password or access token removed in this run may still stand in the keychain's
    // file, because neither the file nor its folder can be written: the next launch could sign in
    // with it.
    static bool removedSignInLeftOnDisk();
    static std::int64_t loginCount();
    static void setLoginCount(std::int64_t v);
    // The copy of the last connect key; its secret is kept in the keychain. No key (null or an
    // empty dictionary) removes the copy.
    static void setConnectToken(const platform::Json& data);
    static std::shared_ptr<AuthorityConnect> connectToken();
    // The last upload token, under a key named by a digest of the stored access token.
    static OptString uploadToken();
    static void setUploadToken(const OptString& v);

    // ---- Current community ----
    static std::int64_t communityId();
    static void setCommunityId(std::int64_t v);
    static OptString communityName();
    static void setCommunityName(const OptString& v);
    static OptString communityShortName();
    static void setCommunityShortName(const OptString& v);

    // ---- Archives per user ("userInfo_%@") and per community ("appConf_%d", "appAdver_%d") ----
    static void setUserInfo(const platform::Json& dictionary);
    static std::optional<CommunityMessageModel> userInfo();
    static void setAppConf(const platform::Json& dictionary);
    static platform::Json appConf(); // null when absent or empty
    static void setAppAdver(const platform::Json& array);
    static platform::Json appAdver(); // null when absent or empty
    static std::vector<AdInfoModel> appAdverForAdPositionCode(const std::string& code);

    // ---- User profile ----
    static void setUserMessage(const platform::Json& dictionary);
    static std::int64_t accoutId();
    static std::int64_t tezid();
    static OptString name();
    static void setName(const OptString& v);
    static OptString gender();
    static void setGender(std::int64_t v); // non-zero stores "男", zero "女"
    static OptString nickname();
    static void setNickName(const OptString& v);
    static OptString mobile();
    static void setMobile(const OptString& v);
    static OptString email();
    static void setEmail(const OptString& v);
    static OptString portrait();
    static void setPortrait(const OptString& v);
    static float locationX();
    static void setLocationX(float v);
    static float locationY();
    static void setLocationY(float v);
    static std::int64_t groupId();
    static std::int64_t buildId();
    static std::int64_t buildUnitId();
    static std::int64_t roomId();
    static OptString groupName();
    static OptString buildName();
    static OptString buildUnitName();
    static OptString roomName();
    static OptString createTime();
    static OptString synctime();
    static OptString inviteCode();
    static bool isSetPass();
    static void setIsSetPass(bool v);
    static bool isDeleted();
    static bool isDisabled();
    static bool isAudit();
    static bool isActivity();
    static bool isSync();
    static bool isOwner();
    static std::int64_t regType();
    static std::int64_t ownerType();
    static std::int64_t residentCertiStatus();
    static void setResidentCertiStatus(std::int64_t v);
    static bool weixinbanding();
    static void setWeixinbanding(bool v);
    static bool qqbanding();
    static void setQqbanding(bool v);
    static bool weibobanding();
    static void setWeibobanding(bool v);

    // ---- Generic store access and utilities ----
    static void setObject(const platform::Json& value, const std::string& key); // null removes
    static platform::Json getObjectWithKey(const std::string& key);
    static void removeObjectWithKey(const std::string& key);
    // The device identifier kept in the keychain; the same across runs.
    static std::string deviceId();
    // Parses JSON text; null (and a debug-log line on a parse error) when it is not JSON.
    static platform::Json dictionaryWithJsonString(const OptString& text);
    // Ends all editing in the app, whatever field has the keyboard: the end-editing action goes to
    // the first responder through the application, with no target.
    static void resignFirstResponder();

    // ---- Start-advert picture cache ----
    static OptString adverStartUrl();
    static void setAdverStartUrl(const OptString& v);
    static OptString adverTime();
    static void setAdverTime(const OptString& v); // an absent value is ignored
    static std::filesystem::path componentPath();
    static std::filesystem::path adverImagePathWithImageHash(const std::string& name);
    // The file name of an advert address (without its query): a digest, so no server text can
    // choose a path.
    static std::string adverImageName(const std::string& addressWithoutQuery);

    // ---- The shared instance: run-time flags, in memory only ----
    static KZQRule& instanceSingleton();
    // Back to the launch state (tests).
    void resetForLaunch();
    // Forgets what belongs to the signed-in steward (at sign-out); the flags of the sign-in road
    // and the current screen stay.
    void resetSignedInState();

    bool firstTurnLogin = true;
    bool didSuccessLogin = false;
    bool nowInLoginMain = false;
    bool mineDidNetData = false;
    // The screen that appeared last (held weakly).
    std::weak_ptr<platform::ViewController> currentViewController;
    // The notification parked for later: at most one, a new one replaces it. A presentation
    // scheduled for a model goes ahead only while that same model (this pointer) is parked, so
    // replacing or dropping it calls off what was scheduled for the old one.
    std::shared_ptr<const RemotePushModel> remotePushModel;
    // Drops the run-time notification state: the parked model, and with it every presentation
    // still scheduled. What a sign-out calls, so nothing of one steward reaches the next.
    void dropRemotePush() { remotePushModel.reset(); }
    // The functions the steward chose for the home page on the steward tab, until the home page
    // has taken them into its grid.
    std::optional<std::vector<ConfFuncsModel>> configFuncArray;
    // The current community's facts and satisfaction question, from the last statistics reply;
    // none while the next one is awaited.
    std::optional<StatisticsinfoModel> staticsticsinfo;
    std::optional<QuestionOptionModel> questionOption;
    // Drops the home page's run-time state above: what a sign-out calls, so nothing of one
    // steward reaches the next.
    void dropHomeState();

    // Downloads the advert picture of an address (query included) and keeps it for the next
    // launch's splash.
    void saveAdverImageWithAdverImageUrl(const OptString& url);
    // The picture saved for the stored address, or nothing.
    std::shared_ptr<platform::Image> adverImage() const;

    // ---- Validation rules (whole-text matches; an absent text answers false) ----
    static bool isPhone(const std::optional<std::string>& text);
    static bool isCarNumber(const std::optional<std::string>& text);
    static bool isValidateNum(const std::optional<std::string>& text);
    static bool isValidateEmail(const std::optional<std::string>& text);
    static bool isNumber(const std::optional<std::string>& text);
    static bool isEnglish(const std::optional<std::string>& text);
    static bool isMoney(const std::optional<std::string>& text);
    static bool isChinese(const std::optional<std::string>& text);
    static bool isIdCard(const std::optional<std::string>& text);
    static bool isAreaCode(const std::optional<std::string>& text);
    // The amount in fen of a decimal yuan text ("12.34" -> 1234), exact; 0 when not a number.
    static std::int64_t moneyFenFromMoneyYuanString(const std::optional<std::string>& text);
    static bool stringContainsEmoji(const std::optional<std::string>& text);
    static bool isSaveInArr(const platform::Json& array, const platform::Json& object);

  private:
    KZQRule() = default;
};

} // namespace vuvar
