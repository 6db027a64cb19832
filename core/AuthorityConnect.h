#pragma once
// The connect key the server hands out ("account.authority.getkey"): key version, session key and
// secret, and the server's clock, kept as an offset from the phone's clock.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace vuvar {

class AuthorityConnect {
  public:
    std::optional<std::string> ver;
    std::optional<std::string> session_key;
    std::optional<std::string> session_secret;
    // When the key stops being valid, as the server gave it: a moment in seconds since 1970 on
    // the server's clock, or a lifetime in seconds counted from the reply's timestamp (servers
    // send either; see expiresAt()). 0 when the reply gave none: the key never expires by itself.
    double expire_time = 0;
    double create_time = 0;
    // Phone clock minus server clock, fixed when the key arrives.
    double local_server_delta = 0;
    // The server's time when the key was issued: the reply's timestamp, or the phone's time when
    // the key was made if the reply carried none.
    double issued_at = currentTime();

    // The server's current time in seconds since 1970.
    double timestamp() const;
    // Fixes the offset so that timestamp() reads `serverTime` now.
    void setTimestamp(double serverTime);
    // The moment on the server's clock when the key stops being valid: expire_time when it lies
    // after the reply's timestamp, else the reply's timestamp plus expire_time; none without one.
    std::optional<double> expiresAt() const;
    // True once the server's clock has reached expiresAt().
    bool isExpired() const;

    static double currentTime();

    static constexpr auto fields() {
        return std::tuple{
            platform::field("ver", &AuthorityConnect::ver),
            platform::field("timestamp", &AuthorityConnect::timestamp, &AuthorityConnect::setTimestamp),
            platform::field("session_key", &AuthorityConnect::session_key),
            platform::field("session_secret", &AuthorityConnect::session_secret),
            platform::field("expire_time", &AuthorityConnect::expire_time),
            platform::field("create_time", &AuthorityConnect::create_time),
        };
    }
};

} // namespace vuvar
