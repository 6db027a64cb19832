#pragma once
// The server's in-memory state: fixture data loaded at start and changed by the service methods,
// connect keys, access tokens, upload tokens and stored objects. Not thread-safe: the server
// guards it with one mutex.
#include "devserver/Steward.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class Store {
  public:
    struct ConnectKey {
        std::string key;
        std::string secret;
    };

    // Reads the fixture files of the folder; a missing file means no such data, a corrupt one
    // throws std::runtime_error naming the file.
    static Store load(const std::filesystem::path& dataDir);

    Steward* stewardByStaffNo(std::string_view staffNo);
    const Steward* stewardByUid(std::string_view uid) const;

    ConnectKey issueKey();
    std::optional<std::string> secretFor(std::string_view key) const;
    void forgetKeys() { keys_.clear(); }
    std::size_t issuedKeyCount() const { return issuedKeys_; }

    std::string issueAccessToken(const std::string& uid);
    // The uid the token was issued to.
    std::optional<std::string> uidForToken(std::string_view token) const;
    void revokeToken(std::string_view token);
    void revokeAllTokens() { tokens_.clear(); }

    std::string issueUploadToken();
    bool isUploadToken(std::string_view token) const {
        return uploadTokens_.find(token) != uploadTokens_.end();
    }

    // Keeps the bytes under their content hash (and the key, when one is given); returns the hash.
    std::string putObject(std::string bytes, const std::string& key);
    // By hash or by key.
    const std::string* object(const std::string& name) const;
    const std::string& lastUpload() const { return lastUpload_; }

    // Any other fixture file of the folder by its name without ".json" ("adverts"), or null.
    const platform::Json* fixture(std::string_view name) const;

    // Random lower-case hex, safe to write unescaped in a query.
    static std::string randomToken();

  private:
    std::vector<Steward> stewards_;
    std::map<std::string, std::string, std::less<>> keys_;   // connect key -> secret
    std::map<std::string, std::string, std::less<>> tokens_; // access token -> uid
    std::set<std::string, std::less<>> uploadTokens_;
    std::map<std::string, std::string> objects_;    // hash -> bytes
    std::map<std::string, std::string> objectKeys_; // key -> hash
    std::string lastUpload_;
    std::map<std::string, platform::Json, std::less<>> fixtures_;
    std::size_t issuedKeys_ = 0;
};

} // namespace devserver
