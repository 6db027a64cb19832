#pragma once
// The tests' seam into the debug log: what the app logs while a test runs. Product code never
// includes this.
#include "platform/foundation/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// Collects log lines while it lives. Any thread may log into it; a line logged as it goes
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
