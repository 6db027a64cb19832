#pragma once
// The debug log. Lines go to stderr in debug runs; tests install a capturing sink.
// Secrets (passwords, tokens, session secrets) are never written here.
#include <functional>
#include <string>
#include <vector>

namespace platform {

void debugLog(const std::string& line);

// An address as a log line may show it: without its query and fragment, where a token can ride.
std::string addressForLog(const std::string& url);

using LogSink = std::function<void(const std::string&)>;
// Replaces the sink; returns the previous one. An empty sink discards lines.
LogSink setLogSink(LogSink sink);

// Collects log lines while it lives (tests).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return m_lines; }
    bool containsText(const std::string& text) const;

  private:
    std::vector<std::string> m_lines;
    LogSink m_previous;
};

} // namespace platform
