#pragma once
// The JSON envelope every service method answers: {"code": n, "msg_cn": "...", "data": ...}.
#include "platform/foundation/Json.h"

#include <string>

namespace devserver {

namespace code {
inline constexpr int ok = 0;
inline constexpr int notSignedInHook = 1000; // only ever sent through a hook
inline constexpr int sessionKeyInvalid = 1101;
inline constexpr int badSignature = 1103;
inline constexpr int notSignedIn = 1104;
inline constexpr int badParams = 1400;
inline constexpr int unknownMethod = 1404;
inline constexpr int wrongPassword = 2001;
} // namespace code

struct Reply {
    int code = code::ok;
    std::string msg_cn = "成功";
    platform::Json data = platform::Json::object();

    static Reply ok(platform::Json data = platform::Json::object()) {
        return {code::ok, "成功", std::move(data)};
    }
    // An error with the usual message for that code.
    static Reply error(int code);
    static Reply error(int code, std::string msg_cn) {
        return {code, std::move(msg_cn), platform::Json::object()};
    }

    std::string body() const;
};

} // namespace devserver
