#pragma once
// A one-shot change to how the server answers the next request of one service method.
#include "platform/foundation/Json.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

struct Hook {
    // Waited before anything else (the answer follows as the rest of the hook says).
    std::chrono::duration<double> delay{0};
    // Waited, after the delay, until the test calls Server::releaseHeld() (or the server stops):
    // the answer comes when something else has happened, whatever the machine's load.
    bool held = false;
    std::uint64_t releasesBefore = 0; // set by hookNext
    // Close the connection without any answer.
    bool drop = false;
    // A normal JSON reply envelope with this code, message and data (instead of handling).
    std::optional<int> code;
    std::string msg_cn;
    platform::Json data = platform::Json::object();
    // A raw HTTP answer (wins over code).
    std::optional<int> status;
    std::string contentType = "application/json;charset=UTF-8";
    std::string body;
    // With a raw answer: announce the whole body's length, send only its first half, then close.
    bool cutShort = false;

    static Hook delayed(std::chrono::duration<double> seconds) {
        Hook h;
        h.delay = seconds;
        return h;
    }
    static Hook heldBack() {
        Hook h;
        h.held = true;
        return h;
    }
    static Hook dropped() {
        Hook h;
        h.drop = true;
        return h;
    }
    static Hook answer(int code, std::string msg_cn, platform::Json data = platform::Json::object()) {
        Hook h;
        h.code = code;
        h.msg_cn = std::move(msg_cn);
        h.data = std::move(data);
        return h;
    }
    static Hook raw(int status, std::string contentType, std::string body) {
        Hook h;
        h.status = status;
        h.contentType = std::move(contentType);
        h.body = std::move(body);
        return h;
    }
    static Hook cutShortAnswer(std::string body) {
        Hook h = raw(200, "application/json;charset=UTF-8", std::move(body));
        h.cutShort = true;
        return h;
    }
};

} // namespace devserver
