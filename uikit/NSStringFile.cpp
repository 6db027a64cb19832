/*
 * Builds the app's folder paths under the app data directory and makes subfolders, logging a
 * failure instead of reporting it.
 */
#include "uikit/NSStringFile.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Log.h"

#include <filesystem>
#include <system_error>

namespace vuvar {

std::string NSStringFile::documentFolder() {
    return (platform::appDataDir() / "Documents").string();
}

std::string NSStringFile::cachesFolder() {
    return (platform::appDataDir() / "Library" / "Caches").string();
}

std::string NSStringFile::createSubFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // Joined as given: a folder ending in '/' gives a doubled slash.
    path += '/';
    path += name;
    std::error_code ec;
    // The error_code overloads do not throw; a failed check counts as no folder, so creating it is
    // tried.
    if (!std::filesystem::is_directory(path, ec)) {
        std::filesystem::create_directories(path, ec);
        // Callers go on with the path; whoever writes there next will see the failure.
        if (ec) platform::debugLog("createSubFolder: cannot create " + path + ": " + ec.message());
    }
    return path;
}

} // namespace vuvar
