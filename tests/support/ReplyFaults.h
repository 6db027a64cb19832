#pragma once
// Every kind of fault a server's reply can have, each installed for the next request of one
// service method of the in-process stand-in server (or, for a refused connection, for every
// request until it is undone): the table the screen families' failure tests run through.
#include "core/KZQAPIUrl.h"
#include "core/RequestManager.h"
#include "devserver/Hook.h"
#include "platform/net/HttpClient.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/DevServer.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace support {

struct ReplyFault {
    const char* name;
    // Makes the next request of `method` meet the fault; returns what puts things back.
    std::function<std::function<void()>(DevServer& server, const std::string& method)> install;
};

inline std::vector<ReplyFault> replyFaults() {
    using devserver::Hook;
    const std::string json = "application/json;charset=UTF-8";
    auto raw = [json](int status, std::string body, std::string type = "") {
        return
            [status, body, type = type.empty() ? json : type](DevServer& server, const std::string& method) {
                server.server().hookNext(method, Hook::raw(status, type, body));
                return std::function<void()>([] {});
            };
    };
    return {
        {"refused connection",
         [](DevServer& server, const std::string&) {
             vuvar::KZQAPIUrl::sharedInstance().setRootDomain("127.0.0.1:" + std::to_string(closedPort()));
             return std::function<void()>(
                 [host = server.host()] { vuvar::KZQAPIUrl::sharedInstance().setRootDomain(host); });
         }},
        {"timeout",
         [](DevServer& server, const std::string& method) {
             const double before = vuvar::RequestManager::defaultTimeInterval();
             vuvar::RequestManager::setDefaultTimeInterval(0.2);
             // Held, not delayed: however slow the machine, no answer comes within the limit, and
             // once the fault is undone no later request of the method is held.
             server.server().hookNext(method, Hook::heldBack());
             return std::function<void()>([before, &server] {
                 vuvar::RequestManager::setDefaultTimeInterval(before);
                 server.server().releaseHeld();
             });
         }},
        {"HTTP 503", raw(503, R"({"code":0,"data":{}})")},
        {"wrong content type", raw(200, R"({"code":0,"data":{}})", "text/html; charset=utf-8")},
        {"not JSON", raw(200, "<html><body>Bad gateway</body></html>")},
        {"a JSON array", raw(200, R"([{"code":0,"data":{}}])")},
        {"code of the wrong type", raw(200, R"({"code":true,"msg_cn":"好","data":{}})")},
        {"data of the wrong type", raw(200, R"({"code":0,"msg_cn":"好","data":"infos"})")},
        {"data missing", raw(200, R"({"code":0,"msg_cn":"好"})")},
        {"oversized body",
         [](DevServer& server, const std::string& method) {
             platform::HttpClient::shared().setMaxBodyBytes(4096);
             server.server().hookNext(
                 method, Hook::raw(200, "application/json;charset=UTF-8",
                                   R"({"code":0,"data":{"pad":")" + std::string(64 * 1024, 'x') + R"("}})"));
             return std::function<void()>(
                 [] { platform::HttpClient::shared().setMaxBodyBytes(platform::HttpClient::kMaxBodyBytes); });
         }},
        {"body cut short",
         [](DevServer& server, const std::string& method) {
             server.server().hookNext(
                 method, Hook::cutShortAnswer(R"({"code":0,"msg_cn":"好","data":{"infos":[]}})"));
             return std::function<void()>([] {});
         }},
    };
}

} // namespace support
