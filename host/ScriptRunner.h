#pragma once
// Runs a tour script against the app's key window on the manual clock: taps, typing, waiting,
// screenshots and expectations, one command at a time. The app must already be launched and the
// main run loop on a manual clock.
//
// Between commands the tasks a command posted run (as the phone's main queue runs them at once),
// but no network reply comes in: replies arrive only during `wait` and `settle`, so a picture
// taken right after a tap shows what the app shows while it waits for the server. A task that
// starts a transfer ends that running: what is posted after it waits for the next `wait` or
// `settle` as well. At the end of the script the transfers still on their way may finish (bounded
// in real time), so that what they bring (a picture to keep for the next launch) is not lost.
//
// Outcome: 0 when the script ran to its end; 1 at the first failed expectation (or a tap that
// found nothing, typing with nothing to type into, a shot that cannot be written), reported as
// "line N: <the line>" with the texts on screen; 2 for a script that cannot be read.
#include "host/ScriptCommand.h"
#include "host/ShotIndex.h"
#include "platform/foundation/Clock.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
class Window;
} // namespace platform

namespace vuvar {

class ScriptRunner {
  public:
    static constexpr int kSucceeded = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUnreadable = 2;

    struct Options {
        std::filesystem::path shotsDir = ".";
        std::ostream* out = nullptr; // dumps; std::cout when null
        std::ostream* err = nullptr; // failures; std::cerr when null
        // The manual clock moves in steps of this size during `wait`.
        platform::Duration waitStep{0.05};
        // Real time a `settle` may take at most. Each limit bounds a server or a page that never
        // answers: a busy machine may take a minute over what an idle one does in a second.
        platform::Duration settleLimit{120};
        // Real time the transfers still on their way at the end may take at most.
        platform::Duration finishLimit{120};
        // Real time a `wait` may spend, over all its steps, on replies still on the way.
        platform::Duration replyLimit{120};
        // What `route` does with its JSON text: the app's router opens the function; the answer
        // says why it could not (empty when it routed). Without it `route` fails.
        std::function<std::string(const std::string& function)> route;
        // Whether there is a display for the browser engine; without one the commands of
        // `with-display` blocks are skipped.
        bool display = false;
        // The title of the screen on top, written under each picture in the shots' index page.
        std::function<std::string()> screenTitle;
    };

    explicit ScriptRunner(Options options);

    // Runs the commands in order and stops at the first failure.
    int run(const std::vector<ScriptCommand>& commands);
    // Reads the script and runs it.
    int runFile(const std::filesystem::path& path);

    // What failed, as reported (empty after a success).
    const std::string& failure() const { return m_failure; }

    // What the commands' actions (the rows of scriptVerbs()) work with.
    const Options& options() const { return m_options; }
    // Reports the command's failure, with the texts on screen when there is a window; false.
    bool fail(const ScriptCommand& command, const std::string& why, platform::Window* window);
    // Lets posted tasks and replies on the way come in, up to a real-time bound.
    bool settle(platform::Duration limit);
    // Runs the tasks that are ready, up to the first that starts a transfer.
    void runPostedTasks();
    // Moves the manual clock on, letting replies and background work come in as it goes.
    void wait(double seconds);
    bool fling(const ScriptCommand& command, platform::Window& window);
    // Writes the window's picture and lists it on the shots' index page.
    bool shot(const ScriptCommand& command, platform::Window& window);
    std::ostream& out() const;
    std::ostream& err() const;

  private:
    Options m_options;
    std::string m_failure;
    std::optional<ShotIndex> m_shotIndex;         // made at the first shot
    std::shared_ptr<platform::Image> m_shotFrame; // the pixels of every shot, drawn anew each time
};

} // namespace vuvar
