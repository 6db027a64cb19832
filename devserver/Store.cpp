#include "devserver/Store.h"

#include "platform/foundation/Digest.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace devserver {

namespace {

// The parsed fixture file, or nullopt when the folder has none.
std::optional<platform::Json> readFixture(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read fixture " + file.string());
    auto json = platform::parseJson(text.str());
    if (!json) throw std::runtime_error("fixture " + file.string() + " is not JSON");
    return json;
}

} // namespace

Store Store::load(const std::filesystem::path& dataDir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec))
        throw std::runtime_error("no fixture folder " + dataDir.string());
    Store store;
    const auto stewardsFile = dataDir / "stewards.json";
    if (auto json = readFixture(stewardsFile)) {
        if (!json->is_array())
            throw std::runtime_error("fixture " + stewardsFile.string() + " is not a list");
        try {
            for (const auto& entry : *json)
                store.stewards_.push_back(Steward::fromJson(entry));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("fixture " + stewardsFile.string() + ": " + e.what());
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        const auto& file = entry.path();
        if (file.extension() == ".json" && file != stewardsFile && entry.is_regular_file())
            store.fixtures_[file.stem().string()] = *readFixture(file);
    }
    return store;
}

const platform::Json* Store::fixture(std::string_view name) const {
    auto it = fixtures_.find(name);
    return it == fixtures_.end() ? nullptr : &it->second;
}

Steward* Store::stewardByStaffNo(std::string_view staffNo) {
    for (auto& s : stewards_)
        if (s.staffNo == staffNo) return &s;
    return nullptr;
}

const Steward* Store::stewardByUid(std::string_view uid) const {
    for (const auto& s : stewards_)
        if (s.uid == uid) return &s;
    return nullptr;
}

std::string Store::randomToken() {
    return platform::hexEncode(platform::randomBytes(16));
}

Store::ConnectKey Store::issueKey() {
    ConnectKey k{randomToken(), randomToken()};
    keys_[k.key] = k.secret;
    ++issuedKeys_;
    return k;
}

std::optional<std::string> Store::secretFor(std::string_view key) const {
    auto it = keys_.find(key);
    if (it == keys_.end()) return std::nullopt;
    return it->second;
}

std::string Store::issueAccessToken(const std::string& uid) {
    auto token = randomToken();
    tokens_[token] = uid;
    return token;
}

std::optional<std::string> Store::uidForToken(std::string_view token) const {
    auto it = tokens_.find(token);
    if (it == tokens_.end()) return std::nullopt;
    return it->second;
}

void Store::revokeToken(std::string_view token) {
    if (auto it = tokens_.find(token); it != tokens_.end()) tokens_.erase(it);
}

std::string Store::issueUploadToken() {
    auto token = randomToken();
    uploadTokens_.insert(token);
    return token;
}

std::string Store::putObject(std::string bytes, const std::string& key) {
    auto hash = platform::sha1Hex(bytes);
    if (!key.empty()) objectKeys_[key] = hash;
    lastUpload_ = bytes;
    objects_[hash] = std::move(bytes);
    return hash;
}

const std::string* Store::object(const std::string& name) const {
    if (auto it = objects_.find(name); it != objects_.end()) return &it->second;
    if (auto k = objectKeys_.find(name); k != objectKeys_.end()) return &objects_.at(k->second);
    return nullptr;
}

} // namespace devserver
