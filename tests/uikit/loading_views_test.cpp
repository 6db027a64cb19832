// The background loading view: its four states, the reload tap, moving between states and
// parents, the covered area, the busy animation, and what the no-network state really draws.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "tests/support/TempDir.h"
#include "tests/support/app/AppWindowTest.h"
#include "uikit/KZQBgLoadingView.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace vuvar;

namespace {

// Shown names the five ways the tests put up the loading view; failure and failureWithCaution both
// go through showResponseErrorView and differ only in its last argument.
enum class Shown { busy, failure, failureWithCaution, noNetwork, empty };

// nameOf gives SCOPED_TRACE a readable label, so a failing loop case reports which state it was
// testing.
const char* nameOf(Shown s) {
    switch (s) {
    case Shown::busy:
        return "busy";
    case Shown::failure:
        return "failure";
    case Shown::failureWithCaution:
        return "failure with caution";
    case Shown::noNetwork:
        return "no network";
    case Shown::empty:
        return "empty";
    }
    // Reached only for a value outside the five enumerators, since each named one returns inside
    // the switch.
    return "?";
}

// The fixture puts a white full-window screen view in the window, with a full-window button on it,
// and makes one loading view whose reload block counts into reloads. The two counters let a test
// tell whether a tap went to the loading view or fell through to the covered content.
class LoadingViewsTest : public support::AppWindowTest {
  protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        screen = View::create(window->bounds());
        // This white ground is what the loading view is expected to copy, and what the pixel test
        // at the end treats as empty.
        screen->setBackgroundColor(Color::white());
        window->addSubview(screen);
        // Content the loading view covers: a button that counts its taps.
        content = Button::create(ButtonType::custom, {0, 0, window->bounds().width, window->bounds().height});
        // contentTaps grows only when a tap reaches the covered button, so while a state is shown
        // the tests expect it to stay 0.
        content->addTarget([this] { ++contentTaps; }, ControlEventTouchUpInside);
        screen->addSubview(content);
        loading = KZQBgLoadingView::create();
        // Set before any state is shown, so every tappable state already has a reload action to
        // run.
        loading->setDidTouchReload([this] { ++reloads; });
    }
    void TearDown() override {
        // Runs for every test, including the ones that end with a state still on screen.
        loading->clearAllViews();
        AppWindowTest::TearDown();
    }

    // show forwards the fixture's frame member, so a test changes the covered area by assigning
    // frame before calling it; the message is used only by the two failure states.
    void show(Shown s, const std::string& message = "服务器开小差了",
              const std::shared_ptr<View>& parent = nullptr) {
        // A null parent falls back to the fixture's screen view.
        const auto& p = parent ? parent : screen;
        switch (s) {
        case Shown::busy:
            loading->showBeginLoaingView(p, frame);
            break;
        case Shown::failure:
            loading->showResponseErrorView(p, message, frame, false);
            break;
        case Shown::failureWithCaution:
            loading->showResponseErrorView(p, message, frame, true);
            break;
        case Shown::noNetwork:
            loading->showNetErrorView(p, frame);
            break;
        case Shown::empty:
            loading->showEmptyDataView(p, frame);
            break;
        }
        // The layout pass makes frames and hit-testing current before a test inspects views or
        // taps.
        window->layoutIfNeeded();
    }

    // The centre of the 375 by 667 window, about (187.5, 333.5), lies inside the content button
    // and inside the loading view for the default frame. The result is whatever the window's tap
    // reports.
    bool tapCentre() { return window->tap({window->bounds().width / 2, window->bounds().height / 2}); }
    bool shows(const std::string& text) { return window->findViewWithText(text) != nullptr; }

    std::shared_ptr<View> screen;
    std::shared_ptr<Button> content;
    std::shared_ptr<KZQBgLoadingView> loading;
    // Starts 64 points down and is 603 tall, so 64 + 603 = 667 reaches the window's bottom.
    Rect frame{0, 64, 375, 603};
    int reloads = 0;
    int contentTaps = 0;
};

// Shows each state in turn on the same loading view, so each case also checks that the previous
// state view was replaced.
TEST_F(LoadingViewsTest, EachStateShowsItsOwnViewPictureAndText) {
    const struct {
        Shown state;
        const char* text;    // nullptr: the state shows no text
        const char* picture; // of the state view's image view
        bool tappable;
    } cases[] = {
        {Shown::busy, nullptr, nullptr, false},
        {Shown::failure, "服务器开小差了", DataFailView::kPicture, true},
        {Shown::failureWithCaution, "服务器开小差了", DataFailView::kPicture, true},
        {Shown::noNetwork, NetProblemView::kText, NetProblemView::kPicture, true},
        {Shown::empty, EmptView::kText, EmptView::kPicture, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.state));
        show(c.state);
        ASSERT_EQ(loading->superview(), screen);
        // The loading view must be added last so that it lies above the content button and
        // receives taps first.
        EXPECT_EQ(screen->subviews().back(), loading) << "the loading view is the topmost subview";
        // A second state view left from the previous case would make this count 2.
        ASSERT_EQ(loading->subviews().size(), 1u) << "exactly one state view at a time";
        const auto& shown = loading->subviews().front();

        std::shared_ptr<View> expected;
        switch (c.state) {
        case Shown::busy:
            expected = loading->loadingView();
            break;
        case Shown::failure:
        case Shown::failureWithCaution:
            expected = loading->dataFailView();
            break;
        case Shown::noNetwork:
            expected = loading->netProblemView();
            break;
        case Shown::empty:
            expected = loading->emptyBgView();
            break;
        }
        EXPECT_EQ(shown, expected);

        // The four states with a picture are PictureNoteView subclasses; the busy case checks its
        // animated image instead.
        if (c.picture) {
            auto view = std::dynamic_pointer_cast<PictureNoteView>(shown);
            ASSERT_TRUE(view);
            // Checked first, so that a missing asset fails here instead of passing as two null
            // images that compare equal.
            ASSERT_TRUE(Image::named(c.picture)) << "the picture ships with the app";
            EXPECT_EQ(view->imageView()->image(), Image::named(c.picture));
            EXPECT_EQ(view->reasonLabel()->text(), c.text);
            EXPECT_TRUE(shows(c.text));
        } else {
            const auto& busy = loading->loadingView()->loadingImageView();
            EXPECT_TRUE(busy->isAnimating());
            // The busy image is expected to be 61 by 72 points whatever the frame.
            EXPECT_EQ(busy->bounds().size(), (Size{61, 72}));
            EXPECT_TRUE(window->visibleTexts().empty());
        }
        const auto& recognizers = loading->gestureRecognizers();
        // The recognizer count shows whether a state can be tapped without tapping it: one for
        // each failure and empty state, none while busy.
        EXPECT_EQ(recognizers.size(), c.tappable ? 1u : 0u);
        // The loading view takes its parent's background colour, here white; the parent test at
        // 214 checks this with a grey parent.
        EXPECT_EQ(loading->backgroundColor(), screen->backgroundColor());
    }
}

TEST_F(LoadingViewsTest, ATapInAFailureStateReloadsAndABusyTapDoesNothing) {
    const struct {
        Shown state;
        int reloadsPerTap;
    } cases[] = {{Shown::busy, 0}, {Shown::failure, 1}, {Shown::noNetwork, 1}, {Shown::empty, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.state));
        // Reset for each case because the counter is shared by the fixture; contentTaps is not
        // reset, since it must stay 0 throughout.
        reloads = 0;
        show(c.state);
        // Two taps per case show that a state keeps reloading after its first tap, giving 2
        // reloads for each state with a note.
        tapCentre();
        tapCentre();
        EXPECT_EQ(reloads, 2 * c.reloadsPerTap);
        EXPECT_EQ(contentTaps, 0) << "the covered content never gets the tap";
    }
    // Only after showSuccessView does the same centre tap reach the button, raising contentTaps
    // from 0 to 1.
    loading->showSuccessView(screen);
    tapCentre();
    EXPECT_EQ(contentTaps, 1) << "once the loading view left, the content takes taps again";
}

TEST_F(LoadingViewsTest, WithoutAReloadBlockATapDoesNothing) {
    // The test expects this to remove the reload action set in SetUp: the tap is still taken, yet
    // reloads stays 0 and the content gets nothing.
    loading->setOnClickTouch(nullptr);
    show(Shown::noNetwork);
    // The tap is still reported as handled even though no reload block runs.
    EXPECT_TRUE(tapCentre());
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(contentTaps, 0);
}

TEST_F(LoadingViewsTest, StatesReplaceEachOtherAndReuseTheirViews) {
    show(Shown::failure, "第一条");
    // Kept so the test can check that the later calls reuse this view and that switching to busy
    // detaches it.
    const auto failView = loading->dataFailView();
    show(Shown::failure, "第二条");
    EXPECT_EQ(loading->dataFailView(), failView) << "made once";
    EXPECT_TRUE(shows("第二条"));
    EXPECT_FALSE(shows("第一条"));

    // An empty message is passed through as is, leaving the note label with no text.
    show(Shown::failure, "");
    EXPECT_EQ(failView->reasonLabel()->text(), "") << "an empty message leaves the note empty";

    show(Shown::busy);
    // Going to busy takes the failure view out of the loading view and removes the reload
    // recognizer.
    EXPECT_EQ(failView->superview(), nullptr);
    EXPECT_TRUE(loading->gestureRecognizers().empty());
    EXPECT_TRUE(loading->loadingView()->loadingImageView()->isAnimating());

    show(Shown::noNetwork);
    EXPECT_FALSE(loading->loadingView()->loadingImageView()->isAnimating())
        << "the animation runs only while busy";

    // Success takes the loading view off its parent and empties it, so no state text is left
    // visible.
    loading->showSuccessView(screen);
    EXPECT_EQ(loading->superview(), nullptr);
    EXPECT_TRUE(loading->subviews().empty());
    EXPECT_TRUE(window->visibleTexts().empty());
}

TEST_F(LoadingViewsTest, AnotherParentTakesTheLoadingViewAlong) {
    auto other = View::create({0, 0, 375, 400});
    // A grey distinct from the screen's white, so the colour check at the end can only pass if the
    // colour was taken from the new parent.
    other->setBackgroundColor(Color::fromHex(0xF7F7F7));
    window->addSubview(other);
    show(Shown::noNetwork);
    // The empty message is ignored by the no-network state; only the new parent matters, and the
    // view must move rather than be added twice.
    show(Shown::noNetwork, "", other);
    EXPECT_EQ(loading->superview(), other);
    EXPECT_EQ(std::count(screen->subviews().begin(), screen->subviews().end(), loading), 0);
    EXPECT_EQ(loading->backgroundColor(), other->backgroundColor());
}

TEST_F(LoadingViewsTest, TheCoveredAreaRunsFromTheTopInsetToTheParentsBottom) {
    // The three frames give top insets of 0, 64 and 108, with widths and heights that do not match
    // the window.
    for (Rect f : {Rect{0, 0, 375, 667}, Rect{0, 64, 375, 100}, Rect{0, 108, 200, 900}}) {
        SCOPED_TRACE(f.y);
        frame = f;
        show(Shown::failure);
        // The loading view keeps x 0 and the screen's 375 width and runs from f.y to the screen's
        // 667 bottom, whatever the frame's size: {0, 108, 200, 900} gives {0, 108, 375, 559}.
        EXPECT_EQ(loading->frame(), (Rect{0, f.y, 375, 667 - f.y}));
        // The state view inside gets the given width and height at the origin, so {0, 108, 200,
        // 900} gives {0, 0, 200, 900}, even when that runs past the loading view.
        EXPECT_EQ(loading->dataFailView()->frame(), (Rect{0, 0, f.width, f.height}));
    }
}

// showSuccessView and clearAllViews on a loading view that was never shown must leave the screen
// with only its content button.
TEST_F(LoadingViewsTest, SuccessOnANeverShownLoadingViewChangesNothing) {
    loading->showSuccessView(screen);
    loading->clearAllViews();
    EXPECT_EQ(loading->superview(), nullptr);
    EXPECT_EQ(screen->subviews().size(), 1u);
    // loadingView() is still null here, so the busy view is not made before the first busy state.
    EXPECT_FALSE(loading->loadingView());
}

TEST_F(LoadingViewsTest, TheBusyPictureCyclesThroughItsThreeFramesEveryHalfSecond) {
    show(Shown::busy);
    const auto& busy = loading->loadingView()->loadingImageView();
    const std::vector<std::shared_ptr<Image>> frames = {
        Image::named("loading_1.png"), Image::named("loading_2.png"), Image::named("loading_3.png")};
    // The animation must use exactly these three images, in this order.
    ASSERT_EQ(busy->animationImages(), frames);
    for (const auto& f : frames)
        ASSERT_TRUE(f);
    const struct {
        double at; // seconds after the start
        int frame;
    } steps[] = {{0.05, 0}, {0.2, 1}, {0.4, 2}, {0.55, 0}, {0.9, 2}, {10.05, 0}};
    double now = 0;
    for (const auto& s : steps) {
        // The steps give absolute times, so the run loop is advanced only by the gap since the
        // previous step.
        RunLoop::main().advance(Duration(s.at - now));
        now = s.at;
        EXPECT_EQ(busy->currentImage(), frames[s.frame]) << "at " << s.at;
    }
    loading->showSuccessView(screen);
    // Leaving for success stops the animation, not just hides it.
    EXPECT_FALSE(busy->isAnimating());
}

// The no-network state drawn for real: the picture's pixels where the picture view's frame is,
// the note's glyphs inside the label's frame, and every glyph of the note in the font.
TEST_F(LoadingViewsTest, TheNoNetworkStateDrawsItsPictureAndNoteWhereTheirFramesAre) {
    show(Shown::noNetwork);
    const auto& state = loading->netProblemView();
    // Converting to a nil view gives window coordinates, which are the coordinates of the rendered
    // shot.
    const Rect pictureFrame = state->imageView()->convertRectToView(state->imageView()->bounds(), nullptr);
    const Rect noteFrame = state->reasonLabel()->convertRectToView(state->reasonLabel()->bounds(), nullptr);
    // The frames must not overlap, because the ink scan below skips the picture's area and would
    // then miss part of the note.
    ASSERT_FALSE(pictureFrame.intersects(noteFrame));
    // A glyph the font lacks would be drawn as a substitute shape, so the ink checks below would
    // measure the wrong text.
    EXPECT_EQ(TextLayout::unknownGlyphs(NetProblemView::kText, UIFontCommon::fontForTextContentFont()), 0);

    support::TempDir dir;
    const auto path = dir.path() / "no_network.png";
    std::string error;
    ASSERT_TRUE(Renderer::renderPNG(*window, path, &error)) << error;
    auto shot = Image::fromFile(path, &error);
    ASSERT_TRUE(shot) << error;
    const double scale = Screen::main().scale();
    // The shot's pixel width is 375 points times the screen scale; the conversions between points
    // and pixels below use that same scale.
    ASSERT_EQ(shot->pixelWidth(), int(375 * scale));

    // Each colour channel may differ by less than 0.03; alpha is not compared.
    auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 0.03 && std::abs(a.g - b.g) < 0.03 && std::abs(a.b - b.b) < 0.03;
    };
    // The picture: each opaque pixel of it is on the shot at the picture's frame.
    auto picture = Image::named(NetProblemView::kPicture);
    // Equal point sizes mean the picture is drawn unscaled, so the loop can offset into the shot
    // by the picture's pixel coordinates from the frame's pixel origin.
    ASSERT_EQ(picture->size(), pictureFrame.size());
    const int px = int(std::lround(pictureFrame.x * scale)), py = int(std::lround(pictureFrame.y * scale));
    int opaque = 0, matching = 0;
    for (int y = 0; y < picture->pixelHeight(); ++y)
        for (int x = 0; x < picture->pixelWidth(); ++x) {
            const Color c = picture->pixel(x, y);
            // Only fully opaque pixels are compared, since partly transparent ones blend with the
            // white ground.
            if (c.a < 1) continue;
            ++opaque;
            matching += near(shot->pixel(px + x, py + y), c);
        }
    // More than 1000 opaque pixels are needed so the comparison cannot pass on a nearly empty
    // image.
    ASSERT_GT(opaque, 1000);
    EXPECT_EQ(matching, opaque);

    // The note: every pixel that is not the white ground, outside the picture and below the
    // status bar, lies in the label's frame, and the inked area is centred in it.
    int inkLeft = shot->pixelWidth(), inkRight = -1, inkTop = shot->pixelHeight(), inkBottom = -1, ink = 0;
    bool strayInk = false;
    for (int y = 0; y < shot->pixelHeight(); ++y)
        for (int x = 0; x < shot->pixelWidth(); ++x) {
            // p is the centre of pixel (x, y) in points, e.g. pixel (10, 0) at scale 2 is (5.25,
            // 0.25).
            const Point p{(x + 0.5) / scale, (y + 0.5) / scale};
            // Pixels in the picture, in the status bar strip at the top, or near white are not ink
            // to check.
            if (pictureFrame.contains(p) || p.y < StatusBar::kHeight ||
                near(shot->pixel(x, y), Color::white()))
                continue;
            if (!noteFrame.contains(p)) {
                strayInk = true;
                continue;
            }
            // The ink count and bounding box are kept in pixels and converted back to points only
            // for the centre check.
            ++ink;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
        }
    EXPECT_FALSE(strayInk) << "nothing is drawn outside the picture and the note";
    ASSERT_GT(ink, 500) << "the note's glyphs are drawn";
    // The +1 takes the right edge of the last pixel: inkLeft 300 and inkRight 449 at scale 2 give
    // (300 + 449 + 1) / 2 / 2 = 187.5 points.
    const double inkCentre = (inkLeft + inkRight + 1) / 2.0 / scale;
    EXPECT_NEAR(inkCentre, noteFrame.midX(), 2);
    // The inked height must exceed 8 points, 16 pixels at scale 2.
    EXPECT_GT(inkBottom - inkTop, 8 * scale) << "glyphs of a 14-point font";
    // The darkest ink is the note's colour.
    Color darkest = Color::white();
    // The darkest pixel is picked by its red channel alone, which works for a grey note whose
    // three channels are equal.
    for (int y = inkTop; y <= inkBottom; ++y)
        for (int x = inkLeft; x <= inkRight; ++x)
            if (shot->pixel(x, y).r < darkest.r) darkest = shot->pixel(x, y);
    EXPECT_TRUE(near(darkest, UIColorCommon::colorForTextDuplicateColor()))
        << darkest.r << " " << darkest.g << " " << darkest.b;
}

} // namespace
