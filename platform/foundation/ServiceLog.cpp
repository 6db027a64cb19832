#include "platform/foundation/ServiceLog.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <fstream>

namespace platform {

Json appendServiceLog(const std::string& fileName, Json entry) {
    entry["time"] = RunLoop::main().clock().now();
    const fs::path path = appDataDir() / fileName;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << writeJson(entry) << '\n';
    out.flush();
    if (!out) debugLog("cannot append to " + path.string());
    return entry;
}

} // namespace platform
