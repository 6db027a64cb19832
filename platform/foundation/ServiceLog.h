#pragma once
// The stand-in services' record of what they were told in a run: one JSON object per line,
// appended to a log file in the app data directory (analytics.log, shares.log). Secrets (keys,
// app secrets, tokens) are never written here.
#include "platform/foundation/Json.h"

#include <string>

namespace platform {

// Appends the entry, stamped with "time" (the main run loop's clock, in seconds), as one line to
// <appDataDir>/<fileName> and returns the stamped entry. Each line goes out whole and flushed, so
// a crash loses at most the line being written; failing to write loses that line and nothing
// else (it is reported to the debug log).
Json appendServiceLog(const std::string& fileName, Json entry);

} // namespace platform
