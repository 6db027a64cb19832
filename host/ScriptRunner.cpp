#include "host/ScriptRunner.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PictureCache.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace vuvar {

using platform::Duration;
using platform::HttpClient;
using platform::RunLoop;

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
        if (!command.verb) {
            fail(command, "not a command of the script language", window.get());
            return kFailed;
        }
        if (!command.verb->run(*this, command, *window)) return kFailed;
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
    while ((platform::View::animationsInFlight() || platform::FrameClock::anyRunning()) &&
           RunLoop::main().clock().uptime() < until)
        RunLoop::main().advance(platform::FrameClock::frameInterval());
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

bool ScriptRunner::fail(const ScriptCommand& command, const std::string& why, platform::Window* window) {
    std::ostringstream report;
    report << "line " << command.line << ": " << command.source << "\n  " << why << "\n";
    if (window) {
        report << "  on screen:";
        auto texts = window->visibleTexts();
        if (texts.empty()) report << " (no text)";
        for (const auto& text : texts)
            report << " " << platform::writeJson(platform::Json(text));
        report << "\n";
    }
    m_failure = report.str();
    err() << m_failure << std::flush;
    return false;
}

bool ScriptRunner::shot(const ScriptCommand& command, platform::Window& window) {
    // Pictures already asked for come in first (the clock stands still meanwhile): the shot
    // shows the screen with them, not with their placeholders.
    RunLoop::main().runUntil([] { return platform::PictureCache::shared().loadsInFlight() == 0; },
                             m_options.replyLimit);
    runPostedTasks();
    std::string error;
    auto path = m_options.shotsDir / (command.text + ".png");
    if (!platform::Renderer::renderPNG(window, m_shotFrame, path, &error))
        return fail(command, "no picture: " + error, &window);
    if (!m_shotIndex) m_shotIndex.emplace(m_options.shotsDir);
    return m_shotIndex->add(path.filename().string(), m_options.screenTitle ? m_options.screenTitle() : "") ||
           fail(command, "cannot write " + m_shotIndex->pagePath().string(), &window);
}

} // namespace vuvar
