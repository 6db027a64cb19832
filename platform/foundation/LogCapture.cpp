#include "platform/foundation/LogCapture.h"

#include <algorithm>
#include <mutex>

namespace platform {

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
