#pragma once
// The server's in-memory state: fixture data loaded at start and changed by the service methods,
// connect keys, access tokens, upload tokens and the signed requests already answered. All of
// these expire on the server's clock and are dropped in the order of their expiry. Not
// thread-safe: the server guards it with one mutex.
#include "devserver/Expiring.h"
#include "devserver/Steward.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class Store {
  public:
    struct ConnectKey {
        std::string key;
        std::string secret;
        std::int64_t expireTime = 0; // server clock, seconds since the epoch
    };

    // How long a connect key, an access token and an upload token are good for, in seconds. A
    // steward whose access token has expired is answered "未登录" and signs in again.
    static constexpr std::int64_t keyLifetime = 7200;
    static constexpr std::int64_t accessTokenLifetime = 7 * 24 * 3600;
    static constexpr std::int64_t uploadTokenLifetime = 3600;

    // Reads the fixture files of the folder; a missing file means no such data, a corrupt one
    // throws std::runtime_error naming the file. `notice` names the update notice to announce
    // (notices/<notice>.json; none when empty), which must exist.
    static Store load(const std::filesystem::path& dataDir, const std::string& notice = {});

    Steward* stewardByStaffNo(std::string_view staffNo);
    const Steward* stewardByUid(std::string_view uid) const;

    // A new key good until now + keyLifetime; drops the keys that have expired.
    ConnectKey issueKey(std::int64_t now);
    // The secret of a key that has not expired at `now`.
    std::optional<std::string> secretFor(std::string_view key, std::int64_t now) const;
    void forgetKeys() { keys_.clear(); }
    std::size_t issuedKeyCount() const { return issuedKeys_; }
    std::size_t heldKeyCount() const { return keys_.size(); }

    // A new token good until now + accessTokenLifetime; drops the tokens that have expired.
    std::string issueAccessToken(const std::string& uid, std::int64_t now);
    // The uid the token was issued to, while it has not expired at `now`.
    std::optional<std::string> uidForToken(std::string_view token, std::int64_t now) const;
    void revokeToken(std::string_view token) { tokens_.erase(token); }
    void revokeAllTokens() { tokens_.clear(); }
    std::size_t heldTokenCount() const { return tokens_.size(); }

    // True the first time a signed request (named by its key, timestamp and sign) is seen; false
    // when it is seen again before `forgetAt`, when its timestamp could still pass.
    bool isFirstSight(const std::string& request, std::int64_t now, std::int64_t forgetAt);
    std::size_t heldRequestCount() const { return seenRequests_.size(); }

    // A new token good until now + uploadTokenLifetime; drops the tokens that have expired.
    std::string issueUploadToken(std::int64_t now);
    // An issued token that has not expired at `now`.
    bool isUploadToken(std::string_view token, std::int64_t now) const;
    std::size_t heldUploadTokenCount() const { return uploadTokens_.size(); }

    // Any other fixture file of the folder by its name without ".json" ("adverts"), or null.
    const platform::Json* fixture(std::string_view name) const;
    // The posts of one kind that the lists show ("reports", "manage_notices", "homeviews",
    // "liverooms"): rows newest first, as the list methods answer them ("{host}" standing for the
    // server's host), each with "id" and the communities it went to in "communityIds" (an array
    // of numbers). Made from the fixture file of that name on first use; the publishing methods
    // put new rows in front, and any method may change a row.
    platform::Json& posts(std::string_view kind);
    // The update notice chosen at start, or null.
    const platform::Json* updateNotice() const { return notice_ ? &*notice_ : nullptr; }

    // Random lower-case hex, safe to write unescaped in a query.
    static std::string randomToken();

  private:
    std::vector<Steward> stewards_;
    Expiring<std::string> keys_;   // connect key -> secret
    Expiring<std::string> tokens_; // access token -> uid
    Expiring<bool> uploadTokens_;  // upload token
    Expiring<bool> seenRequests_;  // key, timestamp and sign of an answered signed request
    std::map<std::string, std::shared_ptr<const platform::Json>, std::less<>> fixtures_;
    std::optional<platform::Json> notice_;
    std::map<std::string, platform::Json, std::less<>> posts_;
    std::size_t issuedKeys_ = 0;
};

} // namespace devserver
