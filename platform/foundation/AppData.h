#pragma once
// The app data directory and atomic file writes.
#include "platform/foundation/Json.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace fs = std::filesystem;

// $VUVAR_HOME, else $XDG_DATA_HOME/vuvar, else ~/.local/share/vuvar; created on first use.
// setAppDataDir overrides it (the hosts' --home and the tests' temporary directories) and makes
// the stores that live there (user defaults, keychain, settings) reopen from the new place.
// An empty path drops the override and goes back to the environment.
fs::path appDataDir();
void setAppDataDir(const fs::path& dir);
// The override set by setAppDataDir, if any (so a test can put back what it found).
std::optional<fs::path> appDataDirOverride();
// Where the environment says the data directory is, ignoring any override; not created.
fs::path defaultAppDataDir();
// Bumped whenever the data directory changes, so stores know to reopen.
unsigned appDataGeneration();

// The read-only resources folder (named pictures, strings, settings): $VUVAR_RESOURCES, else the
// source tree's resources/ the build was made from.
fs::path resourcesDir();

// Writes bytes to path atomically: a temporary file beside it, fsync, rename, fsync of the
// folder. Creates missing parent folders. `mode` is the new file's permission bits.
// Returns false (and leaves any previous file untouched) on failure.
bool writeFileAtomically(const fs::path& path, std::string_view bytes, unsigned mode = 0644);
// The whole file, or nullopt when it cannot be read.
std::optional<std::string> readFile(const fs::path& path);
// Moves a damaged file aside as "<name>.corrupt-<YYYYmmdd-HHMMSS>[-n]" and returns the new path.
std::optional<fs::path> moveAside(const fs::path& path);

// Opens a store's JSON file (user defaults, keychain). A missing file gives an empty object. A
// file that cannot be read, is not a JSON object or fails `valid` is moved aside, logged, and
// also gives an empty object. nullopt only when the damaged file could not be moved away: the
// caller then must not write over it.
std::optional<Json> loadStoreFile(const fs::path& path,
                                  const std::function<bool(const Json&)>& valid = nullptr);
// The text a store writes: indented JSON, UTF-8 as it is (invalid sequences replaced, never thrown).
std::string storeFileText(const Json& values);

} // namespace platform
