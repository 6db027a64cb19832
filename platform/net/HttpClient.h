#pragma once
// HTTP on libcurl: one multi handle driven by one network thread, which loads libcurl for the
// first request (CurlLibrary.h); every completion is posted to the main run loop. Without libcurl
// every request fails as one that cannot connect, saying the HTTP library could not be loaded.
// A reply expected as JSON counts only with a 2xx status, a JSON content type ("application/json",
// "text/json", "text/javascript") and a body that parses within the JSON nesting bound; anything
// else is a transport error with a clear message.
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpOperation.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpError {
    enum class Kind {
        None,
        Connection, // refused, unreachable, name not resolved, dropped
        Timeout,
        Status,      // HTTP status outside 200-299
        ContentType, // not a JSON content type where JSON was expected
        Parse,       // body is not JSON, nests too deep, or is not the shape the reader needs
        TooLarge,    // body over the size bound
        Cancelled,
        Other,
    };
    Kind kind = Kind::None;
    std::string message; // clear, for people: "HTTP 500 from http://...", "timed out after 45 s"

    static HttpError cancelled() { return {Kind::Cancelled, "cancelled"}; }
};

struct MultipartPart {
    std::string name;
    std::string data;
    std::string fileName;    // empty for a plain field
    std::string contentType; // empty for a plain field
};

struct HttpResponse;
struct CurlLibrary;

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;                                       // sent as it is, not re-encoded
    std::vector<std::pair<std::string, std::string>> form; // POST form fields (urlencoded, UTF-8)
    std::vector<MultipartPart> multipart;                  // when not empty: a multipart POST
    std::vector<std::pair<std::string, std::string>> headers;
    Duration timeout = 45s;
    bool expectJson = true; // false: raw bytes (pictures)
    // Told on the main run loop as the reply's body arrives: bytes received and bytes announced
    // (0 when the server announced none), at most once per percent, never after the completion
    // or a cancel. It may be destroyed on the network thread, so it must own nothing that cares.
    std::function<void(std::size_t received, std::size_t expected)> progress;
    // Work on a successful reply that must not hold up the main loop (decoding a picture): run on
    // a background queue once the reply is in, before its completion is posted, and free to change
    // the reply. The request counts as in flight until its completion has run, so whoever waits for
    // the network to go quiet waits for this too. Not run for a failed or cancelled request.
    std::function<void(HttpResponse& response)> process;
    // Work on a successful reply that goes on on a queue of its own after `process` (a decode that
    // waits for its turn): handed the reply and `done`, which posts the completion and must be
    // called once, from any thread, when that work has ended. The request counts as in flight until
    // then; no background thread is held meanwhile. Not run for a failed or cancelled request.
    std::function<void(HttpResponse& response, std::function<void()> done)> handOff;
    // When not empty, the body of a reply not read as JSON is written to this file as it comes
    // instead of kept in HttpResponse::body, so that a download of megabytes never sits in memory:
    // atomically, the file replaced only once a successful reply is all in (before `process`), and
    // left as it was otherwise. Where the file cannot be made, the body stays in memory as usual.
    std::filesystem::path bodyFile;
    // Whether that file is flushed to the disk before it takes its place. A cache's file, a copy of
    // what the server still has, need not wait for the disk: a copy a power cut damages is fetched
    // again.
    bool syncBodyFile = true;
};

struct HttpResponse {
    long status = 0;
    std::string contentType;
    std::string body;
    Json json;       // the parsed body when expectJson
    HttpError error; // kind None on success
    bool ok() const { return error.kind == HttpError::Kind::None; }
};

class HttpClient {
  public:
    // Handed the reply to keep: a completion may move what it wants out of it (the parsed JSON of a
    // large list) instead of copying it on the main loop.
    using Completion = std::function<void(HttpResponse&& response)>;

    // The client shared by the whole app (one network thread).
    static HttpClient& shared();
    // Replies larger than this are errors, not out-of-memory.
    static constexpr std::size_t kMaxBodyBytes = 32u * 1024u * 1024u;

    HttpClient();
    // A client whose network thread gets libcurl from `loadCurl` (a test's that finds none).
    explicit HttpClient(const CurlLibrary* (*loadCurl)());
    // Stops the network thread (see stop()).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the network thread, which loads libcurl, ahead of the first request: a launch calls it
    // first, so the library loads while the app builds its first screen. Requests start it anyway.
    void start();
    // Starts the request; the completion runs later on the main run loop, exactly once unless
    // the operation is cancelled first.
    std::shared_ptr<HttpOperation> send(HttpRequest request, Completion completion);
    std::shared_ptr<HttpOperation> get(const std::string& url, Duration timeout, Completion completion);
    std::shared_ptr<HttpOperation> post(const std::string& url,
                                        std::vector<std::pair<std::string, std::string>> form,
                                        Duration timeout, Completion completion);
    // Stops the network thread for good; requests still running, and any sent afterwards, are
    // dropped as if cancelled. The shared client does this at exit.
    void stop();
    // Requests started and not yet delivered (the headless driver waits for 0).
    std::size_t inFlight() const;
    // Lowers (or raises) the reply bound for requests sent afterwards; tests use a small one.
    void setMaxBodyBytes(std::size_t bytes);

  private:
    // Under the core's lock: starts the network thread unless it runs; true when it started it.
    bool startLocked();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
