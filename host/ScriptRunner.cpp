#include "host/ScriptRunner.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/PickerAnswering.h"
#include "platform/services/PictureCache.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

namespace vuvar {

using platform::Duration;
using platform::HttpClient;
using platform::RunLoop;
using Kind = ScriptCommand::Kind;

namespace {

// The longest a settle lets things move on the manual clock (a fling runs out in a few seconds).
constexpr double kMotionLimit = 10;

// Nothing on its way: no reply from a server, no page of the web engine loading or answering.
bool awaitingNothing() {
    return HttpClient::shared().inFlight() == 0 && !RunLoop::main().isSourceBusy() &&
           !platform::DispatchQueue::hasBackgroundWork();
}

bool quiet() {
    return awaitingNothing() && !RunLoop::main().hasReadyWork();
}

double rounded(double v) {
    return std::round(v * 100) / 100;
}

// How long `press` holds the finger down, and how far `swipe` moves it.
constexpr double kPressSeconds = 1.5;
constexpr double kSwipeDistance = 150;

// The visible part of what shows the text (or has it as identifier); empty when nothing does.
platform::Rect visibleRectOf(platform::Window& window, const std::string& text) {
    auto view = window.findViewWithText(text);
    if (!view) view = window.findViewWithAccessibilityIdentifier(text);
    return view ? window.visibleRect(*view) : platform::Rect{};
}

// Where a swipe from the point ends: the distance that way, stopping a point inside the window.
platform::Point swipeEnd(const platform::Window& window, platform::Point from,
                         ScriptCommand::Direction direction) {
    using Direction = ScriptCommand::Direction;
    const platform::Rect inside = window.bounds().insetBy(1, 1);
    platform::Point to = from;
    switch (direction) {
    case Direction::left:
        to.x -= kSwipeDistance;
        break;
    case Direction::right:
        to.x += kSwipeDistance;
        break;
    case Direction::up:
        to.y -= kSwipeDistance;
        break;
    case Direction::down:
        to.y += kSwipeDistance;
        break;
    }
    return {std::clamp(to.x, inside.x, inside.maxX()), std::clamp(to.y, inside.y, inside.maxY())};
}

std::string quoted(const std::string& text) {
    return platform::Json(text).dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}

// A `push`, as the phone hands a notification to the app; false when the app takes none this way.
bool deliverPush(const ScriptCommand& command) {
    using Way = ScriptCommand::PushWay;
    using platform::ApplicationState;
    auto& push = platform::PushClient::shared();
    const auto userInfo = platform::parseJson(command.text).value_or(platform::Json::object());
    switch (command.pushWay) {
    case Way::active:
        // In front, the system offers its banner first (an app registered the older way has none).
        push.presentNotification(userInfo);
        return push.deliverNotification(userInfo, ApplicationState::active);
    case Way::inactive:
        return push.deliverNotification(userInfo, ApplicationState::inactive);
    case Way::background:
        return push.deliverNotification(userInfo, ApplicationState::background);
    case Way::tap:
        return push.tapNotification(userInfo);
    }
    return false;
}

} // namespace

ScriptRunner::ScriptRunner(Options options) : m_options(std::move(options)) {}

std::ostream& ScriptRunner::out() const {
    return m_options.out ? *m_options.out : std::cout;
}
std::ostream& ScriptRunner::err() const {
    return m_options.err ? *m_options.err : std::cerr;
}

int ScriptRunner::runFile(const std::filesystem::path& path) {
    auto script = loadScript(path);
    if (script.error) {
        m_failure = script.error->describe();
        err() << m_failure << "\n";
        return kUnreadable;
    }
    return run(script.commands);
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    m_failure.clear();
    for (const auto& command : commands) {
        if (command.needsDisplay && !m_options.display) continue;
        runPostedTasks();
        auto window = platform::Window::keyWindow();
        if (!window) {
            fail(command, "the app has no window", nullptr);
            return kFailed;
        }
        if (!execute(command, *window)) return kFailed;
    }
    if (!settle(m_options.finishLimit))
        err() << "transfers still running after " << m_options.finishLimit.count() << " s at the end\n";
    return kSucceeded;
}

bool ScriptRunner::settle(Duration limit) {
    if (!RunLoop::main().runUntil(quiet, limit)) return false;
    // What moves on screen arrives (a slide, a fade, a list coming to rest), frame by frame on the
    // manual clock, and what it set off is let finish too.
    if (!RunLoop::main().clock().isManual()) return true;
    const double until = RunLoop::main().clock().uptime() + kMotionLimit;
    while ((platform::View::animationsInFlight() || platform::DisplayLink::anyRunning()) &&
           RunLoop::main().clock().uptime() < until)
        RunLoop::main().advance(platform::DisplayLink::frameInterval());
    return RunLoop::main().runUntil(quiet, limit);
}

void ScriptRunner::runPostedTasks() {
    // A reply is only ever posted for a transfer that is counted until its reply has run, so
    // while none is on its way no reply can be among the ready tasks; the run stops as soon as
    // a task starts one.
    if (HttpClient::shared().inFlight() > 0) return;
    RunLoop::main().runUntil(
        [] { return HttpClient::shared().inFlight() > 0 || !RunLoop::main().hasReadyWork(); }, Duration(0));
}

bool ScriptRunner::fling(const ScriptCommand& command, platform::Window& window) {
    // A thumb's flick: ten moves over a tenth of a second on the clock, then it lifts and what
    // it moved goes on by itself.
    constexpr int kMoves = 10;
    constexpr double kMoveInterval = 0.01;
    if (!window.touchDown({command.x, command.y})) return false;
    for (int i = 1; i <= kMoves; ++i) {
        RunLoop::main().advance(Duration(kMoveInterval));
        window.touchMove({command.x + command.dx * i / kMoves, command.y + command.dy * i / kMoves});
    }
    window.touchUp({command.x + command.dx, command.y + command.dy});
    return true;
}

void ScriptRunner::wait(double seconds) {
    platform::RealClock realClock;
    const double replyBudget = m_options.replyLimit.count();
    const double step = std::max(1e-3, m_options.waitStep.count());
    double left = seconds;
    while (left > 1e-9) {
        double now = std::min(step, left);
        RunLoop::main().advance(Duration(now));
        left -= now;
        // The manual clock stands still while work on the background queues runs (an album walk
        // decoding the next picture) and while a reply (or a page) is on its way, so to the app
        // they come at once; a server that does not answer costs at most the budget.
        double spent = realClock.uptime();
        if (spent < replyBudget &&
            platform::DispatchQueue::waitForBackgroundWork(Duration(replyBudget - spent)))
            RunLoop::main().runUntilIdle();
        spent = realClock.uptime();
        if (!awaitingNothing() && spent < replyBudget)
            RunLoop::main().runUntil(awaitingNothing, Duration(replyBudget - spent));
    }
    RunLoop::main().runUntilIdle();
}

void ScriptRunner::fail(const ScriptCommand& command, const std::string& why, platform::Window* window) {
    std::ostringstream report;
    report << "line " << command.line << ": " << command.source << "\n  " << why << "\n";
    if (window) {
        report << "  on screen:";
        auto texts = window->visibleTexts();
        if (texts.empty()) report << " (no text)";
        for (const auto& text : texts)
            report << " " << quoted(text);
        report << "\n";
    }
    m_failure = report.str();
    err() << m_failure << std::flush;
}

bool ScriptRunner::execute(const ScriptCommand& command, platform::Window& window) {
    switch (command.kind) {
    case Kind::tapText:
        if (window.tapViewWithText(command.text) || window.tapViewWithAccessibilityIdentifier(command.text))
            break;
        fail(command, "nothing visible shows " + quoted(command.text) + " or has it as identifier", &window);
        return false;
    case Kind::tapPoint:
        if (window.tap({command.x, command.y})) break;
        fail(command, "nothing at that point takes touches", &window);
        return false;
    case Kind::pressText:
    case Kind::pressPoint: {
        platform::Point at{command.x, command.y};
        if (command.kind == Kind::pressText) {
            const auto shown = visibleRectOf(window, command.text);
            if (shown.isEmpty()) {
                fail(command, "nothing visible shows " + quoted(command.text) + " or has it as identifier",
                     &window);
                return false;
            }
            at = shown.center();
        }
        if (!window.touchDown(at)) {
            fail(command, "nothing at that point takes touches", &window);
            return false;
        }
        wait(kPressSeconds);
        window.touchUp(at);
        break;
    }
    case Kind::swipe: {
        const auto shown = visibleRectOf(window, command.text);
        if (shown.isEmpty()) {
            fail(command, "nothing visible shows " + quoted(command.text) + " or has it as identifier",
                 &window);
            return false;
        }
        window.drag(shown.center(), swipeEnd(window, shown.center(), command.direction));
        break;
    }
    case Kind::type:
        if (window.typeText(command.text)) break;
        fail(command, "no text input is being edited", &window);
        return false;
    case Kind::pressReturn:
        if (window.pressReturn()) break;
        fail(command, "no text input is being edited", &window);
        return false;
    case Kind::fling:
        if (fling(command, window)) break;
        fail(command, "nothing at that point takes touches", &window);
        return false;
    case Kind::wait:
        wait(command.seconds);
        break;
    case Kind::settle:
        if (!settle(m_options.settleLimit))
            err() << "line " << command.line << ": still busy after " << m_options.settleLimit.count()
                  << " s, going on\n";
        break;
    case Kind::shot: {
        // Pictures already asked for come in first (the clock stands still meanwhile): the shot
        // shows the screen with them, not with their placeholders.
        RunLoop::main().runUntil([] { return platform::PictureCache::shared().loadsInFlight() == 0; },
                                 m_options.replyLimit);
        runPostedTasks();
        std::string error;
        auto path = m_options.shotsDir / (command.text + ".png");
        if (!platform::Renderer::renderPNG(window, path, &error)) {
            fail(command, "no picture: " + error, &window);
            return false;
        }
        if (!m_shotIndex) m_shotIndex.emplace(m_options.shotsDir);
        if (m_shotIndex->add(path.filename().string(), m_options.screenTitle ? m_options.screenTitle() : ""))
            break;
        fail(command, "cannot write " + m_shotIndex->pagePath().string(), &window);
        return false;
    }
    case Kind::frame:
        if (platform::Renderer::render(window)) break;
        fail(command, "the window has nothing to draw", &window);
        return false;
    case Kind::expect: {
        auto texts = window.visibleTexts();
        if (std::find(texts.begin(), texts.end(), command.text) != texts.end()) break;
        fail(command, "not on screen: " + quoted(command.text), &window);
        return false;
    }
    case Kind::expectNot: {
        auto texts = window.visibleTexts();
        if (std::find(texts.begin(), texts.end(), command.text) == texts.end()) break;
        fail(command, "on screen, but should not be: " + quoted(command.text), &window);
        return false;
    }
    case Kind::pick:
    case Kind::pickCancel: {
        auto picker = platform::PickerAnswering::visiblePicker();
        if (!picker) {
            fail(command, "no picture picker on screen", &window);
            return false;
        }
        if (command.kind == Kind::pickCancel) {
            picker->cancelPicking();
            break;
        }
        auto error = picker->pickPositions(command.positions);
        if (error.empty()) break;
        fail(command, error, &window);
        return false;
    }
    case Kind::route: {
        const std::string why =
            m_options.route ? m_options.route(command.text) : "this app has no router to hand it to";
        if (why.empty()) break;
        fail(command, why, &window);
        return false;
    }
    case Kind::push:
        if (!deliverPush(command)) {
            fail(command,
                 command.pushWay == ScriptCommand::PushWay::tap
                     ? "no notification centre to tap in: the app registered the older way (a tap then "
                       "reaches it as inactive)"
                     : "the app installed no receiver for notifications",
                 &window);
            return false;
        }
        break;
    case Kind::camera: {
        std::string error;
        if (!platform::CameraFrameSource::shared().showPictureFile(command.text, &error)) {
            fail(command, "the camera cannot show it: " + error, &window);
            return false;
        }
        // The codes are read on the camera's own queue: what it hands the main loop is there
        // before the next command, as it would be a moment later on a phone.
        platform::DispatchQueue::waitForBackgroundWork(m_options.replyLimit);
        break;
    }
    case Kind::dump:
        for (const auto& element : window.visibleElements()) {
            platform::Json line{
                {"kind", element.kind},
                {"text", element.text},
                {"frame",
                 {rounded(element.frame.x), rounded(element.frame.y), rounded(element.frame.width),
                  rounded(element.frame.height)}},
                {"enabled", element.enabled},
                {"selected", element.selected},
            };
            if (!element.accessibilityIdentifier.empty()) line["id"] = element.accessibilityIdentifier;
            out() << line.dump(-1, ' ', false, platform::Json::error_handler_t::replace) << "\n";
        }
        out().flush();
        break;
    }
    return true;
}

} // namespace vuvar
