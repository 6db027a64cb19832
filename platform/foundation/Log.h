#pragma once
// The debug log. Lines go to stderr in debug runs; tests capture them (LogCapture.h).
// Secrets (passwords, tokens, session secrets) are never written here.
#include <functional>
#include <string>

namespace platform {

void debugLog(const std::string& line);

// An address as a log line may show it: without its query and fragment, where a token can ride.
std::string addressForLog(const std::string& url);

using LogSink = std::function<void(const std::string&)>;
// Replaces the sink; returns the previous one. An empty sink discards lines.
LogSink setLogSink(LogSink sink);

} // namespace platform
