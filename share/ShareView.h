#pragma once
// The app's share panel: a white strip of channel buttons that slides up from the bottom of the
// screen over a dimmed backdrop covering the window. Picking a channel slides the panel away and
// hands the content to the share helper; a tap on the backdrop above the strip closes it without
// sharing.
//
// One panel for the run, on the key window only while shown. Six kinds, one per way of calling
// it: each keeps its own part of the content and calls its own operation of the helper.
//
//   kind 0  shareUrl          a link                                  four buttons, default share
//   kind 1  shareImage        a picture and a text                    four buttons, picture or text
//   kind 2  shareQrCodeImage  QR picture, invitation code, link       four buttons, invitation
//   kind 3  shareTitle        title, text, picture address, link      four buttons, default share
//   kind 4  shareShortItemWithTitle  kind 3 plus a text-message recipient: three buttons (QQ,
//           WeChat, SMS), then it is kind 3
//   kind 5  shareImageAndUrl  picture, title, text, link              four buttons, local picture
//
// The recipient of kind 4 belongs to that one show: a share uses it up, and any show of another
// kind drops it, so it never reaches a later, unrelated text message.
//
// Main thread only.
#include "platform/gfx/Image.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vuvar {

class KZQBaseViewController;
class ShareButton;

class ShareView : public platform::View {
  public:
    using ImagePtr = std::shared_ptr<platform::Image>;
    using Screen = std::shared_ptr<KZQBaseViewController>;

    enum Kind : int {
        kindUrl = 0,
        kindPictureOrText = 1,
        kindInvite = 2,
        kindWebPage = 3,
        kindShort = 4,
        kindLocal = 5
    };
    // Button tags.
    enum Tag : int { tagQQ = 7000, tagWeChatFriend = 7001, tagWeChatMoments = 7002, tagSMS = 7003 };

    static constexpr double kStripHeight = 115;
    static constexpr double kButtonTop = 20;
    static constexpr platform::Duration kSlideDuration{0.3};
    static constexpr double kBackdropAlpha = 0.5;

    // ---- entry points (the screen that shares comes last) ----
    static void shareTitle(const std::string& title, const std::string& content, const std::string& imageUrl,
                           const std::string& url, const Screen& screen);
    // Nothing for an empty link.
    static void shareUrl(const std::string& url, const Screen& screen);
    // Nothing without a picture.
    static void shareImage(const ImagePtr& image, const std::string& text, const Screen& screen);
    // Nothing when there is neither a picture nor a code (an empty code is none).
    static void shareQrCodeImage(const ImagePtr& qrImage, const std::string& inviteCode,
                                 const std::string& url, const Screen& screen);
    static void shareImageAndUrl(const ImagePtr& image, const std::string& title, const std::string& content,
                                 const std::string& url, const Screen& screen);
    static void shareShortItemWithTitle(const std::string& title, const std::string& content,
                                        const std::string& imageUrl, const std::string& url,
                                        const std::string& addtionalContent, const Screen& screen);

    // The single panel, made on first use with the key window's bounds.
    static std::shared_ptr<ShareView> loadShareView();
    // Takes the panel away for good (test fixtures): the next use makes a new one.
    static void reset();

    ShareView(platform::CreateKey, const platform::Rect& frame);

    // ---- showing ----
    void showShareTitle(const std::string& title, const std::string& content, const std::string& imageUrl,
                        const std::string& url, const Screen& screen, int shareType);
    void showShareImage(const ImagePtr& image, const std::string& content, const Screen& screen,
                        int shareType);
    void showShareQrCodeImage(const ImagePtr& qrImage, const std::string& inviteCode, const std::string& url,
                              const Screen& screen);
    void showImageAndUrl(const ImagePtr& image, const std::string& title, const std::string& content,
                         const std::string& url, const Screen& screen);
    // Builds backdrop, strip and buttons afresh.
    void loadUI();
    // Slides the strip in and dims the backdrop; the tap-to-close recogniser comes when it is in.
    void shareDidShow();
    // Slides the strip out; when it is out, everything leaves the window.
    void shareDidCancel();
    void tapShareDidCancel(platform::GestureRecognizer& recognizer);
    void shareItemAction(ShareButton& button);
    // The hand-overs to the helper.
    void didShareDefault();
    void didSharePictureOrText();
    void didShareInvite();
    void didShareLocal();

    // ---- what it holds ----
    int shareType() const { return m_shareType; }
    const Screen& superVC() const { return m_superVC; }
    const std::string& shareTitle() const { return m_shareTitle; }
    const std::string& shareContent() const { return m_shareContent; }
    const std::string& shareImageUrl() const { return m_shareImageUrl; }
    const ImagePtr& shareImage() const { return m_shareImage; }
    const std::string& shareUrl() const { return m_shareUrl; }
    const std::string& shareSNSType() const { return m_shareSNSType; }
    const std::string& shareSMSReceiver() const { return m_shareSMSReceiver; }
    const std::shared_ptr<platform::View>& groundView() const { return m_groundView; }
    const std::shared_ptr<platform::View>& bottomView() const { return m_bottomView; }
    // True from a show until the hide has begun.
    bool isShowing() const { return m_showing; }

  private:
    static std::shared_ptr<ShareView>& instanceSlot();
    // Puts the panel on the key window and keeps the sharing screen and the kind.
    void attach(const Screen& screen, int shareType);
    // Moves the strip in (and dims the backdrop) or out, in kSlideDuration; whenDone runs at the
    // end unless another show began meanwhile.
    void slide(bool in, std::function<void(ShareView&)> whenDone);

    int m_shareType = kindUrl;
    Screen m_superVC;
    std::string m_shareTitle;
    std::string m_shareContent;
    std::string m_shareImageUrl;
    ImagePtr m_shareImage;
    std::string m_shareUrl;
    std::string m_shareSNSType;
    std::string m_shareSMSReceiver;
    std::shared_ptr<platform::View> m_groundView;
    std::shared_ptr<platform::View> m_bottomView;
    bool m_showing = false;
    // Which show an animation's ending belongs to: a hide that ends after a new show began
    // must not take the new one away.
    std::uint64_t m_serial = 0;
};

} // namespace vuvar
