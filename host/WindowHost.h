#pragma once
// The app in a desktop window (SDL2): the window shows the renderer's picture of the app's window
// at the screen's scale (shrunk to fit a small display), the mouse is the finger, the keyboard
// (with its input method) the phone's keyboard. Runs on the real clock until the window closes.
#include "host/AppHooks.h"

#include <string>

namespace vuvar {

struct WindowHostOptions {
    // Draws the first frames, checks that the window's pixels are not blank and quits.
    bool smokeTest = false;
    std::string title = "vuvar";
};

class WindowHost {
  public:
    static constexpr int kCannotOpenWindow = 3;

    // Returns the process's exit code: 0 after the window was closed (or a passed smoke test),
    // 1 when the smoke test saw a blank window, kCannotOpenWindow when no window could be opened
    // on the desktop (no display, or one that cannot be reached: the host never runs unseen,
    // unless SDL_VIDEODRIVER asks for SDL's offscreen driver).
    // The process ends right after (platform::endProcess): the window and SDL are left for the
    // system to take down with it.
    static int run(const AppHooks& hooks, const WindowHostOptions& options);

    // Holds SIGINT and SIGTERM back on the calling thread and the threads it starts later, until
    // run() has the window open and hears them as the window's close. Call it before any thread
    // is started.
    static void holdQuitSignals();
    // Lets them come again as they did before, for a run that opens no window; one held meanwhile
    // comes now.
    static void releaseQuitSignals();
};

} // namespace vuvar
