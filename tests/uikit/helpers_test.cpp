// The view, label, button and picture helpers: call links, text fitting with real measurement,
// the button looks, picture scaling and sizing, rows of equal views, the empty-data view, and
// web pictures with placeholders.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"
#include "platform/services/PictureCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/BigPicture.h"
#include "tests/support/DevServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tests/support/app/AppState.h"
#include "tests/support/app/AppWindowTest.h"
#include "uikit/EmptView.h"
#include "uikit/KZQLabel.h"
#include "uikit/KzqUI.h"
#include "uikit/NSStringCommon.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIImageCommon.h"
#include "uikit/UIImageViewCommon.h"
#include "uikit/UILabelCommon.h"
#include "uikit/UIViewCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using namespace vuvar;

namespace {

class HelpersTest : public support::AppWindowTest {};

// Compares channels within 0.01, which absorbs the rounding of hex or stored colours.
bool near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.01 && std::abs(a.g - b.g) < 0.01 && std::abs(a.b - b.b) < 0.01 &&
           std::abs(a.a - b.a) < 0.01;
}

// callTelphone keeps the digits, and a plus only when it comes first after spaces. The plus is
// written as %2B, and the result is opened as a telprompt link. So "1+2" loses its inner plus,
// "javascript:alert(1)" leaves "1", and text with no digit opens nothing.
TEST_F(HelpersTest, OnlyTheDigitsOfANumberAndALeadingPlusMakeACallLink) {
    const struct {
        const char* number;
        const char* url; // nullptr: nothing is opened
    } cases[] = {
        {"13812345678", "telprompt://13812345678"},
        {"138 1234-5678", "telprompt://13812345678"},
        {"+86 138 1234 5678", "telprompt://%2B8613812345678"},
        {"  +8610", "telprompt://%2B8610"},
        {"1+2", "telprompt://12"},
        {"010-8888;ext=12&x", "telprompt://010888812"},
        {"javascript:alert(1)", "telprompt://1"},
        {"物业前台", nullptr},
        {"+", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        Application::shared().reset();
        KzqUI::callTelphone(c.number);
        const auto& asked = Application::shared().requestedURLs();
        if (c.url) {
            ASSERT_EQ(asked.size(), 1u) << c.number;
            EXPECT_EQ(asked.front(), c.url) << c.number;
        } else {
            EXPECT_TRUE(asked.empty()) << c.number;
        }
    }
}

// setLongString sets the height to the text measured at the given width, capped by maxHeight only
// when that is positive and smaller. The origin and the 300 width stay, and numberOfLines becomes
// 0 so that no line is cut.
TEST_F(HelpersTest, ALongTextSetsTheLabelsHeightCappedByAPositiveMaximum) {
    const std::string text =
        "物业管家会在二十四小时内联系您，请保持电话畅通。如有紧急情况，请直接拨打物业前台的电话。";
    const Font font = Font::system(15);
    const double width = 120;
    const double measured = NSStringCommon::getSizeWithFont(text, font, {width, 1e9}).height;
    // More than four lines keeps measured - 40 a positive cap, so the first case tests the cap and
    // not the fallback.
    ASSERT_GT(measured, 4 * TextLayout::lineHeight(font)) << "the text wraps into several lines";

    const struct {
        double maxHeight;
        double height;
    } cases[] = {
        {measured - 40, measured - 40},
        {0, measured},
        {-5, measured},
        {measured + 50, measured},
        {std::numeric_limits<double>::max(), measured},
    };
    for (const auto& c : cases) {
        auto label = Label::create(Rect{10, 20, 300, 10});
        label->setFont(font);
        UILabelCommon::setLongString(*label, text, width, c.maxHeight);
        EXPECT_EQ(label->frame(), (Rect{10, 20, 300, c.height})) << c.maxHeight;
        EXPECT_EQ(label->numberOfLines(), 0);
        EXPECT_EQ(label->text(), text);
    }

    auto fit = Label::create(Rect{10, 20, 300, 10});
    fit->setFont(font);
    UILabelCommon::setLongString_withFitWidth(*fit, text, width);
    EXPECT_EQ(fit->frame().height, measured);

    auto variable = Label::create(Rect{10, 20, 300, 10});
    variable->setFont(font);
    // The variable-width form also narrows the frame to its widest line, at most 120 and, since
    // the lines fill it, more than 120 less two 15-point characters.
    UILabelCommon::setLongString_withVariableWidth(*variable, text, width);
    EXPECT_EQ(variable->frame().origin(), (Point{10, 20}));
    EXPECT_EQ(variable->frame().height, measured);
    EXPECT_LE(variable->frame().width, width);
    EXPECT_GT(variable->frame().width, width - 2 * font.size) << "the lines fill the width";

    // getLabelHeight agrees with the measure to a point; a single line gives the line height
    // rounded up.
    EXPECT_NEAR(KZQLabel::getLabelHeight(width, font, text), measured, 1);
    EXPECT_NEAR(KZQLabel::getLabelHeight(width, font, "一行"), std::ceil(TextLayout::lineHeight(font)), 1);
}

// The navigation title is an 80 by 30 centred bold-17 label. labelWithText with no colour leaves
// the frame empty, the text black and the background clear. Each KZQLabel preset fixes a hex
// colour and a system font size, compared with near because hex values are stored as fractions.
TEST_F(HelpersTest, LabelFactoriesSetTheirLook) {
    auto title = UILabelCommon::navigationTitleLabelWithTitle("报事报修");
    EXPECT_EQ(title->frame(), (Rect{0, 0, 80, 30}));
    EXPECT_EQ(title->font(), Font::boldSystem(17));
    EXPECT_EQ(title->textColor(), Color::fromRGB255(38, 38, 38));
    EXPECT_EQ(title->textAlignment(), TextAlignment::center);

    auto plain = UILabelCommon::labelWithText("无颜色", std::nullopt, Font::system(12), TextAlignment::right);
    EXPECT_EQ(plain->frame(), Rect{});
    EXPECT_EQ(plain->textColor(), Color::black());
    EXPECT_EQ(plain->backgroundColor(), Color::clear());

    const struct {
        std::shared_ptr<KZQLabel> label;
        Color color;
        Font font;
    } presets[] = {
        {KZQLabel::createForTitlePrincipal(), Color::fromHex(0x333333), Font::system(15)},
        {KZQLabel::createForContentDuplicateBlack(), Color::fromHex(0x666666), Font::system(14)},
        {KZQLabel::createForContentDuplicate(), Color::fromHex(0x999999), Font::system(14)},
        {KZQLabel::createForTips(), Color::fromHex(0xFF644E), Font::system(12)},
        {KZQLabel::createForProtrude(), Color::fromHex(0xFF644E), Font::system(15)},
    };
    for (const auto& p : presets) {
        EXPECT_TRUE(near(p.label->textColor(), p.color));
        EXPECT_EQ(p.label->font(), p.font);
        EXPECT_EQ(p.label->backgroundColor(), Color::clear());
    }
}

// On a 320-point screen each look spans 304 points from x 8; the filled look is given only its y,
// 100. Each look sets a background picture per state, a corner radius and a border, and a tap must
// run its action once.
TEST_F(HelpersTest, TheThreeButtonLooksHaveTheirColoursPicturesAndBorders) {
    Screen::main().setSize({320, 568});
    int taps = 0;
    const struct {
        const char* look;
        std::shared_ptr<Button> button;
        Color title, highlightedTitle;
        std::optional<Color> ground, highlightedGround, disabledGround; // none: no picture for the state
        double cornerRadius, borderWidth;
        Color border;
    } cases[] = {
        {"filled", UIButtonCommon::buttonFillGroundWithTitle("提交", 100, [&] { ++taps; }), Color::white(),
         Color::white(), UIColorCommon::colorForDefaultColor(),
         UIColorCommon::colorForDefaultHighlightedColor(), UIColorCommon::colorForDefaultDisabledColor(), 3,
         0.1, Color::clear()},
        {"translucent",
         UIButtonCommon::buttonLucencyGroundWithTitle_fontSize_frame("提交", 18, {8, 100, 304, 40},
                                                                     [&] { ++taps; }),
         Color::white(), Color::white().withAlpha(0.5), Color::black().withAlpha(0.5),
         Color::black().withAlpha(0.7), Color::black().withAlpha(0.9), 20, 1.5,
         Color::fromRGB255(63, 159, 21)},
        {"bordered",
         UIButtonCommon::buttonBorderWithTitle_fontSize_frame("提交", 18, {8, 100, 304, 40}, [&] { ++taps; }),
         UIColorCommon::colorForDefaultColor(), Color::white(), Color::clear(),
         UIColorCommon::colorForDefaultHighlightedColor(), std::nullopt, 3, 1.5,
         UIColorCommon::colorForDefaultColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look);
        const auto& b = c.button;
        EXPECT_EQ(b->frame(), (Rect{8, 100, 304, 40})) << "a 320-point screen leaves 304 points";
        EXPECT_EQ(b->buttonType(), ButtonType::custom);
        EXPECT_EQ(b->titleForState(ControlStateNormal), "提交");
        EXPECT_EQ(b->titleLabel()->font(), Font::system(18));
        EXPECT_TRUE(near(b->titleColorForState(ControlStateNormal), c.title));
        EXPECT_TRUE(near(b->titleColorForState(ControlStateHighlighted), c.highlightedTitle));
        // Each listed state must have a 304 by 40 picture of its colour. The bordered look's
        // disabled state has no colour, so it returns the normal state's picture.
        const std::pair<unsigned, std::optional<Color>> grounds[] = {
            {ControlStateNormal, c.ground},
            {ControlStateHighlighted, c.highlightedGround},
            {ControlStateDisabled, c.disabledGround},
        };
        for (const auto& [state, colour] : grounds) {
            auto picture = b->backgroundImageForState(state);
            if (!colour) {
                EXPECT_EQ(picture, b->backgroundImageForState(ControlStateNormal)) << "falls back to normal";
                continue;
            }
            ASSERT_TRUE(picture) << state;
            EXPECT_EQ(picture->size(), (Size{304, 40}));
            EXPECT_TRUE(near(picture->pixel(150, 20), *colour)) << state;
        }
        EXPECT_TRUE(b->clipsToBounds());
        EXPECT_EQ(b->layer().cornerRadius(), c.cornerRadius);
        EXPECT_EQ(b->layer().borderWidth(), c.borderWidth);
        EXPECT_TRUE(near(b->layer().borderColor(), c.border));

        // The button joins the window only for the tap and leaves it afterwards, so the next
        // look's button, with the same frame, is the one hit.
        window->addSubview(b);
        const int before = taps;
        EXPECT_TRUE(window->tapView(b));
        EXPECT_EQ(taps, before + 1) << "touch-up inside runs the action";
        b->removeFromSuperview();
    }
}

// These factories set only what they receive: a null action adds no touch-up-inside handler, and
// the frame-and-pictures form leaves the title empty and the foreground image unset. The title
// form gives the highlighted title the normal colour at half alpha.
TEST_F(HelpersTest, GeneralFactoriesSetOnlyWhatTheyAreGiven) {
    auto image = UIImageCommon::imageWithColor(Color::white(), {0, 0, 10, 10});
    auto pressed = UIImageCommon::imageWithColor(Color::black(), {0, 0, 10, 10});

    auto pictured =
        UIButtonCommon::buttonWithFrame_title_titleColor_hTitleColor_font_image_highlightImage_action(
            {0, 0, 100, 40}, "扫码", Color::black(), Color::white(), Font::system(13), image, pressed,
            nullptr);
    EXPECT_EQ(pictured->imageForState(ControlStateNormal), image);
    EXPECT_EQ(pictured->imageForState(ControlStateHighlighted), pressed);
    EXPECT_EQ(pictured->titleLabel()->font(), Font::system(13));
    EXPECT_FALSE(pictured->hasActionsForEvents(ControlEventTouchUpInside));

    auto grounded = UIButtonCommon::buttonWithFrame({0, 0, 40, 40}, image, pressed, [] {});
    EXPECT_EQ(grounded->backgroundImageForState(ControlStateNormal), image);
    EXPECT_EQ(grounded->backgroundImageForState(ControlStateHighlighted), pressed);
    EXPECT_EQ(grounded->titleForState(ControlStateNormal), "");
    EXPECT_EQ(grounded->imageForState(ControlStateNormal), nullptr);
    EXPECT_TRUE(grounded->hasActionsForEvents(ControlEventTouchUpInside));

    auto fading = UIButtonCommon::buttonWithFrame({0, 0, 100, 40}, "取消", Color::fromHex(0x35ABE8),
                                                  Font::system(15), nullptr, nullptr);
    EXPECT_TRUE(near(fading->titleColorForState(ControlStateHighlighted), Color::fromHex(0x35ABE8, 0.5)));
}

// The insets swap title and arrow: the title's left inset is minus twice the arrow's width, and
// the arrow's right inset is minus twice the measured title width, after a 4-point left inset.
// After layout the arrow starts about 2 points past the title.
TEST_F(HelpersTest, APictureGoesToTheRightOfTheTitle) {
    auto button = KzqUI::loadButtonNav("全部小区", nullptr);
    auto arrow = Image::named("joined_arrow_open");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(button->frame(), (Rect{0, 0, 80, 30}));
    EXPECT_EQ(button->imageForState(ControlStateSelected), Image::named("joined_arrow_back"));
    // The width the inset is computed from: bold 17 in a 150 by 30 box.
    const double titleWidth = NSStringCommon::getWidthWithFont("全部小区", Font::boldSystem(17), {150, 30});
    EXPECT_EQ(button->titleEdgeInsets(), (EdgeInsets{0, -2 * arrow->size().width, 0, 0}));
    EXPECT_EQ(button->imageEdgeInsets(), (EdgeInsets{0, 4, 0, -2 * titleWidth}));

    window->addSubview(button);
    window->layoutIfNeeded();
    const Rect title = button->titleLabel()->frame(), image = button->imageView()->frame();
    EXPECT_GE(image.minX(), title.maxX()) << "the picture follows the title";
    EXPECT_NEAR(image.minX() - title.maxX(), 2, 1);
}

// scaledToSize uses the larger target-to-source ratio, so the result covers the target, and it
// never goes above 1. For 400 by 200 to 100 by 100, max(0.25, 0.5) = 0.5 gives 200 by 100; to 100
// by 20 it uses 0.25, giving 100 by 50. A larger target gives a new picture of the same size. The
// picture itself comes back for an equal, zero or negative target, a zero-width picture, or a
// target that would leave 0.4 by 0.2.
TEST_F(HelpersTest, PicturesAreScaledDownToCoverATargetAndNeverUp) {
    auto wide = Image::create(400, 200);
    auto flat = Image::create(0, 50);
    const struct {
        std::shared_ptr<Image> picture;
        Size target;
        Size result;
        bool same; // the picture itself comes back
    } cases[] = {
        {wide, {100, 100}, {200, 100}, false}, {wide, {100, 20}, {100, 50}, false},
        {wide, {800, 800}, {400, 200}, false}, {wide, {400, 200}, {400, 200}, true},
        {wide, {0, 100}, {400, 200}, true},    {wide, {-10, -10}, {400, 200}, true},
        {flat, {10, 10}, {0, 50}, true},       {wide, {0.4, 0.1}, {400, 200}, true}, // nothing left to draw
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.width << " x " << c.target.height);
        auto scaled = UIImageCommon::scaledToSize(c.picture, c.target);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->size(), c.result);
        EXPECT_EQ(scaled == c.picture, c.same);
    }
    // With the flag, 50 by 50 gives 200 by 100, not the 100 by 50 the ratio rule above gives.
    EXPECT_EQ(UIImageCommon::scaledToSize(wide, {50, 50}, true)->size(), (Size{200, 100}));
    // No picture in gives none out; a colour picture with zero width or a width of 1e12 is also
    // none.
    EXPECT_EQ(UIImageCommon::scaledToSize(nullptr, {50, 50}), nullptr);
    EXPECT_EQ(UIImageCommon::imageWithColor(Color::black(), {0, 0, 0, 10}), nullptr);
    EXPECT_EQ(UIImageCommon::imageWithColor(Color::black(), {0, 0, 1e12, 10}), nullptr) << "too large";
}

// sizeWithImageSize fits the picture into the box keeping its shape without enlarging it, then
// raises the width to a third of the box's when it is less, leaving the height. So 50 by 600 in
// 300 by 300 becomes 25 by 300 and then 100 wide, and 10 by 10 becomes 100 by 10. A negative box
// gives zero, and an empty picture in 90 by 90 gets width 30.
TEST_F(HelpersTest, APictureIsSizedIntoABoxAndNeverNarrowerThanAThird) {
    const struct {
        Size picture, box, result;
    } cases[] = {
        {{1000, 500}, {200, 300}, {200, 100}}, {{50, 600}, {300, 300}, {100, 300}},
        {{100, 100}, {200, 200}, {100, 100}},  {{10, 10}, {300, 300}, {100, 10}},
        {{100, 100}, {-50, 200}, {0, 0}},      {{0, 0}, {90, 90}, {30, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KzqUI::sizeWithImageSize(c.picture, c.box), c.result)
            << c.picture.width << "x" << c.picture.height << " in " << c.box.width << "x" << c.box.height;
}

// Each setter changes one part of the frame and keeps the rest. The screen frames and the
// half-point line take the fixture screen's 375-point width.
TEST_F(HelpersTest, FrameSettersAndScreenFrames) {
    auto view = View::create(Rect{1, 2, 3, 4});
    UIViewCommon::setX(*view, 10);
    UIViewCommon::setY(*view, 20);
    UIViewCommon::setWidth(*view, 30);
    UIViewCommon::setHeight(*view, 40);
    EXPECT_EQ(view->frame(), (Rect{10, 20, 30, 40}));
    UIViewCommon::setSize(*view, {5, 6});
    EXPECT_EQ(view->frame(), (Rect{10, 20, 5, 6}));
    EXPECT_EQ(UIViewCommon::frameWithOutNavTab(), (Rect{0, 0, 375, 554}));
    EXPECT_EQ(UIViewCommon::frameWithOutNav(), (Rect{0, 0, 375, 603}));
    EXPECT_EQ(UIViewCommon::lineViewWithPointYY(44)->frame(), (Rect{0, 44, 375, 0.5}));
}

// The search climbs from the view's superview to the first view a controller owns. A controller's
// own view, or a view outside any hierarchy, finds none here.
TEST_F(HelpersTest, AViewFindsTheScreenItIsIn) {
    auto screen = ViewController::create();
    auto inner = View::create();
    auto deeper = View::create();
    screen->view()->addSubview(inner);
    inner->addSubview(deeper);
    EXPECT_EQ(UIViewCommon::findViewController(*deeper), screen);
    EXPECT_EQ(UIViewCommon::findViewController(*inner), screen);
    EXPECT_EQ(UIViewCommon::findViewController(*screen->view()), nullptr)
        << "the search starts at the superview";
    EXPECT_EQ(UIViewCommon::findViewController(*View::create()), nullptr);
}

// Row views share the width left after margins and gaps: (300 - 2 * 10 - 2 * 5) / 3 = 90, at x 10,
// 105 and 200, each full height. The column works the same downward: (130 - 2 * 10 - 10) / 2 = 50,
// at y 10 and 70. A single view spans 300 - 40 = 260, and an empty list is accepted.
TEST_F(HelpersTest, EqualViewsShareARowOrAColumn) {
    auto container = View::create({0, 0, 300, 100});
    window->addSubview(container);
    std::vector<std::shared_ptr<View>> views = {View::create(), View::create(), View::create()};
    UIViewCommon::makeEqualWidthViews(views, container, 10, 5);
    container->layoutIfNeeded();
    EXPECT_EQ(views[0]->frame(), (Rect{10, 0, 90, 100}));
    EXPECT_EQ(views[1]->frame(), (Rect{105, 0, 90, 100}));
    EXPECT_EQ(views[2]->frame(), (Rect{200, 0, 90, 100}));

    auto column = View::create({0, 0, 50, 130});
    window->addSubview(column);
    std::vector<std::shared_ptr<View>> rows = {View::create(), View::create()};
    UIViewCommon::makeEqualHeightViews(rows, column, 10, 10);
    column->layoutIfNeeded();
    EXPECT_EQ(rows[0]->frame(), (Rect{0, 10, 50, 50}));
    EXPECT_EQ(rows[1]->frame(), (Rect{0, 70, 50, 50}));

    auto single = View::create();
    UIViewCommon::makeEqualWidthViews({single}, container, 20, 5);
    container->layoutIfNeeded();
    EXPECT_EQ(single->frame(), (Rect{20, 0, 260, 100}));
    UIViewCommon::makeEqualWidthViews({}, container, 20, 5);
}

// A second show returns the same empty-data view, leaves its frame and brings it in front of the
// cover, so there are two subviews, not three. removeEmptyView takes it out, and the full-size
// form fills the bounds after layout.
TEST_F(HelpersTest, AViewKeepsOneEmptyDataView) {
    auto list = View::create({0, 0, 375, 500});
    window->addSubview(list);
    auto first = UIViewCommon::showEmptyViewWithFrame(*list, {0, 50, 375, 400});
    auto cover = View::create({0, 0, 375, 500});
    list->addSubview(cover);
    auto second = UIViewCommon::showEmptyViewWithFrame(*list, {0, 0, 100, 100});
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->frame(), (Rect{0, 50, 375, 400})) << "not moved";
    EXPECT_EQ(list->subviews().back(), first) << "brought to the front";
    EXPECT_EQ(list->subviews().size(), 2u);
    EXPECT_TRUE(window->findViewWithText(EmptView::kText));

    UIViewCommon::removeEmptyView(*list);
    EXPECT_EQ(list->subviews().size(), 1u);
    EXPECT_FALSE(window->findViewWithText(EmptView::kText));

    auto full = UIViewCommon::showEmptyViewWithFullViewSize(*list);
    list->layoutIfNeeded();
    EXPECT_EQ(full->frame(), (Rect{0, 0, 375, 500}));
    EXPECT_TRUE(window->findViewWithText(EmptView::kText));
}

// Web pictures through the picture cache, from the stand-in server on loopback.
TEST_F(HelpersTest, AWebPictureReplacesItsPlaceholderWhenItArrives) {
    // A temporary home and an emptied cache, so no picture kept by earlier tests answers.
    support::TempHome home;
    PictureCache::shared().reset();
    auto server = support::DevServer::start();
    const std::string url = server->baseUrl() + "/pictures/start_advert.png";

    auto view = ImageView::create(Rect{0, 0, 100, 60});
    // What the completions heard: kept by them, so that one that comes late writes into nothing
    // the test has let go.
    struct Heard {
        std::vector<ImageCacheType> kinds;
        std::string error;
        std::shared_ptr<platform::Image> image;
    };
    auto heard = std::make_shared<Heard>();
    // Records the picture, error text and cache type it is told; the fourth argument is ignored.
    auto hear = [heard](auto image, const std::string& e, ImageCacheType kind, auto) {
        heard->image = image;
        heard->error = e;
        heard->kinds.push_back(kind);
    };
    auto placeholder = UIImageCommon::imageForPlaceholder();
    ASSERT_TRUE(placeholder);
    UIImageViewCommon::loadImageWithUrl(*view, url, placeholder, hear);
    EXPECT_EQ(view->image(), placeholder) << "the placeholder shows at once";
    // Nothing is kept yet, so the completion comes after a download, on a later turn of the loop.
    ASSERT_TRUE(support::waitUntilOrIdle([&] { return !heard->kinds.empty(); }, "the picture's completion"));
    EXPECT_TRUE(heard->image);
    EXPECT_EQ(heard->error, "");
    EXPECT_EQ(heard->kinds.front(), ImageCacheType::none) << "downloaded";
    ASSERT_TRUE(view->image());
    EXPECT_NE(view->image(), placeholder);

    // A later load on the same view wins over an earlier one still under way.
    auto small = ImageView::create(Rect{0, 0, 100, 60});
    // While loading, this form shows the small transparent placeholder centred on a grey ground.
    UIImageViewCommon::loadImageRectangleSmallPlaceHolderWithUrl(*small,
                                                                 server->baseUrl() + "/pictures/avatar.png");
    EXPECT_EQ(small->image(), UIImageCommon::imageForPlaceholderSmallTransparent());
    EXPECT_EQ(small->contentMode(), ContentMode::center);
    // An empty address on the same view replaces the avatar load. Once nothing is in flight and
    // the loop is idle, the view shows the ordinary placeholder, not the avatar, and the grey
    // ground stays.
    UIImageViewCommon::loadImageWithUrl(*small, "");
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(
        support::waitUntilOrIdle([] { return PictureCache::shared().loadsInFlight() == 0; }, "the avatar"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(small->image(), UIImageCommon::imageForPlaceholder())
        << "the empty address keeps its placeholder";
    EXPECT_EQ(small->backgroundColor(), Color::fromRGB255(237, 237, 237));

    // A picture kept in memory shows within the call, with no turn of the loop: the placeholder never
    // shows, and an earlier load still under way on that view loses to it.
    struct Case {
        const char* name;
        const char* earlier; // a picture not in memory, loading on the view before
        std::function<void(ImageView&)> load;
        ContentMode mode;
    };
    // Each case starts an uncached load, then loads url, which is already in memory. The kept
    // picture must show at once and stay after the earlier load ends: scaled to fill in the plain
    // form, aspect-filled in the small-placeholder form.
    const Case cases[] = {
        {"with a placeholder", "detail_sky.png",
         [&](ImageView& v) { UIImageViewCommon::loadImageWithUrl(v, url, placeholder); },
         ContentMode::scaleToFill},
        {"with the small placeholder", "detail_sun.png",
         [&](ImageView& v) { UIImageViewCommon::loadImageRectangleSmallPlaceHolderWithUrl(v, url); },
         ContentMode::scaleAspectFill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto again = ImageView::create(Rect{0, 0, 100, 60});
        const std::string earlier = server->baseUrl() + "/pictures/" + c.earlier;
        // If the earlier picture were already in memory it would also show at once, and the case
        // would prove nothing.
        ASSERT_FALSE(PictureCache::shared().cachedImage(earlier));
        UIImageViewCommon::loadImageWithUrl(*again, earlier);
        c.load(*again);
        EXPECT_EQ(again->image(), view->image()) << "the very picture memory keeps";
        EXPECT_EQ(again->contentMode(), c.mode);
        // The earlier load has finished once its picture is kept; the view must still show the
        // later one.
        ASSERT_TRUE(support::waitUntilOrIdle(
            [&] { return PictureCache::shared().cachedImage(earlier) != nullptr; }, c.earlier));
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(again->image(), view->image()) << "the earlier load lost";
    }

    // Kept smaller than a larger view shows it: the kept picture shows at once, and the picture
    // decoded for the larger view takes its place when it comes.
    const std::string roof = server->baseUrl() + "/pictures/detail_roof.png";
    // The 10 by 10 view loads the roof first, so memory holds a picture decoded small.
    auto thumb = ImageView::create(Rect{0, 0, 10, 10});
    UIImageViewCommon::loadImageWithUrl(*thumb, roof, placeholder);
    ASSERT_TRUE(support::waitUntilOrIdle([&] { return thumb->image() != placeholder; }, "the roof"));
    auto large = ImageView::create(Rect{0, 0, 100, 100});
    // The larger view shows that small picture at once; a decode for its own size, with more
    // pixels across, replaces it later.
    UIImageViewCommon::loadImageWithUrl(*large, roof, placeholder);
    EXPECT_EQ(large->image(), thumb->image()) << "the smaller picture meanwhile, not the placeholder";
    ASSERT_TRUE(
        support::waitUntilOrIdle([&] { return large->image() != thumb->image(); }, "the larger roof"));
    EXPECT_GT(large->image()->pixelWidth(), thumb->image()->pixelWidth());

    // With the picture in memory, the completion runs within the call and reports memory.
    heard->kinds.clear();
    UIImageViewCommon::loadImageWithUrl(*view, url, placeholder, hear);
    ASSERT_EQ(heard->kinds.size(), 1u) << "told within the call";
    EXPECT_EQ(heard->kinds.front(), ImageCacheType::memory);
    EXPECT_EQ(view->image(), heard->image);
    PictureCache::shared().reset();
}

// A view made without a frame and filled before its first layout: its picture waits for the layout
// that gives the view its size and is decoded for that size, never for the whole screen.
TEST_F(HelpersTest, APictureLoadedBeforeTheViewsFirstLayoutWaitsForItAndIsDecodedForIt) {
    support::TempHome home;
    PictureCache::shared().reset();
    support::BigPicture big;
    auto& cache = PictureCache::shared();
    const auto placeholder = UIImageCommon::imageForPlaceholder();
    auto row = View::create(Rect{0, 0, 375, 90});
    auto view = ImageView::create();
    row->addSubview(view);

    UIImageViewCommon::loadImageWithUrl(*view, big.url(), placeholder);
    EXPECT_EQ(view->image(), placeholder);
    // The load waits until a layout gives the view a size; a layout that leaves the frame empty
    // still reads nothing.
    EXPECT_EQ(cache.loadsInFlight(), 0u) << "nothing is read before the view has a size";
    row->layoutIfNeeded();
    EXPECT_EQ(cache.loadsInFlight(), 0u) << "a layout that leaves the view without a size";

    // With a frame set, the next layout starts exactly one read, decoded for 85 by 70 and not for
    // the screen.
    view->setFrame({10, 10, 85, 70});
    row->layoutIfNeeded();
    EXPECT_EQ(cache.loadsInFlight(), 1u) << "asked for at the layout";
    EXPECT_TRUE(support::BigPicture::decodedForTheView(*view, placeholder));

    // A load made while another waits for the layout wins over it: an empty address keeps its
    // placeholder, and the waiting picture is never read.
    auto other = ImageView::create();
    row->addSubview(other);
    UIImageViewCommon::loadImageWithUrl(*other, big.url() + "?other", placeholder);
    UIImageViewCommon::loadImageWithUrl(*other, "", placeholder);
    other->setFrame({100, 10, 45, 45});
    row->layoutIfNeeded();
    EXPECT_EQ(cache.loadsInFlight(), 0u);
    EXPECT_EQ(other->image(), placeholder);
    PictureCache::shared().reset();
}

} // namespace
