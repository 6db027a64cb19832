#pragma once
// What becomes of the app when the X display reports an error. Xlib has one handler of errors and
// one of a lost connection for the whole process, whichever connection they come on (the window's,
// the web engine's, the clipboard's), and its own end the process with exit(), whose handlers then
// run beside the threads still at work (the engine's, setting up GL). GTK, as the engine opens its
// display, puts its own in their place, which end the process at once with status 1 on any error
// it was not waiting for and on a lost display.
//
// Once installed, the app's handlers hold for the rest of the run:
// - an error about the app's window once it is gone (another client destroyed it) ends the app as
//   its close button does, at any moment: while the window is being made and shown as well;
// - a connection the display dropped (the display server went away) ends it the same way;
// - an error read on a thread whose library set a handler of its own (GTK on the engine's thread,
//   for its display: it takes the errors it was waiting for; SDL on the main thread) goes to that
//   handler; one that hands it on to the handler it replaced hands it to the app's, which judges it;
// - any other error is told on the standard error, and the app goes on.
// A handler never calls exit(): the app ends through platform::endProcess with status 0, once the
// files being written are on disk.
#include <functional>

namespace vuvar {

class DisplayErrors {
  public:
    // Puts the app's handlers in place: on the main thread, before the window's display is
    // opened. False when the X library cannot be loaded.
    static bool install();
    // What runs on the main thread before the app ends (its way through the background to
    // termination); an end met on another thread ends the process without it. Main thread.
    static void setLastSteps(std::function<void()> lastSteps);
    // The app's window, on the display connection (an X Display*) that made it: an error about it
    // ends the app. One that came while the window was being made, before its id was known, ends
    // it now. Main thread.
    static void watchWindow(const void* display, unsigned long window);
    // Puts the app's handlers back after a library replaced them with its own through the X
    // library itself rather than the app (which keeps them in place); what stood there counts as
    // set by the calling thread's library. Nothing unless install() has run. Any thread.
    static void takeBack();
};

} // namespace vuvar
