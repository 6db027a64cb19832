/*
 * Sends each put as one multipart POST to the upload host from settings and turns every outcome
 * into a status and reply dictionary for the completion. Each path reaches the caller through the
 * done wrapper.
 */
#include "platform/services/ObjectStoreClient.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpClient.h"

namespace platform {

namespace {

constexpr Duration kUploadTimeout = 60s;

} // namespace

ObjectStoreClient& ObjectStoreClient::shared() {
    static ObjectStoreClient instance;
    return instance;
}

std::string ObjectStoreClient::uploadUrl() const {
    std::string host = Settings::shared().string("server.uploadHost");
    return host.empty() ? std::string() : "http://" + host + "/store/upload";
}

void ObjectStoreClient::put(std::string data, std::optional<std::string> key, std::string token,
                            Completion completion) {
    // Wrapping lets every path call done without first checking for an empty completion.
    auto done = [completion = std::move(completion)](long status, Json reply) {
        if (completion) completion(status, reply);
    };
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = uploadUrl();
    request.expectJson = false; // the store's error answers count too: the status tells
    request.timeout = kUploadTimeout;
    if (request.url.empty()) {
        debugLog("ObjectStore: no upload host configured (server.uploadHost)");
        // Posted rather than called, so even with no host the caller hears back on a later
        // main-loop turn, with status 0.
        RunLoop::main().post([done] { done(0, nullptr); });
        return;
    }
    request.multipart.push_back({"token", std::move(token), {}, {}});
    request.multipart.push_back({"file", std::move(data), "file", "application/octet-stream"});
    // Without a key no key part is sent, which leaves the naming to the store.
    if (key) request.multipart.push_back({"key", std::move(*key), {}, {}});
    HttpClient::shared().send(std::move(request), [done](const HttpResponse& response) {
        // A response with an HTTP error status still counts as the store's answer; any other error
        // becomes status 0.
        bool answered = response.ok() || response.error.kind == HttpError::Kind::Status;
        if (!answered) {
            debugLog("ObjectStore: upload failed: " + response.error.message);
            return done(0, nullptr);
        }
        auto parsed = parseJson(response.body);
        Json reply = parsed && parsed->is_object() ? std::move(*parsed) : Json(nullptr);
        // An error status keeps its code even when the body cannot be parsed: a 401 with plain
        // text reaches the completion as (401, null), while a 200 without a JSON object becomes
        // (0, null).
        if (response.ok() && reply.is_null()) {
            // A success must say under which name the object was stored.
            debugLog("ObjectStore: the store accepted the upload but its reply is not a JSON object");
            return done(0, nullptr);
        }
        done(response.status, reply);
    });
}

} // namespace platform
