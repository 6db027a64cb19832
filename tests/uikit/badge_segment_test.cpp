// The count badge of the picture button and the bar item (created, bouncing, capped, shrinking
// away), the segment row (widths, selection by tap, delegate, dragging), the picture-over-title
// button and the underlined label and button.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Device.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "uikit/KZQImageTopButton.h"
#include "uikit/KZQSegmentControl.h"
#include "uikit/TitleImageButton.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UnderLineButton.h"
#include "uikit/UnderLineLabel.h"
#include "uikit/ZIZBarButtonItem.h"

#include "tests/support/app/AppWindowTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace vuvar;

namespace {

// Each test gets the window set up by AppWindowTest; advance steps the main run loop forward by
// the given seconds, which is how these tests let the badge bounce finish and the shrinking badge
// be removed.
class BadgeSegmentTest : public support::AppWindowTest {
  protected:
    void advance(double seconds) { RunLoop::main().advance(Duration(seconds)); }
};

// The two badge carriers behind one face.
struct Carrier {
    // Used only in SCOPED_TRACE, so a failure names the carrier it happened on.
    const char* name;
    // Expected frame origin of a freshly created one-digit badge, in the coordinates of the view
    // returned through make's parent argument.
    Point newBadgeOrigin;
    // Builds the carrier and stores the view the badge is expected to sit in through parent; the
    // carrier itself comes back type-erased as shared_ptr<void>, which also keeps it alive for the
    // test.
    std::function<std::shared_ptr<void>(std::shared_ptr<View>& parent)> make;
    // Casts the raw pointer back to the concrete carrier type, so it must only get the owner built
    // by the same Carrier's make.
    std::function<void(void*, const std::string&)> set;
    // Returns the carrier's current badge label, or null once the badge has been dropped; the same
    // cast rule as set applies.
    std::function<std::shared_ptr<Label>(void*)> badge;
};

std::vector<Carrier> carriers() {
    // One black 20x20 picture is captured by value into both make lambdas.
    auto picture = Image::withColor(Color::black(), {20, 20});
    return {
        {"picture button",
         {15, -4},
         [picture](std::shared_ptr<View>& parent) {
             // For the picture button the badge sits on the button itself, so the button is both
             // the parent and the owner.
             auto b = TitleImageButton::create({100, 100, 40, 40}, "消息", picture);
             parent = b;
             return std::shared_ptr<void>(b);
         },
         [](void* p, const std::string& v) { static_cast<TitleImageButton*>(p)->setBadgeValue(v); },
         [](void* p) { return static_cast<TitleImageButton*>(p)->badge(); }},
        {"bar item",
         {21, -8},
         [picture](std::shared_ptr<View>& parent) {
             // The bar item is not a view, so parent is its custom button, where the badge is
             // expected, while the owner stays the item, whose setBadgeValue and badge are called.
             auto item = ZIZBarButtonItem::create(picture, [] {});
             parent = item->customButton();
             return std::shared_ptr<void>(item);
         },
         [](void* p, const std::string& v) { static_cast<ZIZBarButtonItem*>(p)->setBadgeValue(v); },
         [](void* p) { return static_cast<ZIZBarButtonItem*>(p)->badge(); }},
    };
}

// The same sequence runs for each carrier: create, bounce on change, cap, then removal for both
// "0" and "".
TEST_F(BadgeSegmentTest, BadgeAppearsBouncesOnChangeCapsAndShrinksAway) {
    for (const auto& carrier : carriers()) {
        SCOPED_TRACE(carrier.name);
        std::shared_ptr<View> parent;
        auto owner = carrier.make(parent);
        window->addSubview(parent);
        // Binds the carrier's setter to this owner, so the steps below read as plain value
        // changes.
        auto set = [&](const std::string& v) { carrier.set(owner.get(), v); };
        auto bounces = [](const std::shared_ptr<Label>& badge) {
            // A badge counts as bouncing while its layer still holds an animation under the key
            // "bounceAnimation".
            return badge->layer().animationForKey("bounceAnimation") != nullptr;
        };

        set("5");
        // The first non-empty value creates the badge; creation itself must not bounce, only a
        // later change.
        auto badge = carrier.badge(owner.get());
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->superviewPtr(), parent.get());
        EXPECT_EQ(badge->text(), "5");
        EXPECT_FALSE(bounces(badge));
        EXPECT_EQ(badge->frame().origin(), carrier.newBadgeOrigin);
        EXPECT_DOUBLE_EQ(badge->frame().width, badge->frame().height); // one digit: a circle
        // A corner radius of half the height turns the equal-sided badge into a circle.
        EXPECT_DOUBLE_EQ(badge->layer().cornerRadius(), badge->frame().height / 2);
        EXPECT_TRUE(badge->clipsToBounds());
        EXPECT_FALSE(badge->isUserInteractionEnabled());

        set("6");
        // A new value reuses the same label instead of building a new one.
        EXPECT_EQ(carrier.badge(owner.get()), badge);
        EXPECT_EQ(badge->text(), "6");
        ASSERT_TRUE(bounces(badge));
        EXPECT_EQ(badge->layer().animationForKey("bounceAnimation")->keyPath, "transform.scale");
        EXPECT_EQ(badge->layer().animationForKey("bounceAnimation")->duration, Duration(0.2));
        // The bounce lasts 0.2 s, so 0.3 s is enough for it to end and leave the layer.
        advance(0.3);
        EXPECT_FALSE(bounces(badge));
        set("6");
        // Setting the value it already shows does not bounce.
        EXPECT_FALSE(bounces(badge));

        set("1200");
        // 1200 is over the cap, so the badge shows "999"; three digits make it wider than high.
        EXPECT_EQ(badge->text(), "999");
        EXPECT_GT(badge->frame().width, badge->frame().height); // a pill

        // Both "0" and the empty string count as no badge.
        for (const char* gone : {"0", ""}) {
            SCOPED_TRACE(std::string("value \"") + gone + "\"");
            set("3");
            // A value of "3" first brings a badge back, since the previous pass removed it.
            badge = carrier.badge(owner.get());
            ASSERT_TRUE(badge);
            set(gone);
            // The carrier forgets its badge at once, while the label is scaled to zero and stays
            // in its parent until 0.2 s have passed.
            EXPECT_FALSE(carrier.badge(owner.get()));
            EXPECT_EQ(badge->transform(), AffineTransform::scale(0, 0));
            EXPECT_EQ(badge->superviewPtr(), parent.get()); // still shrinking
            advance(0.2);
            EXPECT_EQ(badge->superviewPtr(), nullptr);
        }
        // Detaches the parent so the next carrier starts in an empty window.
        parent->removeFromSuperview();
    }
}

TEST_F(BadgeSegmentTest, PictureButtonCaptionStandsUnderTheButton) {
    auto button =
        TitleImageButton::create({100, 100, 40, 40}, "消息", Image::withColor(Color::black(), {20, 20}));
    window->addSubview(button);
    window->layoutIfNeeded();
    // The 56-wide caption is centred on the 40-wide button: -8 + 56/2 = 20, the button's middle;
    // its top at 36 overlaps the button's lower 4 points.
    EXPECT_EQ(button->captionLabel()->frame(), (Rect{-8, 36, 56, 16}));
    EXPECT_EQ(button->captionLabel()->font(), Font::system(11));
    EXPECT_EQ(button->captionLabel()->text(), "消息");
}

TEST_F(BadgeSegmentTest, BarItemRunsItsActionAndTitledItemShowsItsTitle) {
    int taps = 0;
    auto item = ZIZBarButtonItem::create(Image::withColor(Color::black(), {20, 20}), "报修", [&] { ++taps; });
    EXPECT_EQ(item->item()->customView(), item->customButton());
    // The item's custom view is its button, 36x36 at the origin until moved.
    EXPECT_EQ(item->customButton()->frame(), (Rect{0, 0, 36, 36}));
    EXPECT_EQ(item->customButton()->titleForState(ControlStateNormal), "报修");
    EXPECT_EQ(item->customButton()->titleLabel()->font(), Font::system(10));
    item->customButton()->setFrame({50, 50, 36, 36});
    window->addSubview(item->customButton());
    // 68 is the middle of the frame at 50 with width 36 (50 + 18), so the tap lands on the button
    // and runs the action once.
    EXPECT_TRUE(window->tap({68, 68}));
    EXPECT_EQ(taps, 1);
}

struct WidthCase {
    const char* name;
    std::vector<std::string> titles;
    // True when the segment width is expected to come from the wide title rather than an equal
    // share.
    bool widened;
};

// 320 points over four titles gives 80 each; when a title is wider than 80, every segment takes
// that title's width plus 10 and the row scrolls.
TEST_F(BadgeSegmentTest, SegmentWidthIsAShareOfTheControlUnlessATitleIsWider) {
    const std::string wide = "一个很长很长很长的标题";
    for (const auto& c : std::vector<WidthCase>{{"four short", {"全部", "待处理", "处理中", "已完成"}, false},
                                                {"one wide", {"全部", wide, "处理中", "已完成"}, true}}) {
        SCOPED_TRACE(c.name);
        auto control = KZQSegmentControl::create({0, 0, 320, 44}, c.titles);
        // Measured with the control's own sectionTitleSize, so the expectation uses the same font;
        // the assertion ensures the widened case really exceeds 80.
        const double wideWidth = control->sectionTitleSize(wide).width;
        ASSERT_GT(wideWidth, 80);
        const double expected = c.widened ? wideWidth + 10 : 80;
        EXPECT_DOUBLE_EQ(control->segmentWidth(), expected);
        EXPECT_DOUBLE_EQ(control->scrollView()->contentSize().width, 4 * expected);
        EXPECT_DOUBLE_EQ(control->totalSegmentedControlWidth(), 4 * expected);
        ASSERT_EQ(control->stringWidthsArray().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            // Title labels carry tags 100, 101, 102 and 103 in segment order.
            auto label = std::dynamic_pointer_cast<Label>(control->viewWithTag(100 + i));
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), c.titles[i]);
            const double w = std::round(control->sectionTitleSize(c.titles[i]).width);
            // The widths are kept as strings of rounded numbers, so std::to_string of the rounded
            // width (for example "48.000000") must match exactly.
            EXPECT_EQ(control->stringWidthsArray()[i], std::to_string(w));
            // Each title is centred in its segment: with segments of 80 and a 48-wide title,
            // segment 2 starts at 160 + (80 - 48) / 2 = 176.
            EXPECT_DOUBLE_EQ(label->frame().x, i * expected + (expected - w) / 2);
            // Segment 0 starts selected, so only its title uses the default colour.
            EXPECT_EQ(label->textColor(), i == 0 ? UIColorCommon::colorForDefaultColor() : Color::black());
        }
        const double w0 = std::round(control->sectionTitleSize(c.titles[0]).width);
        // The indicator is a 1-point line at y 43, the bottom row of the 44-high control, under
        // the first title and as wide as it.
        EXPECT_EQ(control->selectionIndicatorView()->frame(), (Rect{(expected - w0) / 2, 43, w0, 1}));
    }
}

class Listener : public KZQSegmentControlDelegate {
  public:
    // Records every reported index in order, so tests can check both which segments were reported
    // and how many times.
    void didSelectedSegmentIndex(std::int64_t index) override { selected.push_back(index); }
    std::vector<std::int64_t> selected;
};

TEST_F(BadgeSegmentTest, TapSelectsAnotherSegmentAndTellsTheDelegateDragScrolls) {
    auto control =
        KZQSegmentControl::create({0, 100, 320, 44}, {"全部", "一个很长很长很长的标题", "处理中", "已完成"});
    auto listener = std::make_shared<Listener>();
    control->setDelegate(listener);
    window->addSubview(control);
    const double sw = control->segmentWidth();
    ASSERT_GT(sw, 80);

    // The control sits at y 100 with height 44, so y 122 is its middle; sw + 5 is just inside
    // segment 1.
    EXPECT_TRUE(window->tap({sw + 5, 122}));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(listener->selected, (std::vector<std::int64_t>{1}));
    auto label = control->viewWithTag(101);
    // The indicator moves under the new title and takes its width.
    EXPECT_DOUBLE_EQ(control->selectionIndicatorView()->frame().x, label->frame().x);
    EXPECT_DOUBLE_EQ(control->selectionIndicatorView()->frame().width, label->frame().width);
    EXPECT_EQ(std::static_pointer_cast<Label>(label)->textColor(), UIColorCommon::colorForDefaultColor());
    EXPECT_EQ(std::static_pointer_cast<Label>(control->viewWithTag(100))->textColor(), Color::black());

    // The segment already selected tells nothing.
    EXPECT_TRUE(window->tap({sw + 20, 122}));
    EXPECT_EQ(listener->selected.size(), 1u);

    // A drag scrolls the row and selects nothing; a tap then counts the offset.
    window->drag({300, 122}, {100, 122});
    EXPECT_GT(control->scrollView()->contentOffset().x, 0);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    const double offset = control->scrollView()->contentOffset().x;
    // Segment 2 starts at 2 * sw in content; subtracting the scroll offset gives its place on
    // screen, and it must lie within the 320-wide control for the tap to reach it.
    ASSERT_LT(2 * sw - offset + 5, 320);
    EXPECT_TRUE(window->tap({2 * sw - offset + 5, 122}));
    EXPECT_EQ(listener->selected, (std::vector<std::int64_t>{1, 2}));

    control->setSelectedSegmentIndex(0);
    // Selecting in code recolours the titles but does not call the delegate.
    EXPECT_EQ(listener->selected.size(), 2u); // only the user's choice is told
    EXPECT_EQ(std::static_pointer_cast<Label>(control->viewWithTag(100))->textColor(),
              UIColorCommon::colorForDefaultColor());
}

TEST_F(BadgeSegmentTest, ImageTopButtonSplitsItsContentSixtyForty) {
    auto button = KZQImageTopButton::create({0, 0, 60, 80});
    button->setImage(Image::withColor(Color::black(), {20, 20}));
    button->setTitle("报修");
    button->layoutIfNeeded();
    // Of the 80-point height the picture takes 60 percent (48) and the title the remaining 40
    // percent (32) below it.
    EXPECT_EQ(button->imageView()->frame(), (Rect{0, 0, 60, 48}));
    EXPECT_EQ(button->titleLabel()->frame(), (Rect{0, 48, 60, 32}));
    EXPECT_EQ(button->imageView()->contentMode(), ContentMode::center);
}

TEST_F(BadgeSegmentTest, UnderlinesAreDrawnInTheTextColour) {
    const Color red{1, 0, 0, 1};
    // The label: a line along its bottom edge.
    auto label = UnderLineLabel::create({0, 0, 100, 30});
    label->setText("i");
    label->setTextColor(red);
    auto plain = Label::create(Rect{0, 0, 100, 30});
    plain->setText("i");
    plain->setTextColor(red);
    auto underlined = Renderer::renderView(*label, 2);
    auto notUnderlined = Renderer::renderView(*plain, 2);
    // Rendered at scale 2, pixel (190, 59) is point (95, 29.5), on the label's bottom row and to
    // the right of the short "i", so only an underline can colour it.
    EXPECT_EQ(underlined->pixel(190, 59), red);
    EXPECT_NE(notUnderlined->pixel(190, 59), red);

    // The button: under its title, from its left edge to its right edge.
    auto button = UnderLineButton::initInterfaceWithFrame({0, 0, 120, 40}, "忘记密码", red, 14, {});
    // The highlighted title uses the text colour at half opacity.
    EXPECT_EQ(button->titleColorForState(ControlStateHighlighted), red.withAlpha(0.5));
    button->layoutIfNeeded();
    const Rect title = button->titleLabel()->frame();
    // The line is expected this far below the title frame: its bottom plus the font's descender
    // plus 5 points.
    const double y = title.maxY() + TextLayout::descender(Font::system(14)) + 5;
    auto image = Renderer::renderView(*button, 2);
    // Converts the point position to a pixel row at scale 2.
    const int row = static_cast<int>(std::floor(y * 2));
    EXPECT_EQ(image->pixel(static_cast<int>(title.x * 2) + 2, row), red);
    EXPECT_EQ(image->pixel(static_cast<int>(title.maxX() * 2) - 2, row), red);
    // One point inside each end of the title is red, and two points left of its start is not, so
    // the line runs exactly under the title.
    EXPECT_NE(image->pixel(static_cast<int>(title.x * 2) - 4, row), red);
}

} // namespace
