#pragma once
// How the app's process ends. What the app stores is on disk as soon as it changes, so at the end
// nothing is left to write but the files being written at that moment: the exit handlers and
// static destructors of an ordinary exit would only take down what the system reclaims anyway (the
// window and its renderer, the libraries), slowly on a busy machine, and while the web engine's
// thread may still be running inside those libraries (loading them, starting GTK), which crashes or
// deadlocks that exit. Background work that only reads, decodes or waits for the network is left
// where it is. A component that has something to do at the very end (end its helper processes)
// registers it with std::at_quick_exit.
#include "platform/foundation/Clock.h"

namespace platform {

// Waits (on real time, at most `limit`) for the files being written on other threads, flushes the
// standard streams, runs what std::at_quick_exit registered and ends the process with `status`,
// without the exit handlers and the static destructors. A write that begins meanwhile waits for the
// process to end, so no file is left half-written. A build with LeakSanitizer runs its leak check
// first, as an ordinary exit would. Any thread but one inside a FileWrite.
[[noreturn]] void endProcess(int status, Duration limit = Duration(2.0));

// Held for as long as a file is written (see writeFileAtomically). Once the process has begun to
// end, a new one waits for the end instead of beginning; one inside another on the same thread
// counts as part of it.
class FileWrite {
  public:
    FileWrite();
    ~FileWrite();
    FileWrite(const FileWrite&) = delete;
    FileWrite& operator=(const FileWrite&) = delete;
};

} // namespace platform
