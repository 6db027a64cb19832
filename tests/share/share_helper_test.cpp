// The share helper on the share service's stand-in: what each channel is set up with and sent
// for each kind of share, the Weibo cut, the text-message composer and its one-shot recipient,
// the tips at the end of a share, and that no share carries the access token.
#include "ShareFixture.h"

#include "platform/gfx/Image.h"
#include "share/ShareDataModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;
using platform::ShareClient;

namespace {

// The company's site as bare host text with no scheme: kind-1 shares and picture shares set it as
// the channel's link, and ShareDataModel uses it when h5 is missing.
const std::string kSite = "www.vuvar.example"; // the placeholder settings' web site
// The service records an image only by its size. The helper's logo is recorded as 120 by 120; a
// share that sends no picture records null instead.
const Json kLogo = {{"width", 120}, {"height", 120}};

// SetUp runs the base setup first and then mount(), so each test starts with the fixture's screen
// mounted before any share uses it.
class ShareHelperTest : public ShareTest {
  protected:
    void SetUp() override {
        ShareTest::SetUp();
        mount();
    }
    // Each call goes through instanceSingleton(). The first test shows that every such call keys
    // the service again, so the recorded call list grows with each use of helper().
    ShareHelper& helper() { return ShareHelper::instanceSingleton(); }
    // Forwards the arguments to the long entry point in that entry point's order, putting the
    // fixture's screen between the link and the kind. kind picks the content mode (0, 1 or 3
    // below), and channel is the service's channel name, such as "qq", "sina" or "sms".
    void share(const std::string& title, const std::string& content, const std::string& picture,
               const std::string& link, int kind, const std::string& channel) {
        helper().shareTitle_shareContent_shareImage_shareUrl_withView_shareType_SNSType(
            title, content, picture, link, screen, kind, channel);
    }
    // Joins unit n times; n of zero or less gives "". size() counts bytes, so only ASCII units
    // make it a character count, which the Weibo test relies on for its link.
    static std::string repeat(const std::string& unit, int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += unit;
        return text;
    }
};

// Two helper() calls give two setAppKey/setToastHidden pairs, in that order, so keying happens on
// every access, not once. The key is also checked on the service itself.
TEST_F(ShareHelperTest, EveryUseKeysTheServiceAndSilencesItsToast) {
    helper();
    helper();
    EXPECT_EQ(callNames(),
              (std::vector<std::string>{"setAppKey", "setToastHidden", "setAppKey", "setToastHidden"}));
    // The whole record must match, so the hidden flag must be true, the position code must be
    // exactly this one, and any extra field would fail.
    EXPECT_EQ(lastCall("setToastHidden"),
              (Json{{"call", "setToastHidden"}, {"hidden", true}, {"positionCode", 1000003}}));
    EXPECT_EQ(ShareClient::shared().appKey(), "placeholder-analytics-key");
}

// ---- the default share ----

struct DefaultCase {
    // Describes the case for readers only; neither the body nor the instantiation uses it for
    // naming.
    const char* what;
    // The helper's share kind; the cases use 0, 1 and 3.
    int kind;
    const char* channel;
    // What the channel is set up with (title, link, message type; none for Weibo and SMS).
    Json setUp;
    // The one call that shares, as the service recorded it.
    Json shared;
};

// Each DefaultCase value runs the body once on a freshly set-up fixture.
class DefaultShare : public ShareHelperTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultShare, EachKindAndChannel) {
    const auto& c = GetParam();
    share("通知标题", "通知内容", "http://p/pic.png", "http://h/page", c.kind, c.channel);
    const auto data = ShareClient::shared().channelData(c.channel);
    // setUp stays null when the channel data has neither a title nor a url, which is how Weibo and
    // text messages match their nullptr. messageType is added only when present, so a case without
    // one also checks that none was set.
    Json setUp = nullptr;
    if (!data.title.empty() || !data.url.empty()) {
        setUp = {{"title", data.title}, {"url", data.url}};
        if (data.messageType) setUp["messageType"] = *data.messageType;
    }
    EXPECT_EQ(setUp, c.setUp);
    // Only the last recorded call is compared: the one that shares. Keying and setup calls before
    // it are not checked here.
    const auto& calls = ShareClient::shared().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), c.shared);
}

const std::string kWeiboTail = "...\nhttp://h/page";

// Kind 0 replaces the title and text with the product's own and keeps the link. Kind 1 sets the
// site as the link, with message type 1 for QQ and 2 for a friend. Kind 3 passes its inputs
// through. Every postSNS keeps the picture address as resourceUrl while sending the logo; the text
// message sends no image.
INSTANTIATE_TEST_SUITE_P(
    ShareHelper, DefaultShare,
    ::testing::Values(DefaultCase{"kind 0 to QQ: the product's title, slogan and logo with the given link",
                                  0,
                                  "qq",
                                  {{"title", "vaz"}, {"url", "http://h/page"}},
                                  {{"call", "postSNS"},
                                   {"channel", "qq"},
                                   {"content", "诚信管家 筠致生活"},
                                   {"image", kLogo},
                                   {"resourceUrl", "http://p/pic.png"}}},
                      DefaultCase{"kind 1 to QQ: the logo, the company's site, the picture message",
                                  1,
                                  "qq",
                                  {{"title", "通知标题"}, {"url", kSite}, {"messageType", 1}},
                                  {{"call", "postSNS"},
                                   {"channel", "qq"},
                                   {"content", "通知内容"},
                                   {"image", kLogo},
                                   {"resourceUrl", "http://p/pic.png"}}},
                      DefaultCase{"kind 3 to QQ",
                                  3,
                                  "qq",
                                  {{"title", "通知标题"}, {"url", "http://h/page"}},
                                  {{"call", "postSNS"},
                                   {"channel", "qq"},
                                   {"content", "通知内容"},
                                   {"image", kLogo},
                                   {"resourceUrl", "http://p/pic.png"}}},
                      DefaultCase{"kind 1 to a friend: the company's site, the picture message",
                                  1,
                                  "wxsession",
                                  {{"title", "通知标题"}, {"url", kSite}, {"messageType", 2}},
                                  {{"call", "postSNS"},
                                   {"channel", "wxsession"},
                                   {"content", "通知内容"},
                                   {"image", kLogo},
                                   {"resourceUrl", "http://p/pic.png"}}},
                      DefaultCase{"kind 3 to moments",
                                  3,
                                  "wxtimeline",
                                  {{"title", "通知标题"}, {"url", "http://h/page"}},
                                  {{"call", "postSNS"},
                                   {"channel", "wxtimeline"},
                                   {"content", "通知内容"},
                                   {"image", kLogo},
                                   {"resourceUrl", "http://p/pic.png"}}},
                      DefaultCase{"kind 3 to Weibo: the editor with text, dots and link, no picture",
                                  3,
                                  "sina",
                                  nullptr,
                                  {{"call", "presentWeiboEditor"},
                                   {"channel", "sina"},
                                   {"text", "通知内容" + kWeiboTail},
                                   {"image", nullptr}}},
                      DefaultCase{"kind 0 to Weibo: the slogan and the logo",
                                  0,
                                  "sina",
                                  nullptr,
                                  {{"call", "presentWeiboEditor"},
                                   {"channel", "sina"},
                                   {"text", "诚信管家 筠致生活" + kWeiboTail},
                                   {"image", kLogo}}},
                      DefaultCase{"kind 1 as a text message: posted by the service, without a picture",
                                  1,
                                  "sms",
                                  nullptr,
                                  {{"call", "postSNS"},
                                   {"channel", "sms"},
                                   {"content", "通知内容"},
                                   {"image", nullptr},
                                   {"resourceUrl", "http://p/pic.png"}}}));

// A Weibo share opens single sign-on with a redirect on the company host. It sets up neither QQ
// nor WeChat, so lastCall finds nothing for either.
TEST_F(ShareHelperTest, WeiboSetsUpSingleSignOn) {
    share("t", "c", "", "http://h/page", 3, "sina");
    EXPECT_EQ(lastCall("openSinaSSO"),
              (Json{{"call", "openSinaSSO"}, {"redirectUrl", "http://www.vuvar.example/weibo"}}));
    EXPECT_EQ(lastCall("setQQ"), nullptr);
    EXPECT_EQ(lastCall("setWeChat"), nullptr);
}

// weiboText allows the text 140 minus the title's characters minus the link's characters. The
// title appears nowhere in the result; it only uses up room.
TEST_F(ShareHelperTest, WeiboTextIsCutTo140WithTitleAndLink) {
    const std::string title = repeat("标", 10);
    const std::string link = "http://h/" + repeat("x", 21); // 30 characters
    ASSERT_EQ(link.size(), 30u);
    struct Case {
        const char* what;
        std::string text, title, link, expected;
    };
    // The cases against the allowance of 100: 120 characters keep 100, and 90 or exactly 100 stay
    // whole, each still followed by the dots and link. 51 emoji count 102, so 50 of them (100)
    // stay. A 120-character title plus the 30-character link exceeds 140, so the text becomes
    // empty instead of failing.
    const Case cases[] = {
        {"120 characters keep the first 100", repeat("字", 120), title, link,
         repeat("字", 100) + "...\n" + link},
        {"90 characters stay whole", repeat("字", 90), title, link, repeat("字", 90) + "...\n" + link},
        {"exactly 100 stay whole", repeat("a", 100), title, link, repeat("a", 100) + "...\n" + link},
        {"an emoji counts as two and is never split", repeat("😀", 51), title, link,
         repeat("😀", 50) + "...\n" + link},
        // Title and link longer than the allowance leave no room for the text (and do not fail).
        {"no room at all", "正文", repeat("标", 120), link, "...\n" + link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShareHelper::weiboText(c.text, c.title, c.link), c.expected);
    }
    // And through a share.
    share("标题", repeat("字", 200), "", "http://h/page", 3, "sina");
    // The share's title of 2 characters and link of 13 leave 140 − 2 − 13 = 125 of the 200
    // characters.
    EXPECT_EQ(lastCall("presentWeiboEditor")["text"], repeat("字", 140 - 2 - 13) + kWeiboTail);
}

TEST_F(ShareHelperTest, TheTipShowsOnlyWhenThePostEndsWith200) {
    struct Case {
        int status;
        bool tip;
    };
    const Case cases[] = {{200, true},
                          {ShareClient::statusCancel, false},
                          {ShareClient::statusFailure, false},
                          {201, false},
                          {404, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The scripted status applies to the next post only, so it is set again each round.
        ShareClient::shared().scriptNextStatus(c.status);
        share("标题", "内容", "", "http://h/page", 3, "qq");
        // The service answers through the run loop, so right after the share no tip may be showing
        // yet.
        EXPECT_FALSE(shows(ShareHelper::kSuccessText)) << "not before the service answered";
        // Delivers the service's answer; only status 200 may leave the success tip showing.
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(shows(ShareHelper::kSuccessText), c.tip);
        // Clears the alerts so the next round's check starts with no tip.
        ZIZAlertView::reset();
    }
    // The log holds one entry per share in round order, so entry 0 has status 200 and entry 4 has
    // 404, each with the title and link shared.
    const auto log = sharesLog();
    ASSERT_EQ(log.size(), std::size(cases));
    EXPECT_EQ(log[0]["status"], 200);
    EXPECT_EQ(log[4]["status"], 404);
    EXPECT_EQ(log[0]["title"], "标题");
    EXPECT_EQ(log[0]["url"], "http://h/page");
}

// ---- text messages ----

TEST_F(ShareHelperTest, TextMessagesCarryTextAndLinkAndTheRecipientOnce) {
    struct Case {
        const char* what;
        int kind;
        // Set only when non-empty, so the fourth case checks that the third case's number was used
        // up.
        std::string recipient; // set before the share
        std::string body;
        std::vector<std::string> recipients;
    };
    const Case cases[] = {
        {"kind 3: the text, a blank and the link", 3, "", "通知内容 http://h/page", {}},
        {"kind 0: the slogan, a blank and the link", 0, "", "诚信管家 筠致生活 http://h/page", {}},
        {"with a recipient", 3, "13800138000", "通知内容 http://h/page", {"13800138000"}},
        {"the recipient is gone the next time", 3, "", "通知内容 http://h/page", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.recipient.empty()) helper().setAdditionalContent(c.recipient);
        // Scripted as cancelled so each composer ends without sending.
        platform::MessageComposeViewController::scriptNextResult(platform::MessageComposeResult::cancelled);
        share("通知标题", "通知内容", "http://p/pic.png", "http://h/page", c.kind, "sms");
        auto sms = composer();
        ASSERT_TRUE(sms);
        EXPECT_EQ(sms->body(), c.body);
        EXPECT_EQ(sms->recipients(), c.recipients);
        // The recipient is cleared as soon as the composer opens, before it is dismissed.
        EXPECT_EQ(helper().additionalContent(), "");
        settle(); // shown, and cancelled by the person
        settle(); // dismissed
        EXPECT_EQ(composer(), nullptr);
        // A text message never shows the success tip.
        EXPECT_FALSE(shows(ShareHelper::kSuccessText));
    }
    EXPECT_EQ(lastCall("postSNS"), nullptr) << "text messages do not go through the service";
    const auto log = sharesLog();
    // One log entry per text message. Entry 2 is the one with the recipient; its time is copied
    // from the entry itself so only the other fields are compared.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], (Json{{"service", "sms"},
                            {"recipients", {"13800138000"}},
                            {"body", "通知内容 http://h/page"},
                            {"result", "cancelled"},
                            {"time", log[2]["time"]}}));
}

// When the device cannot send texts, no composer opens and nothing is composed or posted, yet the
// stored recipient is still consumed.
TEST_F(ShareHelperTest, ADeviceThatCannotSendTextsOpensNothingAndUsesTheRecipientUp) {
    platform::MessageComposeViewController::setCanSendText(false);
    helper().setAdditionalContent("13800138000");
    share("标题", "内容", "", "http://h/page", 3, "sms");
    // Lets any pending presentation run before checking that none happened.
    settle();
    EXPECT_EQ(composer(), nullptr);
    EXPECT_EQ(helper().additionalContent(), "");
    EXPECT_TRUE(platform::MessageComposeViewController::composed().empty());
    EXPECT_EQ(lastCall("postSNS"), nullptr);
}

// ---- the other operations ----

TEST_F(ShareHelperTest, APictureOrTextLinksToTheCompanysSite) {
    // A 40 by 30 picture, so each channel records an image of that size.
    auto picture = platform::Image::withColor(platform::Color{0, 0, 1, 1}, {40, 30});
    const Json image{{"width", 40}, {"height", 30}};
    struct Case {
        const char* channel;
        Json setUp;
        Json shared;
    };
    // Picture shares set an empty title with the site as the link; QQ gets message type 1, moments
    // 2 and a friend none. Unlike the default share, the text message here keeps the image, and
    // resourceUrl is empty.
    const Case cases[] = {
        {"qq",
         {{"title", ""}, {"url", kSite}, {"messageType", 1}},
         {{"call", "postSNS"},
          {"channel", "qq"},
          {"content", "文字"},
          {"image", image},
          {"resourceUrl", ""}}},
        {"wxsession",
         {{"title", ""}, {"url", kSite}},
         {{"call", "postSNS"},
          {"channel", "wxsession"},
          {"content", "文字"},
          {"image", image},
          {"resourceUrl", ""}}},
        {"wxtimeline",
         {{"title", ""}, {"url", kSite}, {"messageType", 2}},
         {{"call", "postSNS"},
          {"channel", "wxtimeline"},
          {"content", "文字"},
          {"image", image},
          {"resourceUrl", ""}}},
        {"sina",
         nullptr,
         {{"call", "presentWeiboEditor"}, {"channel", "sina"}, {"text", "文字"}, {"image", image}}},
        {"sms",
         nullptr,
         {{"call", "postSNS"},
          {"channel", "sms"},
          {"content", "文字"},
          {"image", image},
          {"resourceUrl", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        helper().shareImage(picture, "文字", screen, c.channel);
        const auto data = ShareClient::shared().channelData(c.channel);
        // For Weibo and text messages only the absence of a link set up is checked.
        if (c.setUp.is_null()) {
            EXPECT_TRUE(data.url.empty());
        } else {
            EXPECT_EQ(data.title, c.setUp["title"]);
            EXPECT_EQ(data.url, c.setUp["url"]);
            // Only whether a message type was set is compared, not its value.
            EXPECT_EQ(data.messageType.has_value(), c.setUp.contains("messageType"));
        }
        EXPECT_EQ(ShareClient::shared().calls().back(), c.shared);
    }
}

TEST_F(ShareHelperTest, AnInvitationTellsFeaturesOrTheDownloadLinkAndCode) {
    auto qr = platform::Image::withColor(platform::Color{0, 0, 0, 1}, {50, 50});
    const Json image{{"width", 50}, {"height", 50}};
    // The invitation text built around the code and the fixed download address goes to Weibo and
    // text messages; QQ and moments get the feature text with the QR picture.
    const std::string invite =
        "vaz邀你注册,远亲不如近邻，住户权益一起享，下载地址：http://www.vuvar.example/d，我的邀请码：K9X2";
    struct Case {
        const char* channel;
        Json shared;
    };
    const Case cases[] = {
        {"qq",
         {{"call", "postSNS"},
          {"channel", "qq"},
          {"content", ShareHelper::kFeatureText},
          {"image", image},
          {"resourceUrl", ""}}},
        {"wxtimeline",
         {{"call", "postSNS"},
          {"channel", "wxtimeline"},
          {"content", ShareHelper::kFeatureText},
          {"image", image},
          {"resourceUrl", ""}}},
        {"sina", {{"call", "presentWeiboEditor"}, {"channel", "sina"}, {"text", invite}, {"image", image}}},
        {"sms",
         {{"call", "postSNS"},
          {"channel", "sms"},
          {"content", invite},
          {"image", nullptr},
          {"resourceUrl", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        // The link carries an access token, which must not reach the channel.
        helper().shareQrCodeImage(qr, "K9X2", "http://h/invite?accessToken=SECRET", screen, c.channel);
        EXPECT_EQ(ShareClient::shared().calls().back(), c.shared);
    }
    // After the loop the QQ channel still holds its round's setup: the invitation title and the
    // link without its query.
    EXPECT_EQ(ShareClient::shared().channelData("qq").title, "我在用vaz");
    EXPECT_EQ(ShareClient::shared().channelData("qq").url, "http://h/invite");
}

// For text messages and Weibo the link is appended only when present. Weibo without a link gets
// the bare text with no dots; QQ gets the text and the picture with no resourceUrl.
TEST_F(ShareHelperTest, ALocalPictureWithALink) {
    auto picture = platform::Image::withColor(platform::Color{0, 1, 0, 1}, {20, 20});
    const Json image{{"width", 20}, {"height", 20}};
    struct Case {
        const char* what;
        const char* channel;
        std::string link;
        Json shared;
    };
    const Case cases[] = {
        {"a text message: text and link, no picture",
         "sms",
         "http://h/l",
         {{"call", "postSNS"},
          {"channel", "sms"},
          {"content", "内容 http://h/l"},
          {"image", nullptr},
          {"resourceUrl", ""}}},
        {"a text message without a link",
         "sms",
         "",
         {{"call", "postSNS"},
          {"channel", "sms"},
          {"content", "内容"},
          {"image", nullptr},
          {"resourceUrl", ""}}},
        {"Weibo with a link",
         "sina",
         "http://h/l",
         {{"call", "presentWeiboEditor"},
          {"channel", "sina"},
          {"text", "内容...\nhttp://h/l"},
          {"image", image}}},
        {"Weibo without a link",
         "sina",
         "",
         {{"call", "presentWeiboEditor"}, {"channel", "sina"}, {"text", "内容"}, {"image", image}}},
        {"QQ",
         "qq",
         "http://h/l",
         {{"call", "postSNS"},
          {"channel", "qq"},
          {"content", "内容"},
          {"image", image},
          {"resourceUrl", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        helper().shareImageAndUrl(picture, "标题", "内容", c.link, screen, c.channel);
        EXPECT_EQ(ShareClient::shared().calls().back(), c.shared);
    }
    // QQ is set up with the title given to this operation, not a product title.
    EXPECT_EQ(ShareClient::shared().channelData("qq").title, "标题");
}

// ---- the service's own sheet ----

TEST_F(ShareHelperTest, TheSheetOffersEveryChannelAndEndsWithABlockOrATip) {
    struct Case {
        const char* what;
        bool blocks;
        ShareClient::Outcome outcome;
        std::string message;
        std::string picked;
        std::string heardChannel, heardMessage; // what the blocks got
        std::string tip;                        // the tip shown ("" for none)
    };
    const Case cases[] = {
        {"success without blocks", false, ShareClient::Outcome::success, "", "wxsession", "", "", "分享成功"},
        {"success to the success block", true, ShareClient::Outcome::success, "", "qq", "qq", "", ""},
        {"failure with a message to the failure block", true, ShareClient::Outcome::failure, "未安装客户端",
         "", "", "未安装客户端", ""},
        {"failure with a message, no blocks", false, ShareClient::Outcome::failure, "未安装客户端", "", "",
         "", "未安装客户端"},
        {"cancelled without a message, even with blocks", true, ShareClient::Outcome::cancel, "", "", "", "",
         "取消分享"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the helper between rounds so no block or state carries over.
        ShareHelper::reset();
        std::string heardChannel, heardMessage;
        // Scripts the sheet's next result: the outcome, its message, and the channel the person
        // picks.
        ShareClient::shared().scriptNextShare(c.outcome, c.message, c.picked);
        // With blocks, success goes to the success block with the picked channel and failure to
        // the failure block with its message, and no tip shows. Without blocks, the helper shows
        // the success text or the failure message itself. Cancel shows its tip and calls neither
        // block.
        if (c.blocks)
            helper().shareTitle_shareContent_shareImage_shareUrl_withView_successBlock_failureBlock(
                "标题", "内容", nullptr, "http://h/s?accessToken=X", screen,
                [&](const std::string& channel) { heardChannel = channel; },
                [&](const std::string& message) { heardMessage = message; });
        else
            helper().shareTitle("标题", "内容", nullptr, "http://h/s?accessToken=X", screen);
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(heardChannel, c.heardChannel);
        EXPECT_EQ(heardMessage, c.heardMessage);
        // Each of the three tips is checked, so exactly the expected one, or none, is showing.
        for (const char* tip : {"分享成功", "取消分享", "未安装客户端"})
            EXPECT_EQ(shows(tip), tip == c.tip) << tip;
        ZIZAlertView::reset();
    }
    // The sheet offers all five channels in this order.
    EXPECT_EQ(lastCall("presentShareSheet")["channels"],
              (Json{"qq", "wxsession", "wxtimeline", "sina", "sms"}));
    // The three channels with setup get the title and the link with its access token removed.
    for (const char* channel : {"qq", "wxsession", "wxtimeline"}) {
        EXPECT_EQ(ShareClient::shared().channelData(channel).title, "标题");
        EXPECT_EQ(ShareClient::shared().channelData(channel).url, "http://h/s");
    }
    // The analytics key set on the service never appears in the shares log.
    const std::string logged = platform::writeJson(sharesLog());
    EXPECT_EQ(logged.find("placeholder-analytics-key"), std::string::npos) << "no key in the log";
}

// ---- the access token ----

TEST_F(ShareHelperTest, ALinkLosesOnlyItsAccessTokenItem) {
    struct Case {
        const char* link;
        const char* shared;
    };
    // Only an item named exactly accessToken goes, with or without a value, together with the ? or
    // & that joined it. If it was the only item, the ? goes too. A fragment stays, and the token
    // is also removed from behind a fragment. Names that only contain the word, and values equal
    // to it, stay.
    const Case cases[] = {
        {"http://h/p?accessToken=T", "http://h/p"},
        {"http://h/p?a=1&accessToken=T", "http://h/p?a=1"},
        {"http://h/p?accessToken=T&a=1", "http://h/p?a=1"},
        {"http://h/p?a=1&accessToken=T&b=2", "http://h/p?a=1&b=2"},
        {"http://h/p?accessToken", "http://h/p"},
        {"http://h/p?accessToken=T#part", "http://h/p#part"},
        // The web page puts the token behind a fragment too.
        {"http://h/p#part?accessToken=T", "http://h/p#part"},
        {"http://h/p?a=1#part&accessToken=T", "http://h/p?a=1#part"},
        // Other items that merely look alike stay.
        {"http://h/p?myaccessToken=T&accessTokens=U", "http://h/p?myaccessToken=T&accessTokens=U"},
        {"http://h/p?next=accessToken", "http://h/p?next=accessToken"},
        {"http://h/p", "http://h/p"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(ShareHelper::withoutAccessToken(c.link), c.shared);
    }
    // Nothing of a web page's signed-in address reaches the service or the log.
    share("标题", "内容", "http://p/x.png?accessToken=T0K", "http://h/page?share=1&accessToken=T0K", 3, "qq");
    // Lets the QQ post finish before the text message.
    platform::RunLoop::main().runUntilIdle();
    // Stores an empty recipient, so the composer gets none.
    helper().setAdditionalContent("");
    // Token first, then share=1: dropping it with its & leaves ?share=1, as the composer body
    // shows.
    share("标题", "内容", "", "http://h/page?accessToken=T0K&share=1", 3, "sms");
    ASSERT_TRUE(composer());
    EXPECT_EQ(composer()->body(), "内容 http://h/page?share=1");
    // No recorded service call holds the token anywhere, including resourceUrl.
    EXPECT_EQ(platform::writeJson(ShareClient::shared().calls()).find("T0K"), std::string::npos);
}

// ---- the content of a "SHARE://" link ----

TEST(ShareDataModelTest, FillDataPutsInTheDefaults) {
    struct Case {
        const char* json;
        const char* title;
        const char* content;
        const char* picurl;
        std::optional<std::string> h5;
    };
    // Missing or empty title and content both get the same default word. picurl stays empty. A
    // missing h5 takes the site, but an empty h5 stays empty.
    const Case cases[] = {
        {R"({"h5":"http://h/a"})", "分享", "分享", "", "http://h/a"},
        {R"({"title":"","content":"","picurl":"","h5":"http://h/a"})", "分享", "分享", "", "http://h/a"},
        {R"({"title":"标题","content":"内容","picurl":"http://p/1.png","h5":"http://h/a"})", "标题", "内容",
         "http://p/1.png", "http://h/a"},
        {R"({"title":"标题"})", "标题", "分享", "", kSite},
        {R"({"h5":""})", "分享", "分享", "", ""},
    };
    // Kept alive across all the cases.
    support::TempHome home;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto model = platform::fromJson<ShareDataModel>(platform::parseJson(c.json).value());
        model.fillData();
        EXPECT_EQ(model.title, c.title);
        EXPECT_EQ(model.content, c.content);
        EXPECT_EQ(model.picurl, c.picurl);
        EXPECT_EQ(model.h5, c.h5);
    }
}

} // namespace
