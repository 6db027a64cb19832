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

struct LogCapture::Lines {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

// The sink holds the lines it writes to: debugLog calls a copy of the sink outside its lock, so a
// thread may still be writing a line after the capture has gone.
LogCapture::LogCapture() : m_lines(std::make_shared<Lines>()) {
    m_previous = setLogSink([lines = m_lines](const std::string& line) {
        std::lock_guard lock(lines->mutex);
        lines->lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(m_previous));
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(m_lines->mutex);
    return m_lines->lines;
}

bool LogCapture::containsText(const std::string& text) const {
    std::lock_guard lock(m_lines->mutex);
    return std::any_of(m_lines->lines.begin(), m_lines->lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

} // namespace platform
