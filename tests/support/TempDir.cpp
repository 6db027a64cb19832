#include "tests/support/TempDir.h"

#include "platform/foundation/AppData.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace support {

TempDir::TempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + tmpl);
    m_path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

TempHome::TempHome() : m_dir("vuvar-home"), m_previous(platform::appDataDirOverride()) {
    platform::setAppDataDir(m_dir.path());
}

TempHome::~TempHome() {
    platform::setAppDataDir(m_previous.value_or(std::filesystem::path()));
}

} // namespace support
