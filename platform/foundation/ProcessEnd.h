#pragma once
// How the app's process ends. What the app stores is on disk as soon as it changes, so at the end
// nothing is left to write: the exit handlers and static destructors of an ordinary exit would only
// take down what the system reclaims anyway (the window and its renderer, the libraries), slowly on
// a busy machine, and while the web engine's thread may still be running inside those libraries
// (loading them, starting GTK), which crashes or deadlocks that exit. A component that has something
// to do at the very end (end its helper processes) registers it with std::at_quick_exit.
namespace platform {

// Flushes the standard streams, runs what std::at_quick_exit registered and ends the process with
// `status`, without the exit handlers and the static destructors. A build with LeakSanitizer runs
// its leak check first, as an ordinary exit would. Any thread; the caller has waited for the
// background work that writes files.
[[noreturn]] void endProcess(int status);

} // namespace platform
