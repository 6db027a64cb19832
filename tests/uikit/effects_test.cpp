// Picture and layer effects: stretchable pictures, watermarks, circular and rectangular crops,
// screenshots, colour pictures and tinting (checked by their pixels), named fonts, the layer
// animations, and the spring test screen.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Device.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Window.h"
#include "tests/support/Motion.h"
#include "tests/support/app/CoreTest.h"
#include "uikit/CALayerAnim.h"
#include "uikit/TestViewController.h"
#include "uikit/UIFontExtend.h"
#include "uikit/UIImageColor.h"
#include "uikit/UIImageCut.h"
#include "uikit/UIImageFit.h"
#include "uikit/UIImageWater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using namespace vuvar;

namespace {

const Color red{1, 0, 0, 1};
const Color green{0, 1, 0, 1};
const Color blue{0, 0, 1, 1};
const Color white = Color::white();

class EffectsTest : public vuvar::test::CoreTest {
  protected:
    // The spring screen, alone in a window of its own.
    static std::pair<std::shared_ptr<Window>, std::shared_ptr<TestViewController>> showTestScreen() {
        // The layout pass sizes the screen's views, so frames and centres can be read at once.
        // Returning the window keeps it alive alongside the screen.
        auto window = Window::create(Screen::main().bounds());
        auto screen = TestViewController::create();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return {window, screen};
    }
};

// The colour at a point (in points) of a picture.
Color at(const std::shared_ptr<Image>& image, double x, double y) {
    // Points are scaled and truncated to pixel indices: on a scale-2 picture, point (10, 10) reads
    // pixel (20, 20).
    return image->pixel(static_cast<int>(x * image->scale()), static_cast<int>(y * image->scale()));
}

struct PlaceCase {
    int direction;
    Point margin;
    Rect expected;
};

// Direction 3 is bottom-right, at x = 200 - 50 + margin and y = 100 - 20 + margin, so a -10 margin
// gives (140, 70). Direction 4 centres the mark at (75, 40); 0 is top-left at the margin; 1 is
// top-right at (150, 0); 2 is bottom-left at 100 - 20 + 1 = 81. Direction 9 gives the origin.
TEST_F(EffectsTest, WatermarkPlaceFollowsTheDirectionAndMargin) {
    const Rect rect{30, 30, 200, 100}; // its origin does not count
    for (const auto& c : std::vector<PlaceCase>{{3, {-10, -10}, {140, 70, 50, 20}},
                                                {4, {0, 0}, {75, 40, 50, 20}},
                                                {0, {5, 7}, {5, 7, 50, 20}},
                                                {9, {0, 0}, {0, 0, 50, 20}},
                                                {1, {0, 0}, {150, 0, 50, 20}},
                                                {2, {1, 1}, {1, 81, 50, 20}}}) {
        SCOPED_TRACE("direction " + std::to_string(c.direction));
        EXPECT_EQ(UIImageWater::rectWithRect(rect, {50, 20}, c.direction, c.margin), c.expected);
    }
    TextStyle style;
    style.font = Font::system(14);
    // calWidth measures the text in the style and places it by the same rule, so direction 3 with
    // no margin puts its far edges on (200, 100).
    const Rect text = UIImageWater::calWidth("水印", style, 3, rect, {0, 0});
    EXPECT_GT(text.width, 0);
    EXPECT_DOUBLE_EQ(text.maxX(), 200);
    EXPECT_DOUBLE_EQ(text.maxY(), 100);
}

// A zero size keeps the mark's own 20 by 10, so bottom-right in 100 by 50 it spans x 80 to 100:
// (90, 45) is red and (75, 45) is white. Sized 40 by 20, it spans x 60 to 100 and y 30 to 50.
TEST_F(EffectsTest, PictureWatermarkUsesItsOwnSizeUnlessGivenOne) {
    auto base = Image::withColor(white, {100, 50});
    auto mark = Image::withColor(red, {20, 10});
    auto own = UIImageWater::waterWithWaterImage(base, mark, 3, {0, 0}, {0, 0});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->size(), (Size{100, 50}));
    EXPECT_EQ(at(own, 90, 45), red);
    EXPECT_EQ(at(own, 75, 45), white);
    auto sized = UIImageWater::waterWithWaterImage(base, mark, 3, {40, 20}, {0, 0});
    EXPECT_EQ(at(sized, 65, 35), red);
    EXPECT_EQ(at(base, 90, 45), white); // the receiver is left as it was
}

TEST_F(EffectsTest, TextWatermarkDrawsInTheGivenCornerAndColour) {
    auto base = Image::withColor(white, {120, 60});
    auto marked = UIImageWater::waterWithText(base, "水印水印", 0, red, 16, {0, 0});
    ASSERT_TRUE(marked);
    // Steps in half points and accepts any pixel with high red and low green, so partly covered
    // edge pixels of the glyphs count.
    auto reddish = [&](double x0, double y0, double x1, double y1) {
        for (double y = y0; y < y1; y += 0.5)
            for (double x = x0; x < x1; x += 0.5) {
                Color c = at(marked, x, y);
                if (c.r > 0.9 && c.g < 0.5) return true;
            }
        return false;
    };
    EXPECT_TRUE(reddish(0, 0, 60, 25));
    EXPECT_FALSE(reddish(70, 30, 120, 60));
}

// The shorter side, 200, sets the square. Inside the radius-100 circle the colour stays, even at
// (100, 2), while the corners near (2, 2) and (197, 197) are transparent.
TEST_F(EffectsTest, RoundImageIsASquareOfTheShorterSideClippedToACircle) {
    auto image = Image::withColor(blue, {300, 200});
    EXPECT_EQ(UIImageCut::sizeFromImage(image), (Size{200, 200}));
    auto round = UIImageCut::roundImage(image);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->size(), (Size{200, 200}));
    EXPECT_EQ(at(round, 100, 100), blue);
    EXPECT_EQ(at(round, 100, 2), blue);
    EXPECT_EQ(at(round, 2, 2).a, 0);
    EXPECT_EQ(at(round, 197, 197).a, 0);
}

// The frame is in pixels: on this scale-2 picture red fills pixel columns 0 to 19 and blue fills
// 20 to 39. A cut from column 15, ten wide, has red in its columns 0 to 4 and blue from 5.
TEST_F(EffectsTest, CutWithFrameTakesPixelsAtScaleOne) {
    auto image = Image::create(40, 20, 2);
    {
        Canvas canvas(image);
        canvas.fillRect({0, 0, 10, 10}, red);
        canvas.fillRect({10, 0, 10, 10}, blue);
    }
    auto cut = UIImageCut::cutWithFrame(image, {15, 5, 10, 8});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->scale(), 1);
    EXPECT_EQ(cut->pixelWidth(), 10);
    EXPECT_EQ(cut->pixelHeight(), 8);
    EXPECT_EQ(cut->pixel(0, 0), red);
    EXPECT_EQ(cut->pixel(4, 7), red);
    EXPECT_EQ(cut->pixel(5, 0), blue);
    EXPECT_FALSE(UIImageCut::cutWithFrame(image, {50, 50, 10, 10}));
}

// cutFromView draws the view and its subviews in their own coordinates. cutScreen draws the key
// window at screen size, where the inner square lies at 10 to 20 points.
TEST_F(EffectsTest, ScreenshotsOfAViewAndOfTheKeyWindow) {
    auto window = Window::create(Screen::main().bounds());
    window->makeKeyAndVisible();
    window->setBackgroundColor(white);
    auto view = View::create({10, 10, 50, 30});
    view->setBackgroundColor(green);
    auto inner = View::create({0, 0, 10, 10});
    inner->setBackgroundColor(red);
    view->addSubview(inner);
    window->addSubview(view);
    auto shot = UIImageCut::cutFromView(*view);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), (Size{50, 30}));
    EXPECT_EQ(at(shot, 5, 5), red);
    EXPECT_EQ(at(shot, 40, 20), green);
    auto screen = UIImageCut::cutScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->size(), Screen::main().bounds().size());
    EXPECT_EQ(at(screen, 15, 15), red);
    EXPECT_EQ(at(screen, 200, 300), white);
}

TEST_F(EffectsTest, ColourPictures) {
    auto one = UIImageColor::imageFromContextWithColor(red);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size(), (Size{1, 1}));
    EXPECT_EQ(at(one, 0.5, 0.5), red);
    auto sized = UIImageColor::imageFromContextWithColor(blue, {30, 12});
    EXPECT_EQ(sized->size(), (Size{30, 12}));
    EXPECT_EQ(at(sized, 29, 11), blue);
}

// The plain tint paints each opaque pixel and keeps transparent ones transparent. The gradient
// tint keeps the grey shading under its colour, so the middle has low red and high blue. Both
// leave the source as it was.
TEST_F(EffectsTest, TintKeepsTheShapeAndItsTransparency) {
    // A dark grey square in the middle of a transparent picture.
    auto shape = Image::create(40, 40, 2);
    {
        Canvas canvas(shape);
        canvas.fillRect({5, 5, 10, 10}, Color{0.2, 0.2, 0.2, 1});
    }
    auto tinted = UIImageColor::imageWithTintColor(shape, red);
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->size(), shape->size());
    EXPECT_EQ(at(tinted, 10, 10), red);
    EXPECT_EQ(at(tinted, 1, 1).a, 0);

    const Color tint{0.2, 0.4, 0.8, 1};
    auto shaded = UIImageColor::imageWithGradientTintColor(shape, tint);
    Color middle = at(shaded, 10, 10);
    EXPECT_EQ(middle.a, 1);
    EXPECT_LT(middle.r, 0.15); // the dark shading shows through...
    EXPECT_GT(middle.b, 0.5);  // ...in the colour laid over it
    EXPECT_EQ(at(shaded, 1, 1).a, 0);
    EXPECT_EQ(at(shape, 1, 1).a, 0); // the receiver is left as it was
    EXPECT_LT(at(shape, 10, 10).b, 0.3);
}

// resizeImage takes half of each side, rounded down, as caps: 9 gives 4, leaving the single green
// pixel to stretch. resizedImage takes the fractions itself: 0.5 and 0.25 of 12 by 21 give left 6
// and top 5, from 5.25.
TEST_F(EffectsTest, StretchablePictureKeepsItsCapsAndStretchesItsMiddle) {
    // 9 by 9: a red frame 4 points wide around a green middle point.
    auto picture = Image::create(9, 9, 1);
    {
        Canvas canvas(picture);
        canvas.fillRect({0, 0, 9, 9}, red);
        canvas.fillRect({4, 4, 1, 1}, green);
    }
    auto stretchable = UIImageFit::resizeImage(picture);
    EXPECT_EQ(stretchable.capInsets, (EdgeInsets{4, 4, 4, 4}));
    // At 30 by 20 the 4-pixel caps stay whole, so only columns 4 to 25 and rows 4 to 15 take the
    // stretched green.
    auto big = stretchable.imageOfSize({30, 20});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->pixel(15, 10), green); // the middle point, stretched
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{15, 2}, {15, 17}, {1, 10}, {28, 10}, {0, 0}, {29, 19}})
        EXPECT_EQ(big->pixel(x, y), red) << x << "," << y; // the caps, whole

    EXPECT_FALSE(UIImageFit::resizeImage("no-such-picture").image);
    auto named = UIImageFit::resizedImage("kzq_back", 0.5, 0.25); // 12 by 21 points
    ASSERT_TRUE(named.image);
    EXPECT_DOUBLE_EQ(named.capInsets.left, 6);
    EXPECT_DOUBLE_EQ(named.capInsets.top, 5);
}

// None of these four fonts is installed, so each factory gives nothing. showAllFonts writes one
// line per family, ending in a space before the newline, and a tab-indented line per font.
TEST_F(EffectsTest, NamedFontsAreNotInstalledAndTheInstalledOnesAreListed) {
    EXPECT_FALSE(UIFontExtend::songTypefaceFontOfSize(14));
    EXPECT_FALSE(UIFontExtend::microsoftYaHeiFontOfSize(14));
    EXPECT_FALSE(UIFontExtend::boldMicrosoftYaHeiFontOfSize(14));
    EXPECT_FALSE(UIFontExtend::customFontNamedDroidSansFallbackWithFontOfSize(14));
    std::ostringstream out;
    UIFontExtend::showAllFonts(out);
    EXPECT_NE(out.str().find("Family: Noto Sans CJK SC \n"), std::string::npos);
    EXPECT_NE(out.str().find("\tFont: "), std::string::npos);
}

// anim_shake adds a z-axis rotation under "rotation"; two repeats of 0.3 s end before 0.7 s, and
// the animation then removes itself. anim_revers maps axes 0, 1 and 2 to x, y and z and uses
// "reversAnim" for each, so each call replaces the last.
TEST_F(EffectsTest, LayerAnimationsAreAddedUnderTheirKeys) {
    Layer layer;
    auto shake = CALayerAnim::anim_shake(layer, {-0.1, 0.1, -0.1}, 0.3, 2);
    ASSERT_TRUE(layer.animationForKey("rotation"));
    EXPECT_EQ(layer.animationForKey("rotation")->keyPath, "transform.rotation.z");
    EXPECT_EQ(shake.duration, Duration(0.3));
    EXPECT_EQ(shake.repeatCount, 2);
    RunLoop::main().advance(Duration(0.7));
    EXPECT_FALSE(layer.animationForKey("rotation")); // removed when complete

    const char* axes[] = {"transform.rotation.x", "transform.rotation.y", "transform.rotation.z"};
    for (int axis = 0; axis < 3; ++axis) {
        auto flip = CALayerAnim::anim_revers(layer, axis, 1, axis == 1, 1, "easeIn");
        ASSERT_TRUE(layer.animationForKey("reversAnim"));
        EXPECT_EQ(layer.animationForKey("reversAnim")->keyPath, axes[axis]);
        EXPECT_EQ(flip.keyPath, axes[axis]);
    }
    EXPECT_EQ(layer.animationKeys(), (std::vector<std::string>{"reversAnim"}));
}

// Each tap toggles the button between 100 and 300 points square about the view's centre and adds
// the "changesize" animation. Centres are compared in window coordinates, converted with nullptr.
TEST_F(EffectsTest, TestScreenButtonPulsesBetweenTwoSizes) {
    auto [window, screen] = showTestScreen();
    auto button = screen->button();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "开始");
    EXPECT_NE(button->frame().width, 100);
    const Point middle = screen->view()->convertPointToView(
        {screen->view()->bounds().width / 2, screen->view()->bounds().height / 2}, nullptr);
    auto centre = [&] {
        return button->convertPointToView({button->bounds().width / 2, button->bounds().height / 2}, nullptr);
    };
    EXPECT_EQ(centre(), middle);

    for (double side : {100.0, 300.0, 100.0}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(window->tap(centre()));
        window->layoutIfNeeded();
        EXPECT_EQ(button->frame().size(), (Size{side, side}));
        EXPECT_EQ(centre(), middle);
        EXPECT_TRUE(button->layer().animationForKey("changesize"));
    }
}

// Sampling the presentation layer each frame shows the spring: the first frame is short of the
// target, the width overshoots by more than 20 points, and the last frame lands exactly on the
// target. The button stays square and centred and comes to rest within 200 frames.
TEST_F(EffectsTest, TestScreenButtonSpringsPastItsNewSizeAndSettlesThere) {
    auto [window, screen] = showTestScreen();
    auto button = screen->button();
    ASSERT_TRUE(button);
    window->tap(
        button->convertPointToView({button->bounds().width / 2, button->bounds().height / 2}, nullptr));
    ASSERT_TRUE(support::letMotionFinish());
    ASSERT_EQ(button->presentationBounds().size(), (Size{100, 100}));
    const Point middle = button->presentationCenter();

    // Each tap: from the size it has to the other, past it and back, frame by frame.
    for (auto [from, to] : {std::pair{100.0, 300.0}, std::pair{300.0, 100.0}}) {
        SCOPED_TRACE(to);
        EXPECT_TRUE(window->tap(middle));
        EXPECT_TRUE(button->layer().animationForKey("changesize"));
        std::vector<double> widths;
        while (button->isAnimating()) {
            RunLoop::main().advance(FrameClock::frameInterval());
            widths.push_back(button->presentationBounds().width);
            EXPECT_EQ(button->presentationBounds().height, widths.back()) << "square all the way";
            EXPECT_EQ(button->presentationCenter(), middle);
            ASSERT_LT(widths.size(), 200u) << "it comes to rest";
        }
        ASSERT_GT(widths.size(), 10u) << "it moves over many frames";
        // The sign lets one set of checks serve both growing and shrinking: from 300 to 100 it is
        // -1, so the smallest width must dip below 80.
        const double direction = to > from ? 1 : -1;
        EXPECT_LT((widths.front() - from) * direction, (to - from) * direction) << "no jump to the end";
        const double furthest = direction > 0 ? *std::max_element(widths.begin(), widths.end())
                                              : *std::min_element(widths.begin(), widths.end());
        EXPECT_GT((furthest - to) * direction, 20) << "it swings past the new size";
        EXPECT_EQ(widths.back(), to);
        EXPECT_EQ(button->frame().size(), (Size{to, to}));
        // Running until idle lets the finished animation remove itself before its key is checked.
        RunLoop::main().runUntilIdle();
        EXPECT_FALSE(button->layer().animationForKey("changesize")) << "gone once over";
    }
}

} // namespace
