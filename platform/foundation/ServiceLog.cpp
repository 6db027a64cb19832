/*
 * Stamps the entry with the main loop's clock and appends it as one JSON line to a file under the
 * app data directory; a failed write is only logged.
 */
#include "platform/foundation/ServiceLog.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

Json appendServiceLog(const std::string& fileName, Json entry) {
    entry["time"] = RunLoop::main().clock().now();
    const fs::path path = appDataDir() / fileName;
    std::string problem;
    if (!appendToFile(path, writeJson(entry) + "\n", &problem))
        debugLog("cannot append to " + path.string() + ": " + problem);
    return entry;
}

} // namespace platform
