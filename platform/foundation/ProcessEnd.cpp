#include "platform/foundation/ProcessEnd.h"
#include "platform/foundation/ProcessEndTestApi.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define VUVAR_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VUVAR_LEAK_CHECK 1
#endif
#endif
#ifdef VUVAR_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

namespace {

// The writes under way. Never destroyed: writers may be running while the process ends.
struct Writes {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    bool ending = false;
};
Writes& writes() {
    static auto* state = new Writes();
    return *state;
}

// The FileWrites this thread holds, the outermost one counted in Writes::running.
thread_local int t_held = 0;

} // namespace

bool ProcessEndTestApi::ending() {
    auto& w = writes();
    std::lock_guard lock(w.mutex);
    return w.ending;
}

FileWrite::FileWrite() {
    if (t_held++ > 0) return;
    auto& w = writes();
    std::unique_lock lock(w.mutex);
    // The process ends without this write: better none than half of one.
    w.changed.wait(lock, [&] { return !w.ending; });
    ++w.running;
}

FileWrite::~FileWrite() {
    if (--t_held > 0) return;
    auto& w = writes();
    {
        std::lock_guard lock(w.mutex);
        --w.running;
    }
    w.changed.notify_all();
}

void endProcess(int status, Duration limit) {
    {
        auto& w = writes();
        std::unique_lock lock(w.mutex);
        w.ending = true;
        if (!w.changed.wait_for(lock, limit, [&] { return w.running == 0; }))
            std::cerr << "vuvar: a file was still being written at the end\n";
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#ifdef VUVAR_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    std::quick_exit(status);
}

} // namespace platform
