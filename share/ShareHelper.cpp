/*
 * Carries out one share through the share-service client singleton. Each operation takes the token
 * out of its links, configures the channel through setUpChannel, and then ends in one of three
 * ways: a direct post, the Weibo editor or the text-message composer. The ends of the service's
 * own screens come back to didFinishShareInViewController, which prefers the blocks kept by the
 * block variant of shareTitle. The single instance holds the one-shot recipient and both blocks,
 * and reset() clears them.
 */
#include "share/ShareHelper.h"

#include "core/KZQBaseViewController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/TextRange.h"
#include "share/ShareSettings.h"
#include "uikit/ZIZAlertView.h"

#include <string_view>
#include <vector>

namespace vuvar {

using platform::ShareClient;
using platform::ShareResponse;

namespace {

// Compared against the whole item name, so "accessToken" or "accessToken=..." is dropped while
// "accessTokenX=1" is kept.
constexpr std::string_view kTokenName = "accessToken";

// Both WeChat channels take the same app identifiers and channel data in setUpChannel.
bool isWeChat(const std::string& channel) {
    return channel == ShareHelper::kWeChatSession || channel == ShareHelper::kWeChatTimeline;
}

ShareHelper::ImagePtr logo() {
    return platform::Image::named(ShareHelper::kLogo);
}

} // namespace

// A function-local static: the helper is created on first use and lives for the whole run, and
// reset() clears its state but keeps this instance.
std::shared_ptr<ShareHelper>& ShareHelper::instanceSlot() {
    static auto instance = platform::make<ShareHelper>();
    return instance;
}

// The client gets the key and the hidden toast again on every call, so they are in place before
// every share.
ShareHelper& ShareHelper::instanceSingleton() {
    auto& share = ShareClient::shared();
    share.setAppKey(ShareSettings::appKey());
    share.setToastHidden(true, kToastPositionCode);
    return *instanceSlot();
}

void ShareHelper::reset() {
    auto& helper = *instanceSlot();
    helper.m_additionalContent.clear();
    helper.m_successBlock = nullptr;
    helper.m_failureBlock = nullptr;
}

// ---- link and text rules ----

std::string ShareHelper::withoutAccessToken(const std::string& link) {
    // The head, then every part that begins at "?", "&" or "#". The web page appends the token
    // at the very end of its address, behind a fragment too, so items are looked for everywhere.
    std::vector<std::string_view> parts;
    // Example: "h/p?accessToken=x&id=3#f&accessToken=y" splits into "h/p", "?accessToken=x",
    // "&id=3", "#f" and "&accessToken=y". The first token opens the gap, "&id=3" is written as
    // "?id=3", "#f" is kept, and the last token is dropped, giving "h/p?id=3#f".
    const std::string_view text = link;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '?' || text[i] == '&' || text[i] == '#') {
            parts.push_back(text.substr(start, i - start));
            start = i;
        }
    parts.push_back(text.substr(start));

    std::string result(parts.front());
    bool queryOpen = false; // a dropped "?" whose place the next "&" item takes
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const char mark = parts[i].front();
        const std::string_view item = parts[i].substr(1);
        const bool isToken = (mark == '?' || mark == '&') &&
                             (item == kTokenName || item.starts_with(std::string(kTokenName) + "="));
        if (isToken) {
            // A dropped "&" item leaves an open gap pending, so
            // "?accessToken=a&accessToken=b&id=1" still becomes "?id=1".
            queryOpen = queryOpen || mark == '?';
            continue;
        }
        if (queryOpen && mark == '&') {
            result += '?';
            result += item;
        } else {
            result += parts[i];
        }
        // Any kept item closes the gap, so a "#" that directly follows a dropped "?" is kept as it
        // is and the "?" stays gone.
        queryOpen = false;
    }
    return result;
}

std::string ShareHelper::weiboText(const std::string& text, const std::string& title,
                                   const std::string& link) {
    // A title and link longer than the whole allowance leave no room for the text at all.
    const std::size_t used = platform::utf16Length(title) + platform::utf16Length(link);
    // Example: a title of 10 units and a link of 40 leave room for 90. A text of 100 units is cut
    // to its first 90, and a shorter text stays whole; the "..." tail follows in both cases.
    const std::size_t room = used < kWeiboLimit ? kWeiboLimit - used : 0;
    const std::string cut =
        platform::utf16Length(text) > room ? platform::substringUtf16(text, {0, room}) : text;
    return cut + "...\n" + link;
}

std::string ShareHelper::inviteText(const std::string& downloadUrl, const std::string& inviteCode) {
    return "vaz邀你注册,远亲不如近邻，住户权益一起享，下载地址：" + downloadUrl + "，我的邀请码：" +
           inviteCode;
}

// ---- the steps every share is made of ----

void ShareHelper::setUpChannel(const std::string& channel, const std::string& title, const std::string& url) {
    // No branch touches the client for SMS, so that channel gets no setup.
    auto& share = ShareClient::shared();
    if (channel == kQQ) {
        share.setQQ(ShareSettings::qqAppId(), ShareSettings::qqAppKey(), url);
        share.setChannelData(channel, title, url);
    } else if (isWeChat(channel)) {
        share.setWeChat(ShareSettings::wechatAppId(), ShareSettings::wechatAppSecret(), url);
        share.setChannelData(channel, title, url);
    } else if (channel == kSina) {
        // Weibo gets only its sign-on redirect here; its title and link go into the text the
        // caller builds.
        share.openSinaSSO(ShareSettings::weiboRedirectUrl());
    }
}

void ShareHelper::post(const std::string& channel, const std::string& content, const ImagePtr& image,
                       const std::string& resourceUrl) {
    // Only success shows a tip; any other status passes silently, because instanceSingleton hides
    // the service's own toast.
    ShareClient::shared().postSNS(channel, content, image, resourceUrl, [](const ShareResponse& response) {
        if (response.status == ShareClient::statusSuccess) ZIZAlertView::showAlertSuccess(kSuccessText);
    });
}

void ShareHelper::openWeiboEditor(const std::string& text, const ImagePtr& image) {
    ShareClient::shared().presentWeiboEditor(
        text, image, platform::weakCall(this, &ShareHelper::didFinishShareInViewController));
}

void ShareHelper::composeMessage(const std::string& body, const Screen& screen) {
    // When the device cannot send text, nothing is presented, but the recipient is still cleared
    // below.
    if (platform::MessageComposeViewController::canSendText()) {
        auto composer = platform::MessageComposeViewController::create();
        composer->setMessageComposeDelegate(weak_from_this());
        if (!m_additionalContent.empty()) composer->setRecipients({m_additionalContent});
        composer->setNavigationBarTintColor(kComposerTint);
        composer->setBody(body);
        // Without a screen, the composer is built and configured but never shown.
        if (screen) screen->presentViewController(composer, true);
    }
    m_additionalContent.clear();
}

// ---- the operations ----

void ShareHelper::shareTitle_shareContent_shareImage_shareUrl_withView_shareType_SNSType(
    std::string title, std::string content, std::string imageUrl, std::string url, const Screen& screen,
    int shareType, const std::string& channel) {
    url = withoutAccessToken(url);
    std::string resourceUrl = withoutAccessToken(imageUrl);
    ImagePtr image;
    // A product share replaces the caller's title and text and always carries the logo.
    if (shareType == kindProduct) {
        title = kProductTitle;
        content = kProductSlogan;
        image = logo();
    }
    const bool pictureOrText = shareType == kindPictureOrText;
    const bool ownTexts = shareType == kindProduct || shareType == kindWebPage;
    auto& share = ShareClient::shared();

    // For QQ, a picture or text share sends the logo and the company site in place of the given
    // picture and link, as a picture message.
    if (channel == kQQ) {
        if (pictureOrText) {
            image = logo();
            url = ShareSettings::companyWebSite();
        }
        setUpChannel(channel, title, url);
        if (pictureOrText) share.setMessageType(channel, kQQPictureMessage);
    } else if (isWeChat(channel)) {
        if (pictureOrText) url = ShareSettings::companyWebSite();
        setUpChannel(channel, title, url);
        if (pictureOrText) share.setMessageType(channel, kWeChatPictureMessage);
    } else if (channel == kSina) {
        setUpChannel(channel, title, url);
        // For kinds 0 and 3, weiboText rebuilds the text so that the text, the title's share and
        // the link fit the 140-unit allowance.
        if (ownTexts) {
            content = weiboText(content, title, url);
            resourceUrl.clear();
        }
    }

    // SMS with kind 0 or 3 opens the composer with "text link". SMS with kind 1 falls through to a
    // direct post without a picture. Weibo always opens the editor, and the image there is the
    // logo only for product shares.
    if (channel == kSMS && ownTexts) {
        composeMessage(content + " " + url, screen);
    } else if (channel == kSina) {
        openWeiboEditor(content, image);
    } else {
        // Every other channel gets the logo when no picture was chosen; SMS never gets one.
        if (!image && channel != kSMS) image = logo();
        post(channel, content, image, resourceUrl);
    }
}

void ShareHelper::shareImage(const ImagePtr& image, std::string content, const Screen&,
                             const std::string& channel) {
    // The link is always the company site, and the screen argument is not used.
    const std::string url = ShareSettings::companyWebSite();
    setUpChannel(channel, "", url);
    auto& share = ShareClient::shared();
    // Only QQ and WeChat Moments switch to picture messages; a WeChat friend share keeps the
    // service's default type.
    if (channel == kQQ) {
        share.setMessageType(channel, kQQPictureMessage);
    } else if (channel == kWeChatTimeline) {
        share.setMessageType(channel, kWeChatPictureMessage);
    }
    if (channel == kSina)
        openWeiboEditor(content, image);
    else
        post(channel, content, image, "");
}

void ShareHelper::shareQrCodeImage(const ImagePtr& qrImage, const std::string& inviteCode, std::string url,
                                   const Screen&, const std::string& channel) {
    url = withoutAccessToken(url);
    setUpChannel(channel, kInviteTitle, url);
    const bool sms = channel == kSMS;
    // Weibo and SMS carry the invitation with the download link and the code, while QQ and WeChat
    // carry the fixed feature text. SMS is then posted without the QR picture.
    const std::string text = channel == kSina || sms ? inviteText(ShareSettings::downloadUrl(), inviteCode)
                                                     : std::string(kFeatureText);
    if (channel == kSina)
        openWeiboEditor(text, qrImage);
    else
        post(channel, text, sms ? nullptr : qrImage, "");
}

void ShareHelper::shareImageAndUrl(const ImagePtr& image, std::string title, std::string content,
                                   std::string url, const Screen&, const std::string& channel) {
    url = withoutAccessToken(url);
    setUpChannel(channel, title, url);
    // SMS gets the link appended to the text and no picture; an empty link adds nothing.
    if (channel == kSMS) {
        if (!url.empty()) content += " " + url;
        post(channel, content, nullptr, "");
    } else if (channel == kSina) {
        // With an empty link, the text goes to the editor uncut and without the "..." tail.
        if (!url.empty()) content = weiboText(content, title, url);
        openWeiboEditor(content, image);
    } else {
        post(channel, content, image, "");
    }
}

void ShareHelper::shareTitle(std::string title, std::string content, const ImagePtr& image, std::string url,
                             const Screen&) {
    url = withoutAccessToken(url);
    auto& share = ShareClient::shared();
    // All three providers and the QQ and WeChat channel data are set up at once, because the user
    // picks the channel on the service's sheet.
    share.setQQ(ShareSettings::qqAppId(), ShareSettings::qqAppKey(), url);
    share.setWeChat(ShareSettings::wechatAppId(), ShareSettings::wechatAppSecret(), url);
    share.openSinaSSO(ShareSettings::weiboRedirectUrl());
    for (const char* channel : {kQQ, kWeChatSession, kWeChatTimeline})
        share.setChannelData(channel, title, url);
    share.presentShareSheet(ShareSettings::appKey(), content, image,
                            {kQQ, kWeChatSession, kWeChatTimeline, kSina, kSMS},
                            platform::weakCall(this, &ShareHelper::didFinishShareInViewController));
}

void ShareHelper::shareTitle_shareContent_shareImage_shareUrl_withView_successBlock_failureBlock(
    std::string title, std::string content, const ImagePtr& image, std::string url, const Screen& screen,
    SuccessBlock successBlock, FailureBlock failureBlock) {
    // The blocks replace earlier ones and stay until they are replaced or reset() runs, so later
    // ends of the Weibo editor read them too.
    shareTitle(std::move(title), std::move(content), image, std::move(url), screen);
    m_successBlock = std::move(successBlock);
    m_failureBlock = std::move(failureBlock);
}

// ---- endings ----

void ShareHelper::didFinishShareInViewController(const ShareResponse& response) {
    // On success, the block gets the channel, or the success tip shows when no block is set.
    if (response.status == ShareClient::statusSuccess) {
        if (m_successBlock)
            m_successBlock(response.channel());
        else
            ZIZAlertView::showAlertSuccess(kSuccessText);
        return;
    }
    // A failure reaches the failure block only when it has a message. An empty message always
    // shows "取消分享", and a message with no block is shown as a caution.
    if (m_failureBlock && !response.message.empty())
        m_failureBlock(response.message);
    else
        ZIZAlertView::showAlertCaution(response.message.empty() ? std::string(kCancelText)
                                                                : response.message);
}

void ShareHelper::messageComposeViewController_didFinishWithResult(
    platform::MessageComposeViewController& controller, platform::MessageComposeResult) {
    // The result is ignored, and the composer is dismissed with animation.
    controller.dismissViewControllerAnimated(true);
}

} // namespace vuvar
