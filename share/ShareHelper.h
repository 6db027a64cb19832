#pragma once
// The app's one sharing service: posts one share to one channel ("qq", "wxsession", "wxtimeline",
// "sina", "sms") through the social-share service's client. It sets the chosen channel up with
// the app's identifiers and the link, picks the text and picture by the kind of share, opens the
// text-message composer for text messages, and shows "分享成功" when the service answers 200.
//
// Kinds of the default share: 0 the product's own title, slogan and logo with a link; 1 a
// picture or text; 3 title, text, picture address and link (a web page's share). Invitations
// (kind 2) and a local picture with a link (kind 5) have operations of their own.
//
// No share carries the signed-in steward's access token: an "accessToken" query item is taken
// out of every link and picture address before anything is handed on.
//
// One helper for the run; main thread only. Results reach the user only through the tips.
#include "platform/gfx/Image.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/services/ShareClient.h"

#include "uikit/PictureNames.h"
#include <functional>

#include <memory>
#include <string>

namespace vuvar {

class KZQBaseViewController;

class ShareHelper : public platform::MessageComposeViewControllerDelegate,
                    public std::enable_shared_from_this<ShareHelper> {
  public:
    using ImagePtr = std::shared_ptr<platform::Image>;
    using Screen = std::shared_ptr<KZQBaseViewController>;
    using SuccessBlock = std::function<void(const std::string& channel)>;
    using FailureBlock = std::function<void(const std::string& message)>;

    // Channel names (the share service's platform names).
    static constexpr const char* kQQ = "qq";
    static constexpr const char* kWeChatSession = "wxsession";
    static constexpr const char* kWeChatTimeline = "wxtimeline";
    static constexpr const char* kSina = "sina";
    static constexpr const char* kSMS = "sms";

    // Kinds of share.
    enum Kind : int {
        kindProduct = 0,
        kindPictureOrText = 1,
        kindInvite = 2,
        kindWebPage = 3,
        kindLocal = 5
    };

    static constexpr int kToastPositionCode = 1000003;
    static constexpr int kQQPictureMessage = 1;
    static constexpr int kWeChatPictureMessage = 2;
    static constexpr std::size_t kWeiboLimit = 140;
    static constexpr const char* kLogo = Pictures::kShareLogo;
    static constexpr const char* kProductTitle = "vaz";
    static constexpr const char* kProductSlogan = "诚信管家 筠致生活";
    static constexpr const char* kInviteTitle = "我在用vaz";
    static constexpr const char* kFeatureText =
        "业主专属，一键投票，服务评分；\n邻里畅聊，小区生活，有趣有爱；\n生鲜速递，鲜活食材，闪电到家。";
    static constexpr const char* kSuccessText = "分享成功";
    static constexpr const char* kCancelText = "取消分享";
    // The composer's bar is tinted red.
    static constexpr platform::Color kComposerTint{1, 0, 0, 1};

    // The single helper. Every call also gives the share service the app's key and switches the
    // service's own completion toast off.
    static ShareHelper& instanceSingleton();
    // No recipient, no blocks (test fixtures).
    static void reset();

    explicit ShareHelper(platform::CreateKey) {}

    // A phone number for the text message of the next default share; emptied by that share.
    const std::string& additionalContent() const { return m_additionalContent; }
    void setAdditionalContent(std::string recipient) { m_additionalContent = std::move(recipient); }
    const SuccessBlock& successBlock() const { return m_successBlock; }
    const FailureBlock& failureBlock() const { return m_failureBlock; }

    // The default share (kinds 0, 1 and 3); the picture address is fetched by the service.
    void shareTitle_shareContent_shareImage_shareUrl_withView_shareType_SNSType(
        std::string title, std::string content, std::string imageUrl, std::string url, const Screen& screen,
        int shareType, const std::string& channel);
    // A picture or a text (kind 1), linking to the company's web site.
    void shareImage(const ImagePtr& image, std::string content, const Screen& screen,
                    const std::string& channel);
    // An invitation (kind 2): the QR picture, the invitation code and the link.
    void shareQrCodeImage(const ImagePtr& qrImage, const std::string& inviteCode, std::string url,
                          const Screen& screen, const std::string& channel);
    // A local picture with a link (kind 5).
    void shareImageAndUrl(const ImagePtr& image, std::string title, std::string content, std::string url,
                          const Screen& screen, const std::string& channel);
    // The share service's own channel sheet; the variant with blocks keeps them (replacing
    // earlier ones) for the end of the share.
    void shareTitle(std::string title, std::string content, const ImagePtr& image, std::string url,
                    const Screen& screen);
    void shareTitle_shareContent_shareImage_shareUrl_withView_successBlock_failureBlock(
        std::string title, std::string content, const ImagePtr& image, std::string url, const Screen& screen,
        SuccessBlock successBlock, FailureBlock failureBlock);

    // The end of a share through the service's own screens (the Weibo editor, the channel sheet).
    void didFinishShareInViewController(const platform::ShareResponse& response);
    // The composer ends: it is dismissed, whatever the result, with no message.
    void messageComposeViewController_didFinishWithResult(platform::MessageComposeViewController& controller,
                                                          platform::MessageComposeResult result) override;

    // The link without its "accessToken" query items (also one the web page put behind a
    // fragment); everything else as it was.
    static std::string withoutAccessToken(const std::string& link);
    // "text...\nlink", the text first cut to 140 minus the title's and the link's lengths
    // (UTF-16 units) when it is longer than that.
    static std::string weiboText(const std::string& text, const std::string& title, const std::string& link);
    // The invitation for Weibo and text messages: the download link and the invitation code.
    static std::string inviteText(const std::string& downloadUrl, const std::string& inviteCode);

  private:
    static std::shared_ptr<ShareHelper>& instanceSlot();
    void setUpChannel(const std::string& channel, const std::string& title, const std::string& url);
    // One post through the service; status 200 shows the success tip.
    void post(const std::string& channel, const std::string& content, const ImagePtr& image,
              const std::string& resourceUrl);
    void openWeiboEditor(const std::string& text, const ImagePtr& image);
    // The composer with the one-shot recipient, when the device can send text messages; the
    // recipient is used up either way.
    void composeMessage(const std::string& body, const Screen& screen);

    std::string m_additionalContent;
    SuccessBlock m_successBlock;
    FailureBlock m_failureBlock;
};

} // namespace vuvar
