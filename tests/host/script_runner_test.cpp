/*
 * Drives ScriptRunner against a small test screen shown in a real window. It checks what each
 * script command does to the app and how failures are reported. ScriptRunnerTest gives each case a
 * fresh TestScreen, parses the script, and fills the runner's options from its own fields: shots
 * folder, output streams, route handler, screen title and display flag. It then returns the
 * runner's result code. Tests cover taps, typing, gestures, flings, pushes, camera pictures,
 * picker answers, shots and their index, and show that the clock, replies, background work and
 * engine events advance only while the runner waits or settles.
 */
#include "host/ScriptRunner.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/net/HttpClient.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/MultiImagePickerController.h"
#include "platform/services/PushClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/DevServer.h"
#include "tests/support/FakeSource.h"
#include "tests/support/PhotoFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

using namespace platform;
using vuvar::ScriptRunner;

namespace {

// A small screen to drive: a label that tells what happened, buttons that change it at once,
// later on the clock or when a server answers, and a text field.
class TestScreen : public ViewController {
  public:
    using ViewController::ViewController;
    // The address the Ask button requests; a test sets it before tapping.
    std::string serverUrl;

    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(Color::white());
        status = Label::create("Hello");
        status->setFrame({20, 40, 335, 30});
        root->addSubview(status);
        addButton("Press", {20, 80, 120, 44}, [this] { status->setText("Pressed"); });
        addButton("Go", {160, 80, 120, 44}, [this] {
            status->setText("Went");
        })->setAccessibilityIdentifier("go-button");
        addButton("Later", {20, 140, 120, 44}, [this] {
            // The Later button changes the label two seconds later on the run loop's clock. The
            // weak pointer makes the callback do nothing if the screen has been replaced in the
            // meantime.
            RunLoop::main().postAfterDetached(Duration(2), [weak = weak_from_this(), this] {
                if (weak.lock()) status->setText("Done");
            });
        });
        addButton("Ask", {160, 140, 120, 44}, [this] {
            status->setText("Asking");
            // Ask shows Asking first and Answered once any response arrives, so a script can
            // observe the waiting state in between.
            HttpClient::shared().get(serverUrl, support::kWaitLimit,
                                     [weak = weak_from_this(), this](const HttpResponse&) {
                                         if (weak.lock()) status->setText("Answered");
                                     });
        });
        // What the phone's main queue runs at once after the tap.
        addButton("Soon", {20, 250, 120, 44}, [this] {
            // Soon posts to the main run loop instead of changing the label inside the tap itself.
            RunLoop::main().post([weak = weak_from_this(), this] {
                if (weak.lock()) status->setText("Posted");
            });
        });
        field = TextField::create({20, 200, 335, 40});
        field->setPlaceholder("Name");
        // Ending editing with return reports the field's text, so a script can check exactly what
        // typing produced.
        field->addTarget([this] { status->setText("Returned " + field->text()); },
                         ControlEventEditingDidEndOnExit);
        root->addSubview(field);
    }

    std::shared_ptr<Label> status;
    std::shared_ptr<TextField> field;

  private:
    // Adds a system button with a touch-up-inside action and returns it so the caller can set more
    // on it, such as the Go button's accessibility identifier.
    std::shared_ptr<Button> addButton(const std::string& title, Rect frame, std::function<void()> action) {
        auto button = Button::create(ButtonType::system, frame);
        button->setTitle(title);
        button->addTarget(std::move(action), ControlEventTouchUpInside);
        view()->addSubview(button);
        return button;
    }
};

// Each test gets a window from WindowTest with a TestScreen as its root. run can be called many
// times in one test, each time with a new runner.
class ScriptRunnerTest : public support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        freshScreen();
    }
    // A new screen in the window, as if the app had just shown it.
    void freshScreen() {
        // Resigning the current responder first keeps a text field of the old screen from staying
        // focused into the next case.
        if (auto responder = window->firstResponder()) responder->resignFirstResponder();
        screen = platform::make<TestScreen>();
        window->setRootViewController(screen);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        // Lets HTTP requests a test started finish before the window goes, so a reply cannot land
        // in a later test.
        RunLoop::main().runUntil([] { return HttpClient::shared().inFlight() == 0; }, support::kWaitLimit);
        WindowTest::TearDown();
        screen.reset();
    }

    // The output streams are cleared each run so assertions see only this script's reports. Every
    // call builds a new runner from the fixture's current fields, so a test sets route,
    // screenTitle, display or shotsDir before calling run.
    int run(const std::string& script) {
        out.str({});
        err.str({});
        auto parsed = vuvar::parseScript(script);
        EXPECT_FALSE(parsed.error) << parsed.error->describe();
        ScriptRunner::Options options;
        options.shotsDir = shotsDir;
        options.out = &out;
        options.err = &err;
        options.route = route;
        // Read through a lambda, so the title is whatever the field holds when the runner asks,
        // even if a test changes it between runs.
        options.screenTitle = [this] { return screenTitle; };
        options.display = display;
        ScriptRunner runner(options);
        return runner.run(parsed.commands);
    }

    // What the app does with `route` (none: the runner has no router).
    std::function<std::string(const std::string&)> route;
    // What the app says the screen on top is called.
    std::string screenTitle;
    // Whether the runner is told there is a display.
    bool display = false;

    support::TempDir shots;
    // Defaults to the temporary folder. One test points it elsewhere to make writing shots fail.
    std::filesystem::path shotsDir = shots.path();
    std::shared_ptr<TestScreen> screen;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ScriptRunnerTest, RunsEachCommandAgainstTheScreen) {
    struct Case {
        std::string script;
        std::string status; // the label's text afterwards
    };
    // tap finds visible text, an accessibility identifier or, with two numbers, a window point:
    // 80,122 lies inside the Press button's frame of x 20..140, y 80..124. wait moves the manual
    // clock, so after 1.9 seconds the two-second action has not run, and after 0.2 more it has.
    const std::vector<Case> cases{
        {"expect Hello\nexpect-not Pressed", "Hello"},
        {"tap Press\nexpect Pressed\nexpect-not Hello", "Pressed"},
        {"tap go-button\nexpect Went", "Went"}, // by accessibility identifier
        {"tap 80 122", "Pressed"},              // points: the Press button
        {"tap Name\ntype 张三 A\nexpect 张三 A\nreturn", "Returned 张三 A"},
        {"tap Name\ntype \" 张三 \"\nreturn", "Returned  张三 "},             // quoted: the spaces stay
        {"tap Soon\nexpect Posted", "Posted"},                                // posted tasks run at once
        {"tap Later\nwait 1.9\nexpect Hello\nwait 0.2\nexpect Done", "Done"}, // the manual clock
    };
    for (const auto& c : cases) {
        freshScreen();
        // A passing run must also leave nothing on the error stream.
        EXPECT_EQ(run(c.script), ScriptRunner::kSucceeded) << c.script << "\n" << err.str();
        EXPECT_EQ(screen->status->text(), c.status) << c.script;
        EXPECT_EQ(err.str(), "") << c.script;
    }
}

TEST_F(ScriptRunnerTest, PressHoldsTheFingerDownAndSwipeDragsItThatWay) {
    // Beside the screen's own controls: a text that knows a long press, and one that tells how
    // far a finger dragged it.
    auto holdable = Label::create("Hold me");
    holdable->setFrame({20, 320, 200, 40});
    holdable->setUserInteractionEnabled(true);
    // The long press reports as soon as it begins. The pan reports its total translation only when
    // it ends, rounded to whole points.
    holdable->addGestureRecognizer(LongPressGestureRecognizer::create([this](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::began) screen->status->setText("Held");
    }));
    auto swipeable = Label::create("Swipe me");
    swipeable->setFrame({100, 400, 175, 40});
    swipeable->setUserInteractionEnabled(true);
    swipeable->addGestureRecognizer(PanGestureRecognizer::create([this](GestureRecognizer& g) {
        if (g.state() != GestureRecognizer::State::ended) return;
        Point moved = static_cast<PanGestureRecognizer&>(g).translationInView(nullptr);
        screen->status->setText("Moved " + std::to_string(std::lround(moved.x)) + " " +
                                std::to_string(std::lround(moved.y)));
    }));
    struct Case {
        std::string script;
        std::string status;
    };
    // A swipe drags 150 points in its direction, so the translation is ±150 on one axis and 0 on
    // the other. A plain tap does not trigger the long press.
    const std::vector<Case> cases{
        {"press Hold me", "Held"},
        {"press 120 340", "Held"},
        {"tap Hold me", "Hello"}, // a tap is no long press
        {"swipe Swipe me left", "Moved -150 0"},
        {"swipe Swipe me right", "Moved 150 0"},
        {"swipe Swipe me up", "Moved 0 -150"},
        {"swipe Swipe me down", "Moved 0 150"},
    };
    for (const auto& c : cases) {
        // Resets the label so each case shows only its own effect.
        screen->status->setText("Hello");
        screen->view()->addSubview(holdable);
        screen->view()->addSubview(swipeable);
        EXPECT_EQ(run(c.script), ScriptRunner::kSucceeded) << c.script << "\n" << err.str();
        EXPECT_EQ(screen->status->text(), c.status) << c.script;
    }
    // Near the window's edge the finger stops a point inside it.
    swipeable->setFrame({300, 400, 75, 40});
    // The label now spans x 300..375, so its centre is 337.5. In the 375-point-wide window the
    // finger can go no further than 374, which is a move of 36.5 points, rounded to 37.
    EXPECT_EQ(run("swipe Swipe me right"), ScriptRunner::kSucceeded) << err.str();
    EXPECT_EQ(screen->status->text(), "Moved 37 0");
    // press and swipe fail with the same message when no visible view shows the text.
    for (const auto* script : {"press Nothing", "swipe Nothing left"}) {
        EXPECT_EQ(run(script), ScriptRunner::kFailed) << script;
        EXPECT_NE(err.str().find("nothing visible shows \"Nothing\""), std::string::npos) << err.str();
    }
}

TEST_F(ScriptRunnerTest, AFlingSendsTheContentOnUntilSettleLetsItComeToRest) {
    auto scroll = ScrollView::create({0, 300, 375, 367});
    scroll->setContentSize({375, 5000});
    screen->view()->addSubview(scroll);
    // A script settles at its end, so the list has come to rest where the fling's speed took it:
    // well past the 200 points the finger moved.
    ASSERT_EQ(run("fling 187 600 0 -200\nwait 0.1"), ScriptRunner::kSucceeded) << err.str();
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(scroll->contentOffset().y, 200) << "it went on after the finger lifted";
    // The offset must equal the 200 points dragged plus ScrollView::decelerationDistance(2000),
    // the distance coasted after release, within one point.
    EXPECT_NEAR(scroll->contentOffset().y, 200 + ScrollView::decelerationDistance(2000), 1);
}

// Without a display the with-display block is skipped entirely. The tap never happens, the label
// stays Hello, and expect-not Went still holds. Once display is set, the same script runs the
// block.
TEST_F(ScriptRunnerTest, RunsWithDisplayBlocksOnlyWithADisplay) {
    const std::string script = "with-display\ntap Press\nexpect Pressed\nend\nexpect-not Went";
    EXPECT_EQ(run(script), ScriptRunner::kSucceeded) << err.str();
    EXPECT_EQ(screen->status->text(), "Hello");

    display = true;
    freshScreen();
    EXPECT_EQ(run(script), ScriptRunner::kSucceeded) << err.str();
    EXPECT_EQ(screen->status->text(), "Pressed");
}

TEST_F(ScriptRunnerTest, RouteHandsTheFunctionToTheAppAndFailsWithItsReason) {
    std::vector<std::string> routed;
    // The handler returns an empty string for success or a reason for failure. The runner fails
    // the line with that reason. When no handler is set at all, route fails saying there is no
    // router.
    route = [&](const std::string& function) -> std::string {
        routed.push_back(function);
        return function.find("nowhere") == std::string::npos ? "" : "the screen on top has no router";
    };
    EXPECT_EQ(run("route {\"h5Url\": \"http://x/a\"}\nexpect Hello"), ScriptRunner::kSucceeded) << err.str();
    EXPECT_EQ(routed, std::vector<std::string>{"{\"h5Url\": \"http://x/a\"}"});

    EXPECT_EQ(run("route {\"h5Url\": \"nowhere\"}\nexpect Hello"), ScriptRunner::kFailed);
    // The report names the failing line's number and verb, followed by the handler's reason.
    EXPECT_NE(err.str().find("line 1: route"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("the screen on top has no router"), std::string::npos) << err.str();

    route = nullptr;
    EXPECT_EQ(run("route {}"), ScriptRunner::kFailed);
    EXPECT_NE(err.str().find("no router"), std::string::npos) << err.str();
}

namespace {

// What the app's registration entity hears of the notification centre.
struct CentreListener : PushRegisterDelegate {
    std::vector<std::string> heard;
    // Records which delegate path a notification took, as "banner" or "tap" plus its user info. It
    // completes at once so that delivery does not wait.
    void willPresentNotification(const Json& userInfo, bool, std::function<void(int)> completion) override {
        heard.push_back("banner " + userInfo.dump());
        completion(7);
    }
    void didReceiveNotificationResponse(const Json& userInfo, bool,
                                        std::function<void()> completion) override {
        heard.push_back("tap " + userInfo.dump());
        completion();
    }
};

} // namespace

TEST_F(ScriptRunnerTest, PushDeliversTheNotificationTheWayItSays) {
    auto& push = PushClient::shared();
    push.reset();
    // With nothing registered, push fails in two ways: the default way needs a receiver, and the
    // tap way needs the notification centre.
    EXPECT_EQ(run(R"(push {"cmd": 1})"), ScriptRunner::kFailed);
    EXPECT_NE(err.str().find("no receiver"), std::string::npos) << err.str();
    EXPECT_EQ(run(R"(push {"cmd": 1} tap)"), ScriptRunner::kFailed);
    EXPECT_NE(err.str().find("no notification centre"), std::string::npos) << err.str();

    auto centre = std::make_shared<CentreListener>();
    push.registerForRemoteNotificationConfig(7, centre);
    push.setReceiver([&](const Json& userInfo, ApplicationState state, std::function<void()> completion) {
        const char* names[] = {"active", "inactive", "background"};
        // The state is used directly as an index into names, so active, inactive and background
        // map to 0, 1 and 2 here.
        centre->heard.push_back(std::string(names[static_cast<int>(state)]) + " " + userInfo.dump());
        completion();
    });
    EXPECT_EQ(run("push {\"cmd\": 0}\npush {\"cmd\": 1} inactive\npush {\"cmd\": 2} background\n"
                  "push {\"cmd\": 3} tap\npush {\"cmd\": 4} active"),
              ScriptRunner::kSucceeded)
        << err.str();
    // Active pushes reach the banner delegate and then the receiver. Inactive and background
    // pushes reach only the receiver, with that state. A tap push reaches only the tap delegate.
    EXPECT_EQ(centre->heard,
              (std::vector<std::string>{R"(banner {"cmd":0})", R"(active {"cmd":0})", R"(inactive {"cmd":1})",
                                        R"(background {"cmd":2})", R"(tap {"cmd":3})", R"(banner {"cmd":4})",
                                        R"(active {"cmd":4})"}));
    EXPECT_EQ(push.completionsReported(), 7);
    // Resets the shared push client so its registration and receiver do not leak into later tests.
    push.reset();
}

TEST_F(ScriptRunnerTest, CameraShowsThePictureToTheCameraOrFailsWithWhy) {
    // A missing file fails the camera line before any frame is shown, leaving the shared frame
    // count at zero.
    EXPECT_EQ(run("camera /nowhere/pass.png\nexpect Hello"), ScriptRunner::kFailed);
    EXPECT_NE(err.str().find("line 1: camera"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("the camera cannot show it"), std::string::npos) << err.str();
    EXPECT_EQ(platform::CameraFrameSource::shared().framesShown(), 0);
    support::TempDir folder;
    const auto picture = folder.path() / "pass.png";
    std::ofstream(picture, std::ios::binary)
        << platform::CameraFrameSource::qrCodeFrame("VP7001", {100, 100}, {50, 50}, 60)->pngData();
    EXPECT_EQ(run("camera " + picture.string() + "\nexpect Hello"), ScriptRunner::kSucceeded) << err.str();
    EXPECT_EQ(platform::CameraFrameSource::shared().framesShown(), 1);
    // Resets the shared camera source so its count starts at zero for other tests.
    platform::CameraFrameSource::shared().reset();
}

TEST_F(ScriptRunnerTest, StopsAtTheFirstFailureWithTheLineAndTheScreen) {
    struct Case {
        std::string script;
        std::string line; // how the report starts
        std::string why;
    };
    // Every report starts with the failing line's number and text, then gives the reason and what
    // is on screen. 380,600 lies beside the window. type and return fail when no text field has
    // focus.
    const std::vector<Case> cases{
        {"expect Hello\n\n# then\nexpect Nope\ntap Press", "line 4: expect Nope", "not on screen: \"Nope\""},
        {"expect-not Hello\ntap Press", "line 1: expect-not Hello", "should not be"},
        {"tap Nothing here\ntap Press", "line 1: tap Nothing here", "nothing visible shows"},
        {"tap 380 600\ntap Press", "line 1: tap 380 600", "nothing at that point"}, // beside the window
        {"type abc\ntap Press", "line 1: type abc", "no text input"},
        {"return\ntap Press", "line 1: return", "no text input"},
    };
    for (const auto& c : cases) {
        freshScreen();
        EXPECT_EQ(run(c.script), ScriptRunner::kFailed) << c.script;
        const std::string report = err.str();
        EXPECT_EQ(report.rfind(c.line + "\n", 0), 0u) << report;
        EXPECT_NE(report.find(c.why), std::string::npos) << report;
        EXPECT_NE(report.find("on screen: \"Hello\""), std::string::npos) << report;
        // Nothing after the failed line ran.
        EXPECT_EQ(screen->status->text(), "Hello") << c.script;
    }
}

TEST_F(ScriptRunnerTest, AScriptThatCannotBeReadRunsNothing) {
    std::ofstream(shots.path() / "bad.tour") << "tap Press\nfly away\n";
    ScriptRunner::Options options;
    options.err = &err;
    ScriptRunner runner(options);
    EXPECT_EQ(runner.runFile(shots.path() / "bad.tour"), ScriptRunner::kUnreadable);
    EXPECT_NE(err.str().find("line 2: fly away"), std::string::npos) << err.str();
    EXPECT_EQ(runner.runFile(shots.path() / "missing.tour"), ScriptRunner::kUnreadable);
    EXPECT_EQ(screen->status->text(), "Hello");

    std::ofstream(shots.path() / "good.tour") << "tap Press\nexpect Pressed\n";
    // The same runner still runs a good file after the failures.
    EXPECT_EQ(runner.runFile(shots.path() / "good.tour"), ScriptRunner::kSucceeded);
}

TEST_F(ScriptRunnerTest, ShotWritesTheWindowAsPng) {
    // The shot is 750 by 1334 pixels, twice the 375 by 667 points of the window, so pixel 700,1300
    // lies in the white background near the bottom-right corner.
    ASSERT_EQ(run("tap Press\nshot after-press"), ScriptRunner::kSucceeded) << err.str();
    auto image = Image::fromFile(shots.path() / "after-press.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 1334);
    EXPECT_EQ(image->pixel(700, 1300), Color::white()); // the screen's background, drawn
    // The status bar over the top strip: its time, marks and battery in dark ink.
    int ink = 0;
    // Counts dark pixels in the top 40 rows, those whose channel sum is under 0.5 with channels
    // from 0 to 1. More than 300 of them shows that the status bar was drawn into the shot.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < image->pixelWidth(); ++x)
            if (Color c = image->pixel(x, y); c.r + c.g + c.b < 0.5) ++ink;
    EXPECT_GT(ink, 300);

    // A shots folder that cannot be made (a file stands in its way).
    std::ofstream(shots.path() / "file") << "x";
    // A regular file stands where the folder should be created, so making it fails. The report
    // then starts with the shot line.
    shotsDir = shots.path() / "file" / "shots";
    EXPECT_EQ(run("expect Pressed\nshot y"), ScriptRunner::kFailed);
    EXPECT_EQ(err.str().rfind("line 2: shot y\n", 0), 0u) << err.str();
}

// The shots of a run are drawn in one frame, kept from one to the next: each shows its own screen
// alone, nothing of the one before, whether the screen paints every pixel or leaves what lies behind
// the window showing.
TEST_F(ScriptRunnerTest, EachShotShowsItsScreenAloneThoughTheFrameIsKept) {
    // In each case the background changes between the two shots. The second shot must match a
    // fresh render byte for byte, which fails if the kept frame still holds pixels of the first
    // shot wherever the new screen paints nothing.
    const struct {
        const char* name;
        std::optional<Color> background; // the window's and the screen's
    } cases[] = {
        {"a screen that paints every pixel", Color::white()},
        {"a screen through which the colour behind the window shows", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshScreen();
        // Between the shots the screen changes: its label's text and what paints its background.
        route = [&](const std::string&) {
            screen->status->setText("Pressed and changed");
            window->setBackgroundColor(c.background);
            screen->view()->setBackgroundColor(c.background);
            return std::string();
        };
        // route serves here only as a hook that changes the screen between the two shots.
        ASSERT_EQ(run("shot before\nroute {}\nshot after"), ScriptRunner::kSucceeded) << err.str();
        std::ifstream in(shots.path() / "after.png", std::ios::binary);
        const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto drawnAnew = Renderer::render(*window);
        ASSERT_TRUE(drawnAnew);
        // Both sides use fastPngData's encoding of the rendered window, so equal bytes mean equal
        // pixels.
        EXPECT_TRUE(written == drawnAnew->fastPngData()) << "the shot differs from the screen drawn anew";
    }
}

TEST_F(ScriptRunnerTest, ShotsMakeAnIndexPageInTheOrderTakenAcrossTours) {
    auto readFile = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // A frame is drawn, not written: no picture, no index.
    ASSERT_EQ(run("frame"), ScriptRunner::kSucceeded) << err.str();
    // frame draws without writing a file, so the folder stays empty and no index is made.
    EXPECT_TRUE(std::filesystem::is_empty(shots.path()));
    screenTitle = "首页";
    ASSERT_EQ(run("shot 01-home\ntap Press\nshot 02-pressed"), ScriptRunner::kSucceeded) << err.str();
    // The next tour into the same folder adds to the same index; a picture taken again under its
    // name keeps its place and takes the new title; titles are text, never markup.
    screenTitle = "<b>设置 & 关于</b>";
    // Taking 01-home again replaces its title but keeps its first place. The later title contains
    // markup characters to test escaping.
    ASSERT_EQ(run("shot 03-settings\nshot 01-home"), ScriptRunner::kSucceeded) << err.str();
    auto list = parseJson(readFile(shots.path() / "index.json"));
    ASSERT_TRUE(list && list->is_array());
    ASSERT_EQ(list->size(), 3u);
    // The JSON list stores titles raw, while the HTML page escapes them, as the checks below show.
    EXPECT_EQ((*list)[0], (Json{{"file", "01-home.png"}, {"title", "<b>设置 & 关于</b>"}}));
    EXPECT_EQ((*list)[1], (Json{{"file", "02-pressed.png"}, {"title", "首页"}}));
    EXPECT_EQ((*list)[2]["file"], "03-settings.png");
    const std::string page = readFile(shots.path() / "index.html");
    const auto first = page.find("src=\"01-home.png\""), second = page.find("src=\"02-pressed.png\""),
               third = page.find("src=\"03-settings.png\"");
    ASSERT_NE(first, std::string::npos) << page;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(page.find("&lt;b&gt;设置 &amp; 关于&lt;/b&gt;"), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>设置"), std::string::npos);

    // A damaged list starts a new index instead of stopping the tour.
    std::ofstream(shots.path() / "index.json", std::ios::trunc) << "[{\"file\":";
    // A truncated index.json is dropped, and the new list holds only the shot just taken.
    ASSERT_EQ(run("shot 04-again"), ScriptRunner::kSucceeded) << err.str();
    list = parseJson(readFile(shots.path() / "index.json"));
    ASSERT_TRUE(list && list->is_array());
    EXPECT_EQ(list->size(), 1u);
}

TEST_F(ScriptRunnerTest, DumpListsTextsAndControlsAsJsonLines) {
    ASSERT_EQ(run("dump"), ScriptRunner::kSucceeded) << err.str();
    std::istringstream lines(out.str());
    std::map<std::string, Json> byText;
    // Each output line is one JSON object for a text or control, keyed here by its text. kind,
    // frame, enabled and id are then checked, and id is present only when an accessibility
    // identifier is set.
    for (std::string line; std::getline(lines, line);) {
        auto element = parseJson(line);
        ASSERT_TRUE(element && element->is_object()) << line;
        byText[(*element)["text"].get<std::string>()] = *element;
    }
    ASSERT_TRUE(byText.count("Hello"));
    EXPECT_EQ(byText["Hello"]["kind"], "label");
    ASSERT_TRUE(byText.count("Press"));
    EXPECT_EQ(byText["Press"]["kind"], "button");
    EXPECT_EQ(byText["Press"]["frame"], Json::array({20, 80, 120, 44}));
    EXPECT_EQ(byText["Press"]["enabled"], true);
    EXPECT_EQ(byText["Go"]["id"], "go-button");
    EXPECT_FALSE(byText["Press"].contains("id"));
    EXPECT_TRUE(byText.count("Name")); // the field's placeholder
}

TEST_F(ScriptRunnerTest, RepliesComeInOnlyWhileWaitingAndSettling) {
    auto server = support::DevServer::start();
    // Points the Ask button at the local dev server.
    screen->serverUrl = server->baseUrl() + "/app.do?method=none";
    // In the first script the shot does not let the reply in, so Answered appears only after the
    // wait. In the second, settle alone is enough.
    const std::vector<std::string> scripts{
        // A picture right after the tap shows the screen waiting, however fast the server is.
        "tap Ask\nexpect Asking\nshot asking\nexpect-not Answered\nwait 0.05\nexpect Answered",
        "tap Ask\nexpect Asking\nsettle\nexpect Answered",
    };
    for (const auto& script : scripts) {
        screen->status->setText("Hello");
        EXPECT_EQ(run(script), ScriptRunner::kSucceeded) << script << "\n" << err.str();
        // After each run no request is left in flight.
        EXPECT_EQ(HttpClient::shared().inFlight(), 0u);
    }
}

TEST_F(ScriptRunnerTest, TransfersOnTheirWayFinishBeforeTheScriptEnds) {
    auto server = support::DevServer::start();
    screen->serverUrl = server->baseUrl() + "/app.do?method=none";
    // Even with no wait or settle, the run finishes transfers still on their way before returning,
    // so the reply has already been handled.
    ASSERT_EQ(run("tap Ask"), ScriptRunner::kSucceeded) << err.str();
    EXPECT_EQ(HttpClient::shared().inFlight(), 0u);
    EXPECT_EQ(screen->status->text(), "Answered");
}

TEST_F(ScriptRunnerTest, BackgroundWorkFinishesBeforeTheClockMovesOn) {
    // As the album walk: due on the clock, a background task that takes real time (decoding a
    // picture) and then hands its result to the main thread.
    platform::DispatchQueue::global().asyncAfter(Duration(0.05), [status = screen->status] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the work itself
        platform::DispatchQueue::main().async([status] { status->setText("Walked"); });
    });
    EXPECT_EQ(run("wait 0.1\nexpect Walked"), ScriptRunner::kSucceeded) << err.str();
}

TEST_F(ScriptRunnerTest, PagesOfTheEngineComeInWhileWaitingAndSettling) {
    // The engine's events come from its own loop, on real time, while it says it is busy.
    auto source = std::make_shared<support::FakeSource>();
    RunLoop::main().addSource(source);
    for (const std::string script : {"wait 0.05\nexpect Loaded", "settle\nexpect Loaded"}) {
        screen->status->setText("Hello");
        // busy tells the loop the source still has work. The thread fires its event after 50 ms of
        // real time and clears busy, and both wait and settle must keep running until that
        // happens.
        source->busy = true;
        std::thread page([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            source->fire([&] {
                screen->status->setText("Loaded");
                source->busy = false;
            });
        });
        EXPECT_EQ(run(script), ScriptRunner::kSucceeded) << script << "\n" << err.str();
        page.join();
    }
    // Removes the source so other tests' runs do not wait on it.
    RunLoop::main().removeSource(source);
}

TEST_F(ScriptRunnerTest, WaitMovesTheManualClockOnly) {
    // wait advances the clock by exactly the seconds asked, 30 plus 0.01, within a millionth.
    const double start = RunLoop::main().clock().uptime();
    ASSERT_EQ(run("wait 30\nwait 0.01"), ScriptRunner::kSucceeded);
    EXPECT_NEAR(RunLoop::main().clock().uptime() - start, 30.01, 1e-6);
}

} // namespace

TEST_F(ScriptRunnerTest, PickAnswersThePickerOnScreen) {
    // Writes three pictures into the camera roll for the picker to list.
    support::writeCameraRoll(3);
    struct Recorder : MultiImagePickerControllerDelegate {
        std::vector<std::string> picked;
        int cancels = 0;
        void
        multiImagePickerController_didFinishPickingMedia(MultiImagePickerController& picker,
                                                         const std::vector<PickedMedia>& media) override {
            for (const auto& item : media)
                picked.push_back(item.referenceURL.substr(item.referenceURL.rfind('/') + 1));
            picker.dismissViewControllerAnimated(false);
        }
        void multiImagePickerControllerDidCancel(MultiImagePickerController& picker) override {
            ++cancels;
            picker.dismissViewControllerAnimated(false);
        }
    };
    auto recorder = std::make_shared<Recorder>();
    auto present = [&] {
        auto picker = MultiImagePickerController::create();
        // The limit of 2 is what makes "pick 1 2 3" fail below.
        picker->setMaximumNumberOfSelection(2);
        picker->setDelegate(recorder);
        screen->presentViewController(picker, false);
    };

    present();
    EXPECT_EQ(run("pick 3 1"), ScriptRunner::kSucceeded) << err.str();
    // Positions 3 and 1 come back in the order picked, not sorted.
    EXPECT_EQ(recorder->picked, (std::vector<std::string>{"IMG_0006.JPG", "IMG_0002.JPG"}));
    present();
    // pick-cancel reaches the delegate's cancel path, which dismisses the picker.
    EXPECT_EQ(run("pick-cancel"), ScriptRunner::kSucceeded) << err.str();
    EXPECT_EQ(recorder->cancels, 1);

    struct Failing {
        std::string script;
        std::string why;
        bool withPicker;
    };
    // Failures cover: no picker presented, a position beyond the three items, and more picks than
    // the limit allows.
    const std::vector<Failing> failing{
        {"pick 1", "no picture picker on screen", false},
        {"pick-cancel", "no picture picker on screen", false},
        {"pick 4", "no item at position 4", true},
        {"pick 1 2 3", "the picker takes at most 2", true},
    };
    for (const auto& f : failing) {
        if (f.withPicker) present();
        EXPECT_EQ(run(f.script), ScriptRunner::kFailed) << f.script;
        EXPECT_NE(err.str().find(f.why), std::string::npos) << err.str();
        // Dismisses any picker still shown so the next case starts without one.
        if (auto presented = screen->presentedViewController())
            presented->dismissViewControllerAnimated(false);
    }
    // The failing picks add nothing to the two names from the first pick.
    EXPECT_EQ(recorder->picked.size(), 2u) << "a failed pick hands nothing over";
}
