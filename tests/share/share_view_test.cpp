// The share panel mounted over a screen of the tabs' navigation stack: its strip and buttons from
// real frames, closing by a tap above the strip, the buttons' taps although the backdrop's tap
// recogniser covers them, what each channel is handed, and the one-shot text-message recipient.
#include "ShareFixture.h"

#include "platform/gfx/Image.h"
#include "platform/ui/Renderer.h"
#include "share/ShareButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;
using platform::Rect;

namespace {

// The token-carrying picture address and link a web page hands over, followed by the same
// addresses with the accessToken item removed, which are what must reach the service.
const std::string kTitle = "物业通知";
const std::string kContent = "本周六上午九点小区停水，请提前储水";
const std::string kPicture = "http://127.0.0.1/p.png?accessToken=T0K";
const std::string kLink = "http://127.0.0.1/notice?id=7&share=1&accessToken=T0K";
const std::string kPictureShared = "http://127.0.0.1/p.png";
const std::string kLinkShared = "http://127.0.0.1/notice?id=7&share=1";

class SharePanel : public ShareTest {
  protected:
    // Asks loadShareView() afresh on each call, so after a second show the tests see whichever
    // panel it returns then.
    std::shared_ptr<ShareView> panel() const { return ShareView::loadShareView(); }
    // The web page's share: kind 3, then the slide-in.
    void showWebPageShare(const std::string& title = kTitle, const std::string& content = kContent) {
        // Kind 3, then settle() lets the slide-in finish.
        ShareView::shareTitle(title, content, kPicture, kLink, screen);
        settle();
    }
    // Collects only the ShareButton subviews of the strip, in subview order; the layout test reads
    // this as left to right.
    std::vector<std::shared_ptr<ShareButton>> buttons() const {
        std::vector<std::shared_ptr<ShareButton>> list;
        for (const auto& view : panel()->bottomView()->subviews())
            if (auto button = std::dynamic_pointer_cast<ShareButton>(view)) list.push_back(button);
        return list;
    }
    // Converts to window coordinates (a null target view), so frames compare with window points
    // whatever the nesting.
    static Rect onWindow(const platform::View& view) {
        return view.convertRectToView(view.bounds(), nullptr);
    }
    // Taps a button of the strip by its label.
    void press(const std::string& label) {
        // Taps the first button with a matching label. ASSERT inside this void helper leaves only
        // press() on failure, and FAIL marks the test failed when no label matches.
        for (const auto& button : buttons())
            if (button->contentLabel()->text() == label) {
                ASSERT_TRUE(window->tapView(button)) << label;
                return;
            }
        FAIL() << "no button " << label;
    }
};

// ---- layout ----

struct LayoutCase {
    const char* what;
    platform::Size screen;
    // True opens the panel through the short-item entry, with a recipient.
    bool threeButtons;
    // Left edges of the buttons, in window points.
    std::vector<double> xs;
    std::vector<std::string> labels;
    // Tags are 7000 plus the channel's position; the three-button strip skips 7002.
    std::vector<int> tags;
};

class PanelLayout : public SharePanel, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PanelLayout, StripAndButtonsStandWhereTheyShould) {
    const auto& c = GetParam();
    mount(c.screen);
    if (c.threeButtons)
        ShareView::shareShortItemWithTitle(kTitle, kContent, kPicture, kLink, "13800138000", screen);
    else
        ShareView::shareTitle(kTitle, kContent, kPicture, kLink, screen);
    settle();

    const double w = c.screen.width, h = c.screen.height;
    ASSERT_TRUE(panelOnWindow());
    EXPECT_EQ(onWindow(*panel()), (Rect{0, 0, w, h}));
    EXPECT_EQ(onWindow(*panel()->groundView()), (Rect{0, 0, w, h}));
    EXPECT_EQ(panel()->groundView()->backgroundColor(), platform::Color::black().withAlpha(0.5));
    // The strip is 115 high and sits on the screen's bottom edge.
    EXPECT_EQ(onWindow(*panel()->bottomView()), (Rect{0, h - 115, w, 115}));
    EXPECT_EQ(panel()->bottomView()->backgroundColor(), platform::Color::white());

    auto list = buttons();
    ASSERT_EQ(list.size(), c.xs.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(c.labels[i]);
        // Each button is 55 by 75, 20 points below the top of the strip.
        EXPECT_EQ(onWindow(*list[i]), (Rect{c.xs[i], h - 115 + 20, 55, 75}));
        EXPECT_EQ(list[i]->contentLabel()->text(), c.labels[i]);
        EXPECT_EQ(list[i]->contentLabel()->frame(), (Rect{0, 45, 55, 20}));
        EXPECT_EQ(list[i]->iconView()->frame(), (Rect{10, 5, 35, 35}));
        ASSERT_NE(list[i]->iconView()->image(), nullptr) << "the icon picture exists";
        EXPECT_EQ(list[i]->tag(), c.tags[i]);
    }
    // The three-button strip is a web-page share from then on.
    EXPECT_EQ(panel()->shareType(), ShareView::kindWebPage);
}

// The gap is (width − buttons × 55) / (buttons + 1), truncated. Four on 320: (320 − 220) / 5 = 20,
// giving 20, 95, 170, 245. Three on 375: (375 − 165) / 4 = 52.5, cut to 52, giving 52, 159, 266.
INSTANTIATE_TEST_SUITE_P(
    SharePanel, PanelLayout,
    ::testing::Values(
        LayoutCase{"four on 320",
                   {320, 568},
                   false,
                   {20, 95, 170, 245},
                   {"QQ", "微信好友", "朋友圈", "短信"},
                   {7000, 7001, 7002, 7003}},
        LayoutCase{"four on 375",
                   {375, 667},
                   false,
                   {31, 117, 203, 289},
                   {"QQ", "微信好友", "朋友圈", "短信"},
                   {7000, 7001, 7002, 7003}},
        // The gap 38.75 is cut to 38.
        LayoutCase{
            "three on 320", {320, 568}, true, {38, 131, 224}, {"QQ", "微信", "短信"}, {7000, 7001, 7003}},
        LayoutCase{
            "three on 375", {375, 667}, true, {52, 159, 266}, {"QQ", "微信", "短信"}, {7000, 7001, 7003}}),
    [](const auto& info) {
        // Case descriptions become test names, with spaces turned into underscores.
        std::string name = info.param.what;
        for (auto& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(SharePanel, ScreenshotShowsTheDimmedPageAndTheStrip) {
    mount();
    screen->setNaviBarTitle("通知详情");
    showWebPageShare();
    auto image = platform::Renderer::render(*window);
    ASSERT_NE(image, nullptr);
    // The rendered image is sampled at twice the point coordinates, so it is taken to be at double
    // scale.
    auto at = [&](double x, double y) { return image->pixel(int(x * 2), int(y * 2)); };
    // The page's #F7F7F7 under black at half strength; the strip white; the icons in colour.
    const auto dimmed = at(187, 300);
    // The page's 0.97 grey under half-strength black gives about 0.485, and equal green and blue
    // keep it grey.
    EXPECT_NEAR(dimmed.r, 0.97 * 0.5, 0.02);
    EXPECT_NEAR(dimmed.g, dimmed.b, 0.01);
    // A point near the bottom-left corner, inside the strip beside the buttons.
    EXPECT_EQ(at(5, 667 - 10), platform::Color::white());
    for (const auto& button : buttons()) {
        const Rect icon = onWindow(*button->iconView());
        // Samples 4 points into each icon at half its height. A spread of more than 0.2 between
        // colour channels means the icon is drawn in colour, not grey.
        const auto centre = at(icon.x + 4, icon.y + icon.height / 2);
        EXPECT_GT(std::max({centre.r, centre.g, centre.b}) - std::min({centre.r, centre.g, centre.b}), 0.2)
            << button->contentLabel()->text() << " icon is drawn";
    }
    std::string error;
    // Writes the screenshot into the temporary home; error is filled in when writing fails.
    EXPECT_TRUE(platform::Renderer::renderPNG(*window, home->path() / "share-panel.png", &error)) << error;
}

// ---- closing ----

struct TapCase {
    const char* what;
    platform::Point point;
    bool closes;
};

class PanelTap : public SharePanel, public ::testing::WithParamInterface<TapCase> {};

TEST_P(PanelTap, OnlyTapsWellAboveTheStripCloseIt) {
    mount();
    showWebPageShare();
    // isShowing changes at the tap itself, while leaving the window waits for settle().
    window->tap(GetParam().point);
    EXPECT_EQ(panel()->isShowing(), !GetParam().closes);
    settle();
    EXPECT_EQ(panelOnWindow(), !GetParam().closes);
    // No tap on the backdrop or the strip shares anything.
    EXPECT_TRUE(platform::ShareClient::shared().calls().empty()) << "nothing was shared";
}

// The application frame is 647 high, so everything above y = 532 closes; the strip starts at 552.
INSTANTIATE_TEST_SUITE_P(SharePanel, PanelTap,
                         ::testing::Values(TapCase{"top of the page", {187, 100}, true},
                                           TapCase{"just above the allowance", {187, 531}, true},
                                           TapCase{"the 20 points above the strip", {187, 540}, false},
                                           TapCase{"the strip beside the buttons", {5, 600}, false},
                                           TapCase{"the strip under the buttons", {187, 660}, false}));

TEST_F(SharePanel, TheBackdropTakesTapsOnlyOnceTheStripIsIn) {
    mount();
    ShareView::shareTitle(kTitle, kContent, kPicture, kLink, screen);
    // 0.2 of a second into the slide-in, before settle(), a tap on the backdrop leaves the panel
    // showing.
    platform::RunLoop::main().advance(platform::Duration(0.2));
    window->tap({187, 100});
    EXPECT_TRUE(panel()->isShowing());
    settle();
    window->tap({187, 100});
    settle();
    EXPECT_FALSE(panelOnWindow());
}

TEST_F(SharePanel, AShowDuringTheSlideOutKeepsTheNewPanel) {
    mount();
    showWebPageShare();
    window->tap({187, 100}); // the slide-out begins
    platform::RunLoop::main().advance(platform::Duration(0.1));
    showWebPageShare("第二次", "又一次分享的内容"); // shown again before it ended
    settle();
    ASSERT_TRUE(panelOnWindow());
    // The new strip sits fully in, at 667 − 115 = 552, across the 375-point width.
    EXPECT_EQ(onWindow(*panel()->bottomView()), (Rect{0, 552, 375, 115}));
    EXPECT_EQ(panel()->bottomView()->superview(), panel());
    press("QQ");
    // The QQ button shares the second show's title, not the first.
    EXPECT_EQ(platform::ShareClient::shared().channelData("qq").title, "第二次");
}

TEST_F(SharePanel, EntryPointsWithNothingToShareShowNothing) {
    mount();
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"a link-only share without a link", [&] { ShareView::shareUrl("", screen); }},
        {"a picture share without a picture", [&] { ShareView::shareImage(nullptr, "文字", screen); }},
        {"an invitation with neither picture nor code",
         [&] { ShareView::shareQrCodeImage(nullptr, "", "http://a/b", screen); }},
    };
    // None of the three entry points shows a panel. The final link share shows that the panel can
    // still appear in this state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_FALSE(panelOnWindow());
    }
    ShareView::shareUrl("http://a/b", screen);
    EXPECT_TRUE(panelOnWindow());
}

// ---- what each channel gets ----

struct ChannelCase {
    const char* button;
    const char* channel;
    std::string title; // as the channel is set up with it
};

class PanelChannel : public SharePanel, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(PanelChannel, AWebPageShareReachesTheChannelWithoutTheToken) {
    const auto& c = GetParam();
    mount();
    showWebPageShare();
    // The backdrop's tap recogniser covers the whole panel, buttons included; they still get
    // their taps.
    ASSERT_EQ(panel()->gestureRecognizers().size(), 1u);
    press(c.button);
    // The panel starts leaving before the channel's own screen shows.
    EXPECT_FALSE(panel()->isShowing());
    // The strip's top is already at 667, the bottom edge of the screen.
    EXPECT_EQ(onWindow(*panel()->bottomView()).y, 667);
    EXPECT_EQ(panel()->shareSNSType(), c.channel);

    const auto& share = platform::ShareClient::shared();
    EXPECT_EQ(share.channelData(c.channel).title, c.title);
    EXPECT_EQ(share.channelData(c.channel).url, kLinkShared);
    // A web-page share sets no message type, unlike the helper's kind 1.
    EXPECT_FALSE(share.channelData(c.channel).messageType.has_value());
    // The post carries the text, the 120 by 120 logo, and the picture address with its token
    // removed.
    EXPECT_EQ(lastCall("postSNS"), (Json{{"call", "postSNS"},
                                         {"channel", c.channel},
                                         {"content", kContent},
                                         {"image", {{"width", 120}, {"height", 120}}}, // the app logo
                                         {"resourceUrl", kPictureShared}}));
    EXPECT_FALSE(shows(ShareHelper::kSuccessText));
    platform::RunLoop::main().runUntilIdle();
    // The tip appears only after the run loop delivers the service's answer.
    EXPECT_TRUE(shows(ShareHelper::kSuccessText));
    settle();
    EXPECT_FALSE(panelOnWindow());
    // No log line holds the token.
    for (const auto& line : sharesLog())
        EXPECT_EQ(line.dump().find("T0K"), std::string::npos) << line.dump();
}

// Moments gets kContent as its title because that text is longer than kTitle.
INSTANTIATE_TEST_SUITE_P(SharePanel, PanelChannel,
                         ::testing::Values(ChannelCase{"QQ", "qq", kTitle},
                                           ChannelCase{"微信好友", "wxsession", kTitle},
                                           // Moments: the longer text takes the title's place.
                                           ChannelCase{"朋友圈", "wxtimeline", kContent}));

TEST_F(SharePanel, MomentsTakeTheTextAsTitleOnlyWhenItIsLonger) {
    struct Case {
        const char* title;
        const char* content;
        const char* shared;
    };
    // Moments takes the longer of the two, and a tie keeps the title. An empty title stays empty
    // even when there is text, and an empty text keeps the title.
    const Case cases[] = {
        {"标题", "十个字的分享内容啊啊", "十个字的分享内容啊啊"},
        {"一个比内容长的标题", "短内容", "一个比内容长的标题"},
        {"同样长", "同样长", "同样长"},
        {"", "没有标题的内容", ""},
        {"只有标题", "", "只有标题"},
    };
    mount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        showWebPageShare(c.title, c.content);
        press("朋友圈");
        EXPECT_EQ(platform::ShareClient::shared().channelData("wxtimeline").title, c.shared);
        letTipGo();
    }
}

TEST_F(SharePanel, TheSuccessTipShowsOnlyForStatus200) {
    struct Case {
        int status;
        bool tip;
    };
    const Case cases[] = {{200, true},
                          {platform::ShareClient::statusCancel, false},
                          {platform::ShareClient::statusFailure, false},
                          {302, false},
                          {0, false}};
    mount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        platform::ShareClient::shared().scriptNextStatus(c.status);
        showWebPageShare();
        press("QQ");
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(shows(ShareHelper::kSuccessText), c.tip);
        // Clears the tip; settle() then lets the panel leave before the next show.
        ZIZAlertView::reset();
        settle();
    }
}

// ---- text messages ----

TEST_F(SharePanel, ATextMessageOpensTheComposerWithTheTextAndTheLink) {
    mount();
    platform::MessageComposeViewController::scriptNextResult(platform::MessageComposeResult::sent);
    showWebPageShare();
    press("短信");
    auto sms = composer();
    ASSERT_TRUE(sms);
    // The composer body is the text, a blank, and the link without its token.
    EXPECT_EQ(sms->body(), kContent + " " + kLinkShared);
    EXPECT_TRUE(sms->recipients().empty());
    EXPECT_EQ(sms->navigationBarTintColor(), ShareHelper::kComposerTint);
    EXPECT_EQ(lastCall("postSNS"), nullptr);
    settle(); // it appears and is sent
    // Even when sent, a text message shows no success tip.
    settle(); // and is dismissed, with no message
    EXPECT_EQ(composer(), nullptr);
    EXPECT_FALSE(shows(ShareHelper::kSuccessText));
    // The composer's record holds one entry, whose result is "sent".
    ASSERT_EQ(platform::MessageComposeViewController::composed().size(), 1u);
    EXPECT_EQ(platform::MessageComposeViewController::composed()[0]["result"], "sent");
}

TEST_F(SharePanel, TheRecipientOfAShortShareIsUsedOnce) {
    mount();
    // Each row: how the panel is opened, what happens to it, the recipients the composer gets.
    struct Step {
        const char* what;
        bool shortShare;
        bool pressSMS; // else the panel is closed by a tap on the backdrop
        std::vector<std::string> recipients;
    };
    // Closing a short share without sharing also drops its number, so the web-page share in the
    // last step has no recipient.
    const Step steps[] = {
        {"a short share sends to the given number", true, true, {"13800138000"}},
        {"the next web-page share has no recipient", false, true, {}},
        {"a short share closed without sharing", true, false, {}},
        // Its number must not reach this unrelated message.
        {"a web-page share after it", false, true, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Each composer is scripted to cancel, so it leaves after two settle() calls.
        platform::MessageComposeViewController::scriptNextResult(platform::MessageComposeResult::cancelled);
        if (step.shortShare)
            ShareView::shareShortItemWithTitle(kTitle, kContent, kPicture, kLink, "13800138000", screen);
        else
            ShareView::shareTitle(kTitle, kContent, kPicture, kLink, screen);
        settle();
        if (!step.pressSMS) {
            window->tap({187, 100});
            settle();
            continue;
        }
        press("短信");
        auto sms = composer();
        ASSERT_TRUE(sms);
        EXPECT_EQ(sms->recipients(), step.recipients);
        // The stored recipient is already empty once the composer opens.
        EXPECT_TRUE(ShareHelper::instanceSingleton().additionalContent().empty());
        settle();
        settle();
        EXPECT_EQ(composer(), nullptr);
    }
}

// ---- the other kinds reach their own operations ----

TEST_F(SharePanel, EachKindHandsItsContentToItsOwnOperation) {
    mount();
    auto picture = platform::Image::withColor(platform::Color{1, 0, 0, 1}, {30, 20});
    struct Case {
        const char* what;
        std::function<void()> show;
        Json post; // what the QQ button posts
        std::string title, url;
    };
    const std::string site = "www.vuvar.example";
    // Kind 0 sends the product's slogan and logo with its title and the link. Kind 1 sends the
    // picture with an empty title and the site. Kind 2 sends the feature text and the picture with
    // the invitation title. Kind 5 sends the given title and text. Every token-bearing link
    // arrives without its token.
    const Case cases[] = {
        {"kind 0: the product's own texts and logo with the link",
         [&] { ShareView::shareUrl(kLink, screen); },
         {{"content", ShareHelper::kProductSlogan},
          {"image", {{"width", 120}, {"height", 120}}},
          {"resourceUrl", ""}},
         ShareHelper::kProductTitle,
         kLinkShared},
        {"kind 1: a picture, linking to the company's site",
         [&] { ShareView::shareImage(picture, "图片说明", screen); },
         {{"content", "图片说明"}, {"image", {{"width", 30}, {"height", 20}}}, {"resourceUrl", ""}},
         "",
         site},
        {"kind 2: an invitation",
         [&] { ShareView::shareQrCodeImage(picture, "A1B2", kLink, screen); },
         {{"content", ShareHelper::kFeatureText},
          {"image", {{"width", 30}, {"height", 20}}},
          {"resourceUrl", ""}},
         ShareHelper::kInviteTitle,
         kLinkShared},
        {"kind 5: a local picture with a link",
         [&] { ShareView::shareImageAndUrl(picture, "标题", "内容", kLink, screen); },
         {{"content", "内容"}, {"image", {{"width", 30}, {"height", 20}}}, {"resourceUrl", ""}},
         "标题",
         kLinkShared},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        settle();
        press("QQ");
        // Adds the call and channel that every case shares, so the cases list only what differs.
        Json expected = c.post;
        expected["call"] = "postSNS";
        expected["channel"] = "qq";
        EXPECT_EQ(lastCall("postSNS"), expected);
        EXPECT_EQ(platform::ShareClient::shared().channelData("qq").title, c.title);
        EXPECT_EQ(platform::ShareClient::shared().channelData("qq").url, c.url);
        letTipGo();
    }
}

} // namespace
