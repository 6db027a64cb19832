#pragma once
// The debug log. Lines go to stderr in debug runs; tests install a capturing sink.
// Secrets (passwords, tokens, session secrets) are never written here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

void debugLog(const std::string& line);

// An address as a log line may show it: without its query and fragment, where a token can ride.
std::string addressForLog(const std::string& url);

using LogSink = std::function<void(const std::string&)>;
// Replaces the sink; returns the previous one. An empty sink discards lines.
LogSink setLogSink(LogSink sink);

// Collects log lines while it lives (tests). Any thread may log into it; a line logged as it goes
// away lands in lines nobody reads any more, never in freed memory.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // The lines so far, copied: other threads may be adding to them.
    std::vector<std::string> lines() const;
    bool containsText(const std::string& text) const;

  private:
    struct Lines;
    std::shared_ptr<Lines> m_lines;
    LogSink m_previous;
};

} // namespace platform
