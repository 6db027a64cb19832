#include "tests/support/TempDir.h"

#include "platform/foundation/AppData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace support {

namespace {

namespace fs = std::filesystem;

// A re-run child (the "threadsafe" style) knows it by its flag from the start, before its test
// chooses the style; a forked one (the "fast" style) once it is forked.
bool inDeathTestChild() {
    return !GTEST_FLAG_GET(internal_run_death_test).empty() || ::testing::internal::InDeathTestChild();
}

// A death test's child runs its test from the start, fixtures and all, and then dies without
// unwinding: the folders it makes go in one of its parent's (by the parent's process id), which
// the parent removes when a folder of its own goes and as it ends.
fs::path childrensFolder(const fs::path& temporary, pid_t parent) {
    return temporary / ("vuvar-children-" + std::to_string(parent));
}

fs::path folderFor(const std::string& prefix) {
    if (!inDeathTestChild()) return fs::temp_directory_path();
    const fs::path folder = childrensFolder(fs::temp_directory_path(), ::getppid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::system_error(errno, std::generic_category(),
                                "mkdir " + folder.string() + " for " + prefix);
    return folder;
}

void removeChildrensFolder() {
    if (inDeathTestChild()) return;
    std::error_code ec;
    // Never a throw from a destructor: no temporary folder now, no children's folder in it.
    const fs::path temporary = fs::temp_directory_path(ec);
    if (ec) return;
    fs::remove_all(childrensFolder(temporary, ::getpid()), ec);
}

// What the children of a death test whose statement made a folder (none of this process's is
// alive then) left.
struct ChildrensFolderAtExit {
    ~ChildrensFolderAtExit() { removeChildrensFolder(); }
} g_childrensFolderAtExit;

// The temporary homes alive, in the order they began: each puts back the data directory in use
// before it.
std::vector<TempHome*>& liveHomes() {
    static auto* homes = new std::vector<TempHome*>();
    return *homes;
}

} // namespace

TempDir::TempDir(const std::string& prefix) {
    std::string tmpl = (folderFor(prefix) / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + tmpl);
    m_path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
    removeChildrensFolder();
}

TempHome::TempHome() : m_dir("vuvar-home"), m_previous(platform::appDataDirOverride()) {
    platform::setAppDataDir(m_dir.path());
    liveHomes().push_back(this);
}

TempHome::~TempHome() {
    auto& homes = liveHomes();
    const auto at = std::find(homes.begin(), homes.end(), this);
    if (at != homes.end() && at + 1 != homes.end()) {
        // A home that began later is still in use: it puts back what this one would have, since
        // putting this one's folder back then would make it again, left behind.
        (*(at + 1))->m_previous = m_previous;
        homes.erase(at);
        return;
    }
    if (at != homes.end()) homes.erase(at);
    platform::setAppDataDir(m_previous.value_or(std::filesystem::path()));
}

} // namespace support
