/*
 * Implements KZQRule's stored state. Most accessors read and write one key each in the standard
 * user defaults, while the password, the access token and the connect key's secret go to the
 * keychain. Some keys are built at call time from other stored values: the community id, the uid,
 * or a digest of the access token. Changing one of those values therefore sends later reads and
 * writes to a different key. setUserMessage spreads one profile dictionary over many per-field
 * keys and then archives the whole model. The shared instance holds only in-memory flags, which
 * are reset in parts at launch and at sign-out.
 */
#include "core/KZQRule.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

#include <string>

namespace vuvar {

using platform::Json;

namespace {

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}
platform::Keychain& keychain() {
    return platform::Keychain::standard();
}

// A string value comes back as it is. For other kinds the text comes from platform::jsonText, so a
// value such as a number written through setObject can still be read as text when jsonText yields
// one.
OptString getString(const char* key) {
    Json v = defaults().objectForKey(key);
    if (v.is_string()) return v.get<std::string>();
    if (auto text = platform::jsonText(v)) return text;
    return std::nullopt;
}
void setString(const std::string& key, const OptString& v) {
    defaults().setString(key, v);
}

// These strings are the names already on users' disks; changing one loses the value stored under
// the old name.
const char* const kPassword = "KZQ_loginPassword";
const char* const kAccessToken = "KZQ_accessToken";
const char* const kConnectToken = "KZQ_connentToken";
// The connect key's secret is kept apart from its stored copy, in the keychain.
const char* const kConnectSecret = "KZQ_connentToken.session_secret";

// Reads communityId on every call: with community 42, "appConf_" becomes "appConf_42". After
// setCommunityId the previous community's archives stay stored but are no longer reached.
std::string perCommunityKey(const char* prefix) {
    return prefix + std::to_string(KZQRule::communityId());
}

// A value the store keeps is "empty" when it is an empty dictionary, array or text.
bool emptyValue(const Json& v) {
    // A null value counts as empty too. Numbers and booleans are never empty, even when they are
    // zero or false.
    return v.is_null() || ((v.is_object() || v.is_array() || v.is_string()) && v.empty());
}

} // namespace

// ---- Session and sign-in ----

OptString KZQRule::loginUser() {
    return getString("KZQ_loginUser");
}
void KZQRule::setLoginUser(const OptString& v) {
    setString("KZQ_loginUser", v);
}
OptString KZQRule::loginPassword() {
    return keychain().get(kPassword);
}
bool KZQRule::setLoginPassword(const OptString& v) {
    return keychain().set(kPassword, v);
}
OptString KZQRule::loginPhone() {
    return getString("KZQ_loginPhone");
}
void KZQRule::setLoginPhone(const OptString& v) {
    setString("KZQ_loginPhone", v);
}
OptString KZQRule::uid() {
    return getString("KZQ_uid");
}
void KZQRule::setUid(const OptString& v) {
    setString("KZQ_uid", v);
}
OptString KZQRule::accessToken() {
    return keychain().get(kAccessToken);
}
bool KZQRule::setAccessToken(const OptString& v) {
    return keychain().set(kAccessToken, v);
}
// True when either secret may remain. The access token is not asked about once the password
// already answers true.
bool KZQRule::removedSignInLeftOnDisk() {
    return keychain().removedItemLeftOnDisk(kPassword) || keychain().removedItemLeftOnDisk(kAccessToken);
}
std::int64_t KZQRule::loginCount() {
    return defaults().integerForKey("KZQ_loginCount");
}
void KZQRule::setLoginCount(std::int64_t v) {
    defaults().setInteger("KZQ_loginCount", v);
}

// A non-object or empty dictionary clears both halves, the keychain secret and the defaults copy.
// Otherwise the copy is whatever the parsed AuthorityConnect converts back to, not the raw
// dictionary, and session_secret is erased from it before it is written. The keychain's result is
// not returned, so a failed secret write goes unreported here.
void KZQRule::setConnectToken(const Json& data) {
    if (!data.is_object() || data.empty()) {
        keychain().set(kConnectSecret, std::nullopt);
        defaults().removeObjectForKey(kConnectToken);
        return;
    }
    auto key = platform::fromJson<AuthorityConnect>(data);
    Json stored = platform::toJson(key);
    stored.erase("session_secret");
    keychain().set(kConnectSecret, key.session_secret);
    defaults().setObject(kConnectToken, stored);
}

// Needs a non-empty object in the defaults. The secret is re-attached from the keychain and stays
// absent when the keychain holds none.
std::shared_ptr<AuthorityConnect> KZQRule::connectToken() {
    Json stored = defaults().objectForKey(kConnectToken);
    if (!stored.is_object() || stored.empty()) return nullptr;
    auto key = std::make_shared<AuthorityConnect>(platform::fromJson<AuthorityConnect>(stored));
    key->session_secret = keychain().get(kConnectSecret);
    return key;
}

namespace {
// Named by a digest of the access token, so the token itself never stands in the store.
std::string uploadTokenKey() {
    // Uses the first 32 hex characters of the token's SHA-256 digest. With no access token every
    // caller shares "KZQ_uploadToken_(null)". An upload token saved before setAccessToken changes
    // the token is not found afterwards, so set the access token first.
    auto token = KZQRule::accessToken();
    return std::string("KZQ_uploadToken_") + (token ? platform::sha256Hex(*token).substr(0, 32) : "(null)");
}
} // namespace

OptString KZQRule::uploadToken() {
    return getString(uploadTokenKey().c_str());
}
void KZQRule::setUploadToken(const OptString& v) {
    setString(uploadTokenKey(), v);
}

// ---- Current community ----

std::int64_t KZQRule::communityId() {
    return defaults().integerForKey("KZQ_communityId");
}
void KZQRule::setCommunityId(std::int64_t v) {
    defaults().setInteger("KZQ_communityId", v);
}
OptString KZQRule::communityName() {
    return getString("KZQ_communityName");
}
void KZQRule::setCommunityName(const OptString& v) {
    setString("KZQ_communityName", v);
}
OptString KZQRule::communityShortName() {
    return getString("KZQ_communityShortName");
}
void KZQRule::setCommunityShortName(const OptString& v) {
    setString("KZQ_communityShortName", v);
}

// ---- Archives ----

namespace {
// Keyed by the stored uid, with "(null)" when none is stored. Setting a different uid hides the
// previous user's archive without removing it.
std::string userInfoKey() {
    return "userInfo_" + KZQRule::uid().value_or("(null)");
}
} // namespace

void KZQRule::setUserInfo(const Json& dictionary) {
    defaults().setObject(userInfoKey(), dictionary);
}

std::optional<CommunityMessageModel> KZQRule::userInfo() {
    Json v = defaults().objectForKey(userInfoKey());
    // nullopt for anything that is not a non-empty object, so an archive written with an array or
    // text reads as absent.
    if (!v.is_object() || v.empty()) return std::nullopt;
    return platform::fromJson<CommunityMessageModel>(v);
}

void KZQRule::setAppConf(const Json& dictionary) {
    defaults().setObject(perCommunityKey("appConf_"), dictionary);
}
Json KZQRule::appConf() {
    Json v = defaults().objectForKey(perCommunityKey("appConf_"));
    return emptyValue(v) ? Json() : v;
}
void KZQRule::setAppAdver(const Json& array) {
    defaults().setObject(perCommunityKey("appAdver_"), array);
}
Json KZQRule::appAdver() {
    Json v = defaults().objectForKey(perCommunityKey("appAdver_"));
    return emptyValue(v) ? Json() : v;
}

// Collects the adverts of every page whose code equals the argument, in page order. Several pages
// with the same code each add theirs, and pages with no code never match.
std::vector<AdInfoModel> KZQRule::appAdverForAdPositionCode(const std::string& code) {
    std::vector<AdInfoModel> result;
    for (const auto& page : platform::arrayFromJson<AdPageModel>(appAdver())) {
        if (page.code && *page.code == code)
            result.insert(result.end(), page.advertisementInfo.begin(), page.advertisementInfo.end());
    }
    return result;
}

// ---- User profile ----

void KZQRule::setUserMessage(const Json& dictionary) {
    // The two lambdas turn an absent field into null, and setObject with null removes the key. A
    // field missing from this dictionary therefore clears the value left by the previous profile
    // instead of keeping it.
    auto m = platform::fromJson<CommunityMessageModel>(dictionary);
    auto num = [](const std::optional<std::int64_t>& v) { return v ? Json(*v) : Json(); };
    auto text = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(); };
    setObject(num(m.ID), "KZQ_id");
    setObject(text(m.accoutId), "KZQ_accoutId");
    setObject(text(m.tezid), "KZQ_tezid");
    setObject(text(m.name), "KZQ_name");
    // Gender and location go through their setters with 0 as the default. A missing gender thus
    // stores "女", and a missing location stores 0.
    setGender(m.gender.value_or(0));
    setObject(text(m.nickname), "KZQ_nickname");
    setObject(text(m.mobile), "KZQ_mobile");
    setObject(text(m.email), "KZQ_email");
    setObject(text(m.portrait), "KZQ_portrait");
    setObject(text(m.idCard), "KZQ_idCard");
    setLocationX(static_cast<float>(m.locationX.value_or(0)));
    setLocationY(static_cast<float>(m.locationY.value_or(0)));
    setObject(num(m.communityId), "KZQ_communityId");
    setObject(text(m.communityName), "KZQ_communityName");
    setObject(text(m.communityShortName), "KZQ_communityShortName");
    setObject(num(m.groupId), "KZQ_groupId");
    setObject(text(m.groupName), "KZQ_groupName");
    setObject(num(m.buildId), "KZQ_buildId");
    setObject(text(m.buildName), "KZQ_buildName");
    setObject(num(m.buildUnitId), "KZQ_buildUnitId");
    setObject(text(m.buildUnitName), "KZQ_buildUnitName");
    setObject(num(m.roomId), "KZQ_roomId");
    setObject(text(m.roomName), "KZQ_roomName");
    setObject(text(m.createTime), "KZQ_createTime");
    setObject(num(m.isSetPass), "KZQ_isSetPass");
    setObject(num(m.isDeleted), "KZQ_isDeleted");
    setObject(num(m.isDisabled), "KZQ_isDisabled");
    setObject(num(m.isAudit), "KZQ_isAudit");
    setObject(num(m.isActivity), "KZQ_isActivity");
    setObject(num(m.regType), "KZQ_regType");
    setObject(num(m.isSync), "KZQ_isSync");
    setObject(text(m.synctime), "KZQ_synctime");
    setObject(num(m.isOwner), "KZQ_isOwner");
    setObject(num(m.ownerType), "KZQ_ownerType");
    setObject(text(m.inviteCode), "KZQ_inviteCode");
    setObject(num(m.residentCertiStatus), "KZQ_residentCertiStatus");
    setObject(num(m.weixinbanding), "KZQ_weixinbanding");
    setObject(num(m.qqbanding), "KZQ_qqbanding");
    setObject(num(m.weibobanding), "KZQ_weibobanding");
    // The archive is written last, under the key of the uid stored at that moment. This method
    // never sets KZQ_uid itself.
    setUserInfo(platform::toJson(m));
}

std::int64_t KZQRule::accoutId() {
    return defaults().integerForKey("KZQ_accoutId");
}
std::int64_t KZQRule::tezid() {
    return defaults().integerForKey("KZQ_tezid");
}
OptString KZQRule::name() {
    return getString("KZQ_name");
}
void KZQRule::setName(const OptString& v) {
    setString("KZQ_name", v);
}
OptString KZQRule::gender() {
    return getString("KZQ_gender");
}
void KZQRule::setGender(std::int64_t v) {
    setString("KZQ_gender", std::string(v ? "男" : "女"));
}
OptString KZQRule::nickname() {
    return getString("KZQ_nickname");
}
void KZQRule::setNickName(const OptString& v) {
    setString("KZQ_nickname", v);
}
OptString KZQRule::mobile() {
    return getString("KZQ_mobile");
}
void KZQRule::setMobile(const OptString& v) {
    setString("KZQ_mobile", v);
}
OptString KZQRule::email() {
    return getString("KZQ_email");
}
void KZQRule::setEmail(const OptString& v) {
    setString("KZQ_email", v);
}
OptString KZQRule::portrait() {
    return getString("KZQ_portrait");
}
void KZQRule::setPortrait(const OptString& v) {
    setString("KZQ_portrait", v);
}
float KZQRule::locationX() {
    return defaults().floatForKey("KZQ_locationX");
}
void KZQRule::setLocationX(float v) {
    // Stored as a double and read back by floatForKey, so locationX returns the value narrowed to
    // float.
    defaults().setDouble("KZQ_locationX", v);
}
float KZQRule::locationY() {
    return defaults().floatForKey("KZQ_locationY");
}
void KZQRule::setLocationY(float v) {
    defaults().setDouble("KZQ_locationY", v);
}
std::int64_t KZQRule::groupId() {
    return defaults().integerForKey("KZQ_groupId");
}
std::int64_t KZQRule::buildId() {
    return defaults().integerForKey("KZQ_buildId");
}
std::int64_t KZQRule::buildUnitId() {
    return defaults().integerForKey("KZQ_buildUnitId");
}
std::int64_t KZQRule::roomId() {
    return defaults().integerForKey("KZQ_roomId");
}
OptString KZQRule::groupName() {
    return getString("KZQ_groupName");
}
OptString KZQRule::buildName() {
    return getString("KZQ_buildName");
}
OptString KZQRule::buildUnitName() {
    return getString("KZQ_buildUnitName");
}
OptString KZQRule::roomName() {
    return getString("KZQ_roomName");
}
OptString KZQRule::createTime() {
    return getString("KZQ_createTime");
}
OptString KZQRule::synctime() {
    return getString("KZQ_synctime");
}
OptString KZQRule::inviteCode() {
    return getString("KZQ_inviteCode");
}
bool KZQRule::isSetPass() {
    return defaults().boolForKey("KZQ_isSetPass");
}
void KZQRule::setIsSetPass(bool v) {
    defaults().setBool("KZQ_isSetPass", v);
}
bool KZQRule::isDeleted() {
    return defaults().boolForKey("KZQ_isDeleted");
}
bool KZQRule::isDisabled() {
    return defaults().boolForKey("KZQ_isDisabled");
}
bool KZQRule::isAudit() {
    return defaults().boolForKey("KZQ_isAudit");
}
bool KZQRule::isActivity() {
    return defaults().boolForKey("KZQ_isActivity");
}
bool KZQRule::isSync() {
    return defaults().boolForKey("KZQ_isSync");
}
bool KZQRule::isOwner() {
    return defaults().boolForKey("KZQ_isOwner");
}
std::int64_t KZQRule::regType() {
    return defaults().integerForKey("KZQ_regType");
}
std::int64_t KZQRule::ownerType() {
    return defaults().integerForKey("KZQ_ownerType");
}
std::int64_t KZQRule::residentCertiStatus() {
    return defaults().integerForKey("KZQ_residentCertiStatus");
}
void KZQRule::setResidentCertiStatus(std::int64_t v) {
    defaults().setInteger("KZQ_residentCertiStatus", v);
}
bool KZQRule::weixinbanding() {
    return defaults().boolForKey("KZQ_weixinbanding");
}
void KZQRule::setWeixinbanding(bool v) {
    defaults().setBool("KZQ_weixinbanding", v);
}
bool KZQRule::qqbanding() {
    return defaults().boolForKey("KZQ_qqbanding");
}
void KZQRule::setQqbanding(bool v) {
    defaults().setBool("KZQ_qqbanding", v);
}
bool KZQRule::weibobanding() {
    return defaults().boolForKey("KZQ_weibobanding");
}
void KZQRule::setWeibobanding(bool v) {
    defaults().setBool("KZQ_weibobanding", v);
}

// ---- Generic access and utilities ----

void KZQRule::setObject(const Json& value, const std::string& key) {
    defaults().setObject(key, value);
}
Json KZQRule::getObjectWithKey(const std::string& key) {
    return defaults().objectForKey(key);
}
void KZQRule::removeObjectWithKey(const std::string& key) {
    defaults().removeObjectForKey(key);
}
std::string KZQRule::deviceId() {
    return keychain().deviceIdentifier();
}

// Absent text gives null without a log line. Any JSON kind that parses is returned as it is,
// including arrays and scalars, not only dictionaries.
Json KZQRule::dictionaryWithJsonString(const OptString& text) {
    if (!text) return Json();
    std::string problem;
    auto parsed = platform::parseJson(*text, &problem);
    if (!parsed) {
        platform::debugLog("json解析失败：" + problem);
        return Json();
    }
    return std::move(*parsed);
}

void KZQRule::resignFirstResponder() {
    // The action names only the selector and has no target, so the application delivers it to
    // whatever holds first-responder status.
    platform::Application::shared().sendAction("resignFirstResponder");
}

// ---- Shared instance ----

KZQRule& KZQRule::instanceSingleton() {
    // The Once makes the first concurrent callers construct exactly one instance. The instance is
    // never deleted, so the returned reference stays valid until the process ends, with no static
    // destructor to run.
    static platform::Once once;
    static KZQRule* instance = nullptr;
    once.call([] { instance = new KZQRule(); });
    return *instance;
}

// Puts every field back to its declared default. It is the one reset that also clears the sign-in
// flags and the current screen.
void KZQRule::resetForLaunch() {
    firstTurnLogin = true;
    didSuccessLogin = false;
    nowInLoginMain = false;
    mineDidNetData = false;
    currentViewController.reset();
    dropRemotePush();
    dropHomeState();
}

void KZQRule::dropHomeState() {
    configFuncArray.reset();
    staticsticsinfo.reset();
    questionOption.reset();
}

// Only mineDidNetData and the parked notification are cleared here. The sign-in flags, the current
// screen and the home state stay, and the home state is left to dropHomeState, which this method
// does not call.
void KZQRule::resetSignedInState() {
    mineDidNetData = false;
    // A notification parked for one steward must not land in the next one's session.
    dropRemotePush();
}

} // namespace vuvar
