#include "platform/foundation/Keychain.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ProcessEnd.h"
#include "platform/foundation/UniqueFd.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr unsigned kKeychainMode = 0600;
const std::string kDeviceIdentifierItem = "deviceIdentifier";

bool allStrings(const Json& object) {
    return std::all_of(object.begin(), object.end(), [](const Json& v) { return v.is_string(); });
}

// A random (version 4) UUID in its usual upper-case 8-4-4-4-12 text form.
std::string makeDeviceIdentifier() {
    std::string bytes = randomBytes(16);
    bytes[6] = static_cast<char>((static_cast<unsigned char>(bytes[6]) & 0x0f) | 0x40);
    bytes[8] = static_cast<char>((static_cast<unsigned char>(bytes[8]) & 0x3f) | 0x80);
    std::string hex = hexEncode(bytes);
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
           "-" + hex.substr(20, 12);
}

// Writes all of bytes at the start of the file.
bool writeAllAtStart(int fd, std::string_view bytes) {
    off_t offset = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// Opening the keychain file never follows a symbolic link, waits on a FIFO or takes a terminal.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// Whether the keychain may write through the open file in place: a regular file of this user's
// with no other name. Through a second name (a hard link) the write would reach a file outside the
// data folder, and another user's file is not the app's to change.
bool ownedAlone(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

// The file opened for writing when only its mode (0400, say) keeps the app from writing it and it
// is the app's own: made writable by its owner for the write, with the mode to give back in
// restoreMode. In a read-only folder this is the only way a removed secret can leave the disk. None
// otherwise.
UniqueFd openOwnReadOnlyFile(const std::filesystem::path& file, std::optional<mode_t>& restoreMode) {
    const UniqueFd reader(::open(file.c_str(), O_RDONLY | kOpenFlags));
    if (!reader) return UniqueFd();
    struct stat before {};
    if (::fstat(reader.get(), &before) != 0 || !ownedAlone(before) ||
        ::fchmod(reader.get(), (before.st_mode & 07777) | S_IWUSR) != 0)
        return UniqueFd();
    UniqueFd fd(::open(file.c_str(), O_WRONLY | kOpenFlags));
    // The name must still lead to the file that was made writable.
    struct stat after {};
    if (fd &&
        (::fstat(fd.get(), &after) != 0 || after.st_dev != before.st_dev || after.st_ino != before.st_ino))
        fd.reset();
    if (!fd) {
        ::fchmod(reader.get(), before.st_mode & 07777);
    } else {
        restoreMode = before.st_mode & 07777;
    }
    return fd;
}

} // namespace

Keychain& Keychain::standard() {
    static std::unique_ptr<Keychain> instance;
    static unsigned generation = 0;
    if (!instance) {
        generation = appDataGeneration();
        instance = std::make_unique<Keychain>(appDataDir() / "keychain.json");
    } else if (generation != appDataGeneration()) {
        // Reopen in place so references handed out earlier see the new directory's keychain.
        generation = appDataGeneration();
        *instance = Keychain(appDataDir() / "keychain.json");
    }
    return *instance;
}

Keychain::Keychain(std::filesystem::path file) : m_file(std::move(file)) {
    load();
}

void Keychain::load() {
    m_items.clear();
    auto values = loadStoreFile(m_file, allStrings);
    m_readOnly = !values;
    if (!values) return;
    for (const auto& [key, value] : values->items())
        m_items[key] = value.get<std::string>();
}

std::string Keychain::fileText() const {
    Json object = Json::object();
    for (const auto& [key, value] : m_items)
        object[key] = value;
    return storeFileText(object);
}

bool Keychain::save() {
    if (m_readOnly) return false;
    return writeFileAtomically(m_file, fileText(), kKeychainMode);
}

std::optional<std::string> Keychain::get(const std::string& key) const {
    auto it = m_items.find(key);
    if (it == m_items.end()) return std::nullopt;
    return it->second;
}

bool Keychain::set(const std::string& key, const std::optional<std::string>& value) {
    if (value)
        m_items[key] = *value;
    else
        m_items.erase(key);
    if (save()) {
        m_leftOnDisk.clear();
        return true;
    }
    // A file this store could not read at the start is none of its business; nothing it removes
    // was read from there.
    if (!value && !m_readOnly) {
        m_leftOnDisk.insert(key);
        if (eraseRemovedFromDisk()) m_leftOnDisk.clear();
    }
    return false;
}

// When the usual write (a temporary file renamed over the file) fails, a removed secret would
// otherwise stay on the disk and sign the steward in again at the next launch. Writing over the
// file itself needs neither a new file in the folder nor room for a second copy: emptying it first
// frees its blocks for the shorter text. If even that text does not fit, the file is left as an
// empty store. A file the app may not write through (see ownedAlone), or cannot open for writing,
// loses its name instead and nothing is written into it. True when the folder no longer holds what
// was removed. (Not atomic: a crash in between leaves a damaged file, which the next launch moves
// aside; that loses the device identifier, never a secret kept by mistake.)
bool Keychain::eraseRemovedFromDisk() const {
    const FileWrite write;
    std::optional<mode_t> restoreMode;
    UniqueFd fd(::open(m_file.c_str(), O_WRONLY | kOpenFlags));
    if (!fd && errno == ENOENT) return true;
    if (!fd && errno == EACCES) fd = openOwnReadOnlyFile(m_file, restoreMode);
    if (!fd) return ::unlink(m_file.c_str()) == 0 || errno == ENOENT;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !ownedAlone(st)) {
        fd.reset();
        return ::unlink(m_file.c_str()) == 0 || errno == ENOENT;
    }
    // Once emptied, whatever the file holds comes from what is kept now.
    const bool erased = ::ftruncate(fd.get(), 0) == 0;
    if (erased && (!writeAllAtStart(fd.get(), fileText()) || ::fsync(fd.get()) != 0)) {
        // Part of the text may be there: an empty store instead, or an empty file at worst.
        if (::ftruncate(fd.get(), 0) == 0 && writeAllAtStart(fd.get(), storeFileText(Json::object())))
            ::fsync(fd.get());
    }
    if (restoreMode) ::fchmod(fd.get(), *restoreMode);
    return erased;
}

std::string Keychain::deviceIdentifier() {
    if (auto existing = get(kDeviceIdentifierItem); existing && !existing->empty()) return *existing;
    std::string id = makeDeviceIdentifier();
    // Kept in memory even if the write fails, so it stays the same for the rest of this run.
    set(kDeviceIdentifierItem, id);
    return id;
}

} // namespace platform
