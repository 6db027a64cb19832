/*
 * Runs the bottom share panel. It is one full-screen view, created lazily, that each entry point
 * fills with the share's data, attaches to the key window, and uses to slide a strip of channel
 * buttons up over a fading backdrop. A tap on a button, or above the strip, slides the panel out,
 * and a button then hands the stored data to ShareHelper's operation for the kind of share.
 * attach() bumps a serial on every show, and slide completions run only while the serial is
 * unchanged. The SMS recipient is kept only for short shares.
 */
#include "share/ShareView.h"

#include "core/KZQBaseViewController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/Window.h"
#include "share/ShareButton.h"
#include "share/ShareHelper.h"
#include "uikit/PictureNames.h"
#include "uikit/UIDeviceCommon.h"

#include <cmath>
#include <vector>

namespace vuvar {

using platform::Color;
using platform::Rect;

namespace {

// One row of the button table; the tag links a pressed button back to its channel.
struct ChannelButton {
    int tag;
    const char* icon;
    const char* label;      // on the four-button strip
    const char* shortLabel; // on the three-button strip; null: not shown there
    const char* channel;
};

const ChannelButton kButtons[] = {
    {ShareView::tagQQ, Pictures::kShareQQ, "QQ", "QQ", ShareHelper::kQQ},
    {ShareView::tagWeChatFriend, Pictures::kShareWeChatFriend, "微信好友", "微信",
     ShareHelper::kWeChatSession},
    {ShareView::tagWeChatMoments, Pictures::kShareWeChatMoments, "朋友圈", nullptr,
     ShareHelper::kWeChatTimeline},
    {ShareView::tagSMS, Pictures::kShareSMS, "短信", "短信", ShareHelper::kSMS},
};

const Color kBackdrop = Color::black();

} // namespace

// ---- the single panel ----

std::shared_ptr<ShareView>& ShareView::instanceSlot() {
    static std::shared_ptr<ShareView> instance;
    return instance;
}

// The panel is sized to the key window, or to the main screen when there is no key window. Later
// calls return the same panel, even if the window's size has changed.
std::shared_ptr<ShareView> ShareView::loadShareView() {
    auto& instance = instanceSlot();
    if (!instance) {
        auto window = platform::Window::keyWindow();
        const Rect frame = window ? window->bounds() : platform::Screen::main().bounds();
        instance = platform::make<ShareView>(frame);
    }
    return instance;
}

// Detaches the strip, the backdrop and the panel and drops the instance, so the next entry point
// builds a new one.
void ShareView::reset() {
    auto& instance = instanceSlot();
    if (!instance) return;
    if (instance->m_groundView) instance->m_groundView->removeFromSuperview();
    if (instance->m_bottomView) instance->m_bottomView->removeFromSuperview();
    instance->removeFromSuperview();
    instance.reset();
}

ShareView::ShareView(platform::CreateKey key, const Rect& frame) : View(key, frame) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
}

// ---- entry points ----

void ShareView::shareTitle(const std::string& title, const std::string& content, const std::string& imageUrl,
                           const std::string& url, const Screen& screen) {
    loadShareView()->showShareTitle(title, content, imageUrl, url, screen, kindWebPage);
}

void ShareView::shareUrl(const std::string& url, const Screen& screen) {
    // Empty input opens no panel: no link for shareUrl, no picture for shareImage, or neither
    // picture nor code for shareQrCodeImage.
    if (url.empty()) return;
    loadShareView()->showShareTitle("", "", "", url, screen, kindUrl);
}

void ShareView::shareImage(const ImagePtr& image, const std::string& text, const Screen& screen) {
    if (!image) return;
    loadShareView()->showShareImage(image, text, screen, kindPictureOrText);
}

void ShareView::shareQrCodeImage(const ImagePtr& qrImage, const std::string& inviteCode,
                                 const std::string& url, const Screen& screen) {
    if (!qrImage && inviteCode.empty()) return;
    loadShareView()->showShareQrCodeImage(qrImage, inviteCode, url, screen);
}

void ShareView::shareImageAndUrl(const ImagePtr& image, const std::string& title, const std::string& content,
                                 const std::string& url, const Screen& screen) {
    loadShareView()->showImageAndUrl(image, title, content, url, screen);
}

void ShareView::shareShortItemWithTitle(const std::string& title, const std::string& content,
                                        const std::string& imageUrl, const std::string& url,
                                        const std::string& addtionalContent, const Screen& screen) {
    auto panel = loadShareView();
    // Set before showing, because attach keeps the recipient only for the short kind and clears it
    // for every other kind.
    panel->m_shareSMSReceiver = addtionalContent;
    panel->showShareTitle(title, content, imageUrl, url, screen, kindShort);
}

// ---- showing ----

void ShareView::attach(const Screen& screen, int shareType) {
    // Without a key window the panel stays unattached, but its state is still set and its strip is
    // still built and animated.
    if (auto window = platform::Window::keyWindow())
        window->addSubview(shared_from_this());
    else
        platform::debugLog("ShareView: no key window to show the panel on");
    // Each show gets a new serial, which voids the completions of slides that started earlier.
    ++m_serial;
    m_showing = true;
    m_superVC = screen;
    m_shareType = shareType;
    if (shareType != kindShort) m_shareSMSReceiver.clear();
}

void ShareView::showShareTitle(const std::string& title, const std::string& content,
                               const std::string& imageUrl, const std::string& url, const Screen& screen,
                               int shareType) {
    attach(screen, shareType);
    m_shareTitle = title;
    m_shareContent = content;
    m_shareImageUrl = imageUrl;
    m_shareUrl = url;
    loadUI();
    shareDidShow();
}

void ShareView::showShareImage(const ImagePtr& image, const std::string& content, const Screen& screen,
                               int shareType) {
    attach(screen, shareType);
    m_shareImage = image;
    m_shareContent = content;
    // Title and link are cleared so that text from an earlier share does not carry into the
    // picture share.
    m_shareTitle.clear();
    m_shareUrl.clear();
    loadUI();
    shareDidShow();
}

void ShareView::showShareQrCodeImage(const ImagePtr& qrImage, const std::string& inviteCode,
                                     const std::string& url, const Screen& screen) {
    attach(screen, kindInvite);
    m_shareImage = qrImage;
    m_shareContent = inviteCode;
    m_shareUrl = url;
    loadUI();
    shareDidShow();
}

void ShareView::showImageAndUrl(const ImagePtr& image, const std::string& title, const std::string& content,
                                const std::string& url, const Screen& screen) {
    attach(screen, kindLocal);
    m_shareImage = image;
    m_shareTitle = title;
    m_shareContent = content;
    m_shareUrl = url;
    loadUI();
    shareDidShow();
}

void ShareView::loadUI() {
    // Views from an earlier show are removed first. The subview list is copied because removing a
    // view changes the list during the loop.
    if (m_groundView) m_groundView->removeFromSuperview();
    if (m_bottomView) {
        for (auto subview : std::vector(m_bottomView->subviews()))
            subview->removeFromSuperview();
        m_bottomView->removeFromSuperview();
    }
    const double width = UIDeviceCommon::screenWidth();
    const double height = UIDeviceCommon::screenHeight();

    m_groundView = platform::View::create({0, 0, width, height});
    // The backdrop starts transparent and the strip starts just below the bottom edge;
    // shareDidShow animates both into place.
    m_groundView->setBackgroundColor(kBackdrop.withAlpha(0));
    addSubview(m_groundView);

    m_bottomView = platform::View::create({0, height, width, kStripHeight});
    m_bottomView->setBackgroundColor(Color::white());
    addSubview(m_bottomView);

    const bool three = m_shareType == kindShort;
    const int count = three ? 3 : 4;
    // Example: a width of 375 with four buttons gives gap floor(155 / 5) = 31 and x = 31, 117,
    // 203, 289. With three buttons it gives floor(210 / 4) = 52 and x = 52, 159, 266.
    const double gap = std::floor((width - count * ShareButton::kWidth) / (count + 1));
    int index = 0;
    auto weak = platform::weakFrom<ShareView>(this);
    for (const auto& entry : kButtons) {
        const char* label = three ? entry.shortLabel : entry.label;
        // On the three-button strip, Moments has no short label and is skipped, which leaves QQ,
        // 微信 and 短信.
        if (!label) continue;
        auto button = ShareButton::create({gap + index * (gap + ShareButton::kWidth), kButtonTop,
                                           ShareButton::kWidth, ShareButton::kHeight});
        button->iconView()->setImage(platform::Image::named(entry.icon));
        button->contentLabel()->setText(label);
        button->setTag(entry.tag);
        button->addTarget(
            [weak](platform::Control& sender) {
                if (auto self = weak.lock()) self->shareItemAction(static_cast<ShareButton&>(sender));
            },
            platform::ControlEventTouchUpInside);
        m_bottomView->addSubview(button);
        ++index;
    }
    // After the short strip is built, the kind becomes the web-page kind, so shareItemAction hands
    // the share to the default operation.
    if (three) m_shareType = kindWebPage;
}

void ShareView::slide(bool in, std::function<void(ShareView&)> whenDone) {
    const double height = UIDeviceCommon::screenHeight();
    const std::uint64_t serial = m_serial;
    auto weak = platform::weakFrom<ShareView>(this);
    // The current strip and backdrop are captured, so a later loadUI that replaces them does not
    // move this animation onto the new views.
    auto strip = m_bottomView;
    auto ground = m_groundView;
    platform::View::animateWithDuration(
        kSlideDuration,
        [strip, ground, height, in] {
            if (strip) {
                Rect frame = strip->frame();
                // Sliding in, the strip's bottom meets the screen's bottom edge; sliding out, the
                // strip's top sits at that edge.
                frame.y = in ? height - kStripHeight : height;
                strip->setFrame(frame);
            }
            if (ground) ground->setBackgroundColor(kBackdrop.withAlpha(in ? kBackdropAlpha : 0));
        },
        [weak, serial, whenDone = std::move(whenDone)](bool) {
            auto self = weak.lock();
            // A show that began meanwhile owns the panel now.
            if (self && self->m_serial == serial) whenDone(*self);
        });
}

void ShareView::shareDidShow() {
    slide(true, [](ShareView& self) {
        // A cancel during the slide-in clears the flag without bumping the serial, so this check
        // stops the tap from being added after the cancel.
        if (!self.m_showing) return;
        auto tap =
            platform::TapGestureRecognizer::create(platform::weakCall(&self, &ShareView::tapShareDidCancel));
        tap->setCancelsTouchesInView(true);
        self.addGestureRecognizer(tap);
    });
}

void ShareView::tapShareDidCancel(platform::GestureRecognizer& recognizer) {
    // The strip and the 20 points above it (the status bar's height) keep their taps.
    const platform::Point point = recognizer.locationInView(this);
    if (point.y < UIDeviceCommon::deviceHeight() - kStripHeight) shareDidCancel();
}

void ShareView::shareDidCancel() {
    // Every recognizer is removed, including the tap from shareDidShow, so another tap during the
    // slide-out cannot cancel twice. The list is copied before the removals.
    for (auto recognizer : std::vector(gestureRecognizers()))
        removeGestureRecognizer(recognizer);
    m_showing = false;
    // The views are removed only when the slide ends and no new show has begun since.
    slide(false, [](ShareView& self) {
        if (self.m_bottomView) self.m_bottomView->removeFromSuperview();
        if (self.m_groundView) self.m_groundView->removeFromSuperview();
        self.removeFromSuperview();
    });
}

void ShareView::shareItemAction(ShareButton& button) {
    // The panel starts sliding out first; the share itself begins right away, without waiting for
    // the animation.
    shareDidCancel();
    m_shareSNSType.clear();
    // Clearing the channel first means an unknown tag leaves none from an earlier share. For
    // Moments, a title "活动" (2 units) with content "周末义诊报名" (6 units) is then replaced by the
    // content.
    for (const auto& entry : kButtons)
        if (entry.tag == button.tag()) m_shareSNSType = entry.channel;
    // Moments show one line of title: the longer text takes its place.
    if (button.tag() == tagWeChatMoments && !m_shareTitle.empty() && !m_shareContent.empty() &&
        platform::utf16Length(m_shareContent) > platform::utf16Length(m_shareTitle))
        m_shareTitle = m_shareContent;

    // Kinds without a case of their own, among them the web-page and link shares, go to the
    // default operation.
    switch (m_shareType) {
    case kindLocal:
        didShareLocal();
        break;
    case kindInvite:
        didShareInvite();
        break;
    case kindPictureOrText:
        didSharePictureOrText();
        break;
    default:
        didShareDefault();
        break;
    }
}

// ---- hand-overs ----

void ShareView::didShareDefault() {
    auto& helper = ShareHelper::instanceSingleton();
    // The recipient is moved out, so the panel keeps none and the helper uses it for this one
    // share.
    helper.setAdditionalContent(std::exchange(m_shareSMSReceiver, std::string()));
    helper.shareTitle_shareContent_shareImage_shareUrl_withView_shareType_SNSType(
        m_shareTitle, m_shareContent, m_shareImageUrl, m_shareUrl, m_superVC, m_shareType, m_shareSNSType);
}

void ShareView::didSharePictureOrText() {
    ShareHelper::instanceSingleton().shareImage(m_shareImage, m_shareContent, m_superVC, m_shareSNSType);
}

void ShareView::didShareInvite() {
    // For invitations, the stored content is the invitation code, which showShareQrCodeImage put
    // there.
    ShareHelper::instanceSingleton().shareQrCodeImage(m_shareImage, m_shareContent, m_shareUrl, m_superVC,
                                                      m_shareSNSType);
}

void ShareView::didShareLocal() {
    ShareHelper::instanceSingleton().shareImageAndUrl(m_shareImage, m_shareTitle, m_shareContent, m_shareUrl,
                                                      m_superVC, m_shareSNSType);
}

} // namespace vuvar
