// The Renderer draws real pixels: colours where views are and nothing where they are not,
// pictures by content mode, Chinese text without missing-glyph boxes, clipping and alpha.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/Motion.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace platform;

namespace {

const Color red = Color::fromHex(0xff0000), blue = Color::fromHex(0x0000ff), white = Color::white();

class RenderTest : public support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->setBackgroundColor(white);
    }

    // The colour under a point of the window (read at the image's scale).
    Color at(double x, double y) const {
        return image->pixel(int(x * image->scale()), int(y * image->scale()));
    }
    bool near(Color a, Color b) const {
        return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02 &&
               std::abs(a.a - b.a) < 0.02;
    }
    // How many pixels of the rectangle are darker than mid grey (text ink).
    int inkIn(const Rect& r) const {
        int count = 0;
        for (int y = int(r.y * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int(r.x * 2); x < int(r.maxX() * 2); ++x) {
                Color c = image->pixel(x, y);
                if (c.r + c.g + c.b < 1.5) ++count;
            }
        return count;
    }

    std::shared_ptr<Image> image;
};

} // namespace

TEST_F(RenderTest, ViewsImagesAndChineseTextLandInsideTheirFrames) {
    auto box = View::create({20, 40, 100, 60});
    box->setBackgroundColor(red);
    window->addSubview(box);
    auto picture = ImageView::create(Rect{200, 40, 100, 100});
    picture->setImage(Image::withColor(blue, {50, 25}, 2));
    picture->setContentMode(ContentMode::scaleAspectFit); // 100 x 50, centred: y 65...115
    window->addSubview(picture);
    auto label = Label::create(Rect{20, 200, 335, 40});
    label->setText("物业管家报修服务");
    label->setFont(Font::system(20));
    window->addSubview(label);

    image = Renderer::render(*window);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 1334);

    EXPECT_EQ(at(20, 40), red);
    EXPECT_EQ(at(119.5, 99.5), red);
    EXPECT_EQ(at(19.5, 40), white);
    EXPECT_EQ(at(120, 70), white);
    EXPECT_EQ(at(20, 100), white);

    EXPECT_EQ(at(250, 90), blue);
    EXPECT_EQ(at(200, 65), blue);
    EXPECT_EQ(at(250, 60), white); // the aspect-fit margin
    EXPECT_EQ(at(250, 120), white);

    EXPECT_EQ(TextLayout::unknownGlyphs(label->text(), label->font()), 0);
    EXPECT_GT(inkIn(label->frame()), 200);
    EXPECT_EQ(inkIn({0, 150, 375, 45}), 0);
    EXPECT_EQ(inkIn({0, 245, 375, 100}), 0);
}

TEST_F(RenderTest, ClippingCornersAlphaAndHiddenViews) {
    auto clip = View::create({0, 0, 100, 100});
    clip->setClipsToBounds(true);
    clip->layer().setCornerRadius(20);
    clip->setBackgroundColor(blue);
    auto spill = View::create({50, 50, 200, 200});
    spill->setBackgroundColor(red);
    clip->addSubview(spill);
    window->addSubview(clip);
    auto hidden = View::create({200, 300, 50, 50});
    hidden->setBackgroundColor(red);
    hidden->setHidden(true);
    window->addSubview(hidden);
    auto faint = View::create({200, 400, 50, 50});
    faint->setBackgroundColor(Color::black());
    faint->setAlpha(0.5);
    window->addSubview(faint);
    auto bordered = View::create({20, 500, 100, 50});
    bordered->layer().setBorderWidth(2);
    bordered->layer().setBorderColor(red);
    window->addSubview(bordered);

    image = Renderer::render(*window);
    EXPECT_EQ(at(10, 40), blue);
    EXPECT_EQ(at(70, 70), red);
    EXPECT_EQ(at(110, 110), white); // the subview is clipped
    EXPECT_EQ(at(1, 1), white);     // the rounded corner
    EXPECT_EQ(at(220, 320), white);
    EXPECT_TRUE(near(at(220, 420), Color{0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(at(20.5, 520), red);
    EXPECT_EQ(at(70, 520), white);
}

// A view wholly outside what is drawn (off the screen, or outside the part drawn again) is not
// drawn at all: its text is not even laid out. A view off the screen that does not clip can still
// hold a subview that lies on it.
TEST_F(RenderTest, ViewsOutsideWhatIsDrawnCostNothing) {
    std::string longText;
    for (int i = 0; i < 5; ++i)
        longText += "屏幕以外的十个汉字";
    auto label = [&](View& parent, Rect frame, const std::string& text) {
        auto made = Label::create(frame);
        made->setText(text);
        parent.addSubview(made);
    };
    label(*window, {20, 100, 200, 30}, "看得见的字");
    label(*window, {400, 100, 200, 30}, longText + "右"); // right of the screen
    label(*window, {20, 400, 200, 30}, longText + "下");  // below the part drawn
    auto away = View::create({-300, 200, 100, 100});      // does not clip
    auto back = View::create({320, 0, 40, 40});           // at x 20 on the screen
    back->setBackgroundColor(red);
    away->addSubview(back);
    window->addSubview(away);
    auto clipped = View::create({-300, 300, 100, 50});
    clipped->setClipsToBounds(true);
    label(*clipped, {320, 0, 200, 30}, longText + "裁");
    window->addSubview(clipped);

    image = Image::create(750, 1334, 2);
    RenderOptions options;
    options.drawStatusBar = false;
    options.area = Rect{0, 0, 375, 360};
    const auto before = TextLayout::work().characters;
    Renderer::renderInto(*window, image, options);
    const auto laidOut = TextLayout::work().characters - before;
    EXPECT_GE(laidOut, 5u);
    EXPECT_LT(laidOut, 45u) << "text outside what is drawn was laid out";
    EXPECT_GT(inkIn({20, 100, 200, 30}), 0);
    EXPECT_EQ(at(30, 210), red);
}

TEST_F(RenderTest, TextFieldPlaceholderTheKeyboardAndPng) {
    auto field = TextField::create({20, 100, 300, 40});
    field->setPlaceholder("请输入密码");
    field->setBorderStyle(TextBorderStyle::roundedRect);
    window->addSubview(field);
    image = Renderer::render(*window);
    // The placeholder's light grey is drawn inside the field.
    int placeholderInk = 0;
    for (int y = 200; y < 280; ++y)
        for (int x = 40; x < 640; ++x)
            if (image->pixel(x, y).r < 0.9) ++placeholderInk;
    EXPECT_GT(placeholderInk, 100);

    field->becomeFirstResponder();
    // Half-way up, the keyboard covers only part of its place.
    RunLoop::main().advance(Duration(Keyboard::kAnimationDuration / 2));
    image = Renderer::render(*window);
    EXPECT_FALSE(near(at(187, 667 - 215), Color::fromRGB255(209, 213, 219)));
    ASSERT_TRUE(support::letMotionFinish());
    image = Renderer::render(*window);
    // The keyboard covers the bottom 216 points (its grey shows between the keys).
    EXPECT_TRUE(near(at(187, 667 - 215), Color::fromRGB255(209, 213, 219)));
    EXPECT_EQ(at(187, 400), white);

    support::TempDir dir;
    auto path = dir.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(Renderer::renderPNG(*window, path, &error)) << error;
    auto decoded = Image::fromFile(path);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->pixelWidth(), 750);
}

TEST_F(RenderTest, TheStatusBarIsDrawnOverTheTopStripInTheStyleAskedFor) {
    auto& app = Application::shared();
    const Rect strip{0, 0, 375, StatusBar::kHeight};
    // How many pixels of the strip are in the colour (dark or light ink).
    auto ink = [&](bool light) {
        int count = 0;
        for (int y = 0; y < int(strip.maxY() * 2); ++y)
            for (int x = 0; x < int(strip.maxX() * 2); ++x) {
                Color c = image->pixel(x, y);
                if (light ? c.r + c.g + c.b > 2.5 : c.r + c.g + c.b < 0.5) ++count;
            }
        return count;
    };
    struct Case {
        std::string what;
        Color background;
        StatusBarStyle style;
        bool hidden;
        bool lightInk;
        bool drawn;
    };
    const std::vector<Case> cases{
        {"dark on a light screen", white, StatusBarStyle::defaultStyle, false, false, true},
        {"white on a dark screen", Color::black(), StatusBarStyle::lightContent, false, true, true},
        {"hidden", white, StatusBarStyle::defaultStyle, true, false, false},
    };
    for (const auto& c : cases) {
        window->setBackgroundColor(c.background);
        app.setStatusBarStyle(c.style);
        app.setStatusBarHidden(c.hidden);
        image = Renderer::render(*window);
        if (c.drawn)
            EXPECT_GT(ink(c.lightInk), 200) << c.what;
        else
            EXPECT_EQ(ink(c.lightInk), 0) << c.what;
    }
    // Below the strip the screen is untouched.
    EXPECT_EQ(inkIn({0, strip.maxY(), 375, 40}), 0);
    app.setStatusBarHidden(false);
    window->setBackgroundColor(white);
}

TEST_F(RenderTest, TheStatusBarShowsTheTimeOfThePlatformClock) {
    std::time_t t = static_cast<std::time_t>(RunLoop::main().clock().now());
    std::tm local{};
    localtime_r(&t, &local);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%d:%02d", local.tm_hour, local.tm_min);
    EXPECT_EQ(StatusBar::timeText(RunLoop::main().clock().now()), expected);

    // The middle of the strip, where the time is, changes as the clock moves on a minute.
    auto middle = [&] {
        image = Renderer::render(*window);
        std::vector<Color> pixels;
        for (int y = 0; y < 40; ++y)
            for (int x = 300; x < 450; ++x)
                pixels.push_back(image->pixel(x, y));
        return pixels;
    };
    RunLoop::main().advance(Duration(60 - local.tm_sec)); // to the start of the next minute
    const auto before = middle();
    RunLoop::main().advance(Duration(30));
    EXPECT_EQ(middle(), before) << "the same minute";
    RunLoop::main().advance(Duration(60));
    EXPECT_NE(middle(), before) << "the next minute";
}

TEST_F(RenderTest, ALargePictureShownSmallLooksAsWhenRedrawnWhateverItsZoom) {
    // 2000 x 1000 pixels, the left half red and the right half blue, shown 100 x 50 points.
    Canvas canvas(2000, 1000, 1);
    canvas.fillRect({0, 0, 1000, 1000}, red);
    canvas.fillRect({1000, 0, 1000, 1000}, blue);
    auto picture = ImageView::create({20, 100, 100, 50});
    picture->setImage(canvas.image());
    window->addSubview(picture);
    image = Renderer::render(*window);
    EXPECT_TRUE(near(at(30, 125), red));
    EXPECT_TRUE(near(at(110, 125), blue));
    EXPECT_TRUE(near(at(10, 125), white)) << "nothing outside the frame";
    // The same view scaled up three times (a zoomed page) still draws sharply at the seam.
    picture->setTransform(AffineTransform::scale(3, 3));
    image = Renderer::render(*window);
    EXPECT_TRUE(near(at(70 - 1, 125), red));
    EXPECT_TRUE(near(at(70 + 1, 125), blue));
}
