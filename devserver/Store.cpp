/*
 * Holds one fixture folder's data and the server's short-lived credentials. load parses
 * stewards.json into Steward records, every other top-level .json file into fixtures keyed by stem
 * ("adverts.json" gives "adverts"), and the chosen notice. The remaining methods issue random
 * connect keys, access tokens and upload tokens with fixed lifetimes and look them up against a
 * clock value the caller passes. isFirstSight remembers request texts to tell a first sight from a
 * repeat, and posts keeps editable copies of fixture arrays.
 */
#include "devserver/Store.h"

#include "platform/foundation/Digest.h"

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace devserver {

namespace {

// The parsed fixture file, or null when the folder has none. A file read before with the same
// text is not parsed again: every test starts a server on the same folder, and parsing its files
// was most of a start. The text decides, not the file's time, which a rewrite within the same
// clock tick leaves as it was.
std::shared_ptr<const platform::Json> readFixture(const std::filesystem::path& file) {
    // With the error_code overload, a failing existence check counts as no file instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read fixture " + file.string());
    struct Parsed {
        std::string text;
        std::shared_ptr<const platform::Json> json;
    };
    static std::mutex mutex;
    static auto& parsed = *new std::map<std::filesystem::path, Parsed>(); // threads may outlive statics
    std::string read = std::move(text).str();
    {
        std::lock_guard lock(mutex);
        // A cached result is returned only when the text is byte for byte the same. The lock is
        // not held while parsing, so two threads may parse one file, and the later store wins.
        if (auto it = parsed.find(file); it != parsed.end() && it->second.text == read)
            return it->second.json;
    }
    auto json = platform::parseJson(read);
    if (!json) throw std::runtime_error("fixture " + file.string() + " is not JSON");
    auto shared = std::make_shared<const platform::Json>(std::move(*json));
    std::lock_guard lock(mutex);
    // Tests start servers on folders of their own too: what they leave is let go now and then.
    if (parsed.size() >= 256) parsed.clear();
    parsed[file] = {std::move(read), shared};
    return shared;
}

// A name that can only mean a file directly in the notices folder.
bool isNoticeName(const std::string& name) {
    // Rejects empty names, names starting with '.' (which covers "..") and any containing '/', so
    // notice + ".json" stays inside the notices folder.
    return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos;
}

// " (there are: a, b)" listing the notices of the folder, for an error message.
std::string noticesIn(const std::filesystem::path& dataDir) {
    std::set<std::string> names;
    std::error_code ec;
    // Uses the error_code overload, so a missing notices folder gives " (there are none)"; the set
    // sorts the names, so files b.json and a.json give " (there are: a, b)".
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / "notices", ec))
        if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    std::string list;
    for (const auto& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? " (there are none)" : " (there are: " + list + ")";
}

} // namespace

Store Store::load(const std::filesystem::path& dataDir, const std::string& notice) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec))
        throw std::runtime_error("no fixture folder " + dataDir.string());
    Store store;
    const auto stewardsFile = dataDir / "stewards.json";
    // A folder without stewards.json loads with no stewards; a bad entry fails the whole load,
    // with the file name put before the entry's message.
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
    // stewards.json is skipped because it was parsed above. The notices folder is a directory, so
    // its files are never read as fixtures here.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        const auto& file = entry.path();
        if (file.extension() == ".json" && file != stewardsFile && entry.is_regular_file())
            store.fixtures_[file.stem().string()] = readFixture(file);
    }
    if (!notice.empty()) {
        const auto noticeFile = dataDir / "notices" / (notice + ".json");
        std::shared_ptr<const platform::Json> json;
        // A name that fails the check is never read, so it gets the same message as a notice file
        // that does not exist.
        if (isNoticeName(notice)) json = readFixture(noticeFile);
        if (!json) throw std::runtime_error("no update notice \"" + notice + "\"" + noticesIn(dataDir));
        store.notice_ = *json;
    }
    return store;
}

const platform::Json* Store::fixture(std::string_view name) const {
    auto it = fixtures_.find(name);
    return it == fixtures_.end() ? nullptr : it->second.get();
}

// The first call for a kind copies that fixture's array, or an empty array when it is missing or
// not an array. Later calls return the same stored copy, so edits made through the reference last
// as long as the Store, and the shared parsed fixture stays as it was.
platform::Json& Store::posts(std::string_view kind) {
    auto it = posts_.find(kind);
    if (it != posts_.end()) return it->second;
    const auto* rows = fixture(kind);
    return posts_[std::string(kind)] = rows && rows->is_array() ? *rows : platform::Json::array();
}

// Linear search; if two stewards share a staffNo, the first in file order wins.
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

// 16 random bytes, so 32 hex characters.
std::string Store::randomToken() {
    return platform::hexEncode(platform::randomBytes(16));
}

// Dropping expired keys first keeps heldKeys to live ones. issuedKeys_ counts every issue,
// including keys dropped since.
Store::ConnectKey Store::issueKey(std::int64_t now) {
    keys_.dropExpired(now);
    ConnectKey k{randomToken(), randomToken(), now + keyLifetime};
    keys_.put(k.key, k.secret, k.expireTime);
    ++issuedKeys_;
    return k;
}

std::optional<std::string> Store::secretFor(std::string_view key, std::int64_t now) const {
    const std::string* secret = keys_.find(key, now);
    return secret ? std::optional(*secret) : std::nullopt;
}

std::string Store::issueAccessToken(const std::string& uid, std::int64_t now) {
    tokens_.dropExpired(now);
    auto token = randomToken();
    tokens_.put(token, uid, now + accessTokenLifetime);
    return token;
}

std::optional<std::string> Store::uidForToken(std::string_view token, std::int64_t now) const {
    const std::string* uid = tokens_.find(token, now);
    return uid ? std::optional(*uid) : std::nullopt;
}

std::string Store::issueUploadToken(std::int64_t now) {
    uploadTokens_.dropExpired(now);
    auto token = randomToken();
    uploadTokens_.put(token, true, now + uploadTokenLifetime);
    return token;
}

bool Store::isUploadToken(std::string_view token, std::int64_t now) const {
    return uploadTokens_.find(token, now) != nullptr;
}

// The first sight remembers the request until forgetAt and returns true, and a repeat before then
// returns false. Expired entries are dropped first, so once its entry has expired the same text
// counts as new again.
bool Store::isFirstSight(const std::string& request, std::int64_t now, std::int64_t forgetAt) {
    seenRequests_.dropExpired(now);
    if (seenRequests_.find(request, now)) return false;
    seenRequests_.put(request, true, forgetAt);
    return true;
}

} // namespace devserver
