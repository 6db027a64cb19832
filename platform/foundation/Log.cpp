#include "platform/foundation/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// Any thread logs, up to the last moment of the process: the sink is never destroyed.
std::mutex& sinkMutex() {
    static auto* m = new std::mutex();
    return *m;
}

LogSink& currentSink() {
    static auto* sink = new LogSink([](const std::string& line) {
    // The debug log speaks only in debug builds, as on the phone.
#ifndef NDEBUG
        std::fprintf(stderr, "%s\n", line.c_str());
#else
        (void)line;
#endif
    });
    return *sink;
}

} // namespace

std::string addressForLog(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

void debugLog(const std::string& line) {
    LogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) sink(line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace platform
