#include "platform/foundation/Keychain.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cctype>
#include <memory>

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

bool Keychain::save() {
    if (m_readOnly) return false;
    Json object = Json::object();
    for (const auto& [key, value] : m_items)
        object[key] = value;
    return writeFileAtomically(m_file, storeFileText(object), kKeychainMode);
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
    return save();
}

std::string Keychain::deviceIdentifier() {
    if (auto existing = get(kDeviceIdentifierItem); existing && !existing->empty()) return *existing;
    std::string id = makeDeviceIdentifier();
    // Kept in memory even if the write fails, so it stays the same for the rest of this run.
    set(kDeviceIdentifierItem, id);
    return id;
}

} // namespace platform
