// The client against a real HTTP peer on loopback (cpp-httplib in the test process).
#include "platform/net/HttpClient.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/LogCapture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/UrlCodec.h"
#include "tests/support/NestedJson.h"
#include "tests/support/PlatformTest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

namespace platform {
void PrintTo(HttpError::Kind kind, std::ostream* os) {
    *os << "Kind(" << static_cast<int>(kind) << ")";
}
} // namespace platform

using namespace platform;
using Kind = HttpError::Kind;
using Fields = std::vector<std::pair<std::string, std::string>>;
// Every request that is not about its own timeout gets the tests' bound for a hang: a loaded machine
// may take long over a reply, and only a reply that never comes may fail the test.
constexpr Duration kHang = support::kWaitLimit;

namespace {

// A loopback port nothing listens on.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The server side: a few routes that answer the way servers do, and record what they got.
class Peer {
  public:
    Peer() {
        routes();
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~Peer() {
        release();
        m_server.stop();
        m_thread.join();
    }

    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + target;
    }
    // The routes "/hold" and "/slow" keep their reply until release().
    void holdReplies() {
        std::lock_guard lock(m_mutex);
        m_released = false;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_cv.notify_all();
    }
    int arrived() const { return m_arrived.load(); }
    httplib::Request last() const {
        std::lock_guard lock(m_mutex);
        return m_last;
    }

  private:
    void routes() {
        auto record = [this](const httplib::Request& req) {
            {
                std::lock_guard lock(m_mutex);
                m_last = req;
            }
            ++m_arrived;
            RunLoop::main().post([] {}); // wakes a test pumping the loop for this
        };
        auto hold = [this] {
            std::unique_lock lock(m_mutex);
            m_cv.wait_for(lock, kHang, [this] { return m_released; });
        };
        m_server.Get("/json", [=](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(R"({"a":1,"s":"你好","pad":")" + std::string(600, 'x') + "\"}",
                            req.get_param_value("type"));
        });
        m_server.Get("/status500", [=](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 500;
            res.set_content(R"({"error":"boom"})", "application/json");
        });
        m_server.Get("/moved", [=](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_redirect("/json?type=application/json");
        });
        m_server.Get("/html", [=](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("<html>{}</html>", "text/html; charset=utf-8");
        });
        m_server.Get("/notjson", [=](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("{\"a\":", "application/json");
        });
        m_server.Get("/deep", [=](const httplib::Request& req, httplib::Response& res) {
            record(req);
            const auto kind = req.get_param_value("kind") == "arrays" ? support::Nesting::Arrays
                                                                      : support::Nesting::Objects;
            res.set_content(R"({"code":0,"data":)" +
                                support::nestedJson(std::stoi(req.get_param_value("n")), kind) + "}",
                            "application/json");
        });
        m_server.Get("/picture", [=](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "image/png");
        });
        m_server.Get("/bytes", [=](const httplib::Request& req, httplib::Response& res) {
            record(req);
            auto size = std::stoul(req.get_param_value("n"));
            if (req.get_param_value("chunked").empty()) {
                res.set_content(std::string(size, 'b'), "application/octet-stream");
                return;
            }
            res.set_chunked_content_provider(
                "application/octet-stream",
                [size, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                    if (sent >= size) {
                        sink.done();
                        return true;
                    }
                    // Every piece is the same bytes: made once, not once a piece of tens of megabytes.
                    static const std::string kPiece(64 * 1024, 'b');
                    const std::size_t length = std::min(kPiece.size(), size - sent);
                    sent += length;
                    return sink.write(kPiece.data(), length);
                });
        });
        for (const char* path : {"/hold", "/slow"}) {
            m_server.Get(path, [=](const httplib::Request& req, httplib::Response& res) {
                record(req);
                hold();
                res.set_content("{}", "application/json");
            });
        }
        m_server.Get(R"(/raw/.*)", [=](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("{}", "application/json");
        });
        m_server.Post(R"(/(form|upload))", [=](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(R"({"ok":true})", "application/json");
        });
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_released = false;
    httplib::Request m_last;
    std::atomic<int> m_arrived{0};
};

struct Outcome {
    int calls = 0;
    bool onMainThread = false;
    HttpResponse response;
};

class HttpClientTest : public support::PlatformTest {
  protected:
    HttpClientTest() : PlatformTest(kRealClock) {}

    // Runs the loop for a while with nothing to wait for: a second completion would show up here.
    static void runLoopFor(Duration d) {
        RunLoop::main().runUntil([] { return false; }, d);
    }

    // Sends, pumps the main loop until the completion ran, and gives it room to run twice.
    Outcome sendAndWait(HttpRequest request) {
        Outcome out;
        // The reply is taken, not copied: some carry tens of megabytes.
        auto op = client.send(std::move(request), [&out](HttpResponse&& r) {
            ++out.calls;
            out.onMainThread = RunLoop::main().isCurrentThread();
            out.response = std::move(r);
        });
        EXPECT_EQ(client.inFlight(), 1u);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return out.calls > 0; }, kHang));
        runLoopFor(50ms);
        // Cancelling a delivered request changes nothing.
        op->cancel();
        EXPECT_EQ(op->isFinished(), out.calls > 0);
        EXPECT_FALSE(op->isCancelled() && out.calls > 0);
        EXPECT_EQ(client.inFlight(), 0u);
        return out;
    }

    static HttpRequest getRequest(std::string url, bool expectJson = true, Duration timeout = kHang) {
        HttpRequest r;
        r.url = std::move(url);
        r.expectJson = expectJson;
        r.timeout = timeout;
        return r;
    }

    Peer peer;
    HttpClient client; // destroyed before the peer
};

TEST_F(HttpClientTest, JsonRepliesAreAcceptedWithEveryJsonContentType) {
    for (std::string type :
         {"application/json", "text/json; charset=utf-8", "Text/JavaScript;charset=UTF-8"}) {
        SCOPED_TRACE(type);
        Outcome out = sendAndWait(getRequest(peer.url("/json?type=" + percentEscape(type))));
        EXPECT_EQ(out.calls, 1);
        EXPECT_TRUE(out.onMainThread);
        ASSERT_TRUE(out.response.ok()) << out.response.error.message;
        EXPECT_EQ(out.response.status, 200);
        EXPECT_EQ(out.response.contentType, type);
        EXPECT_EQ(out.response.json["a"], 1);
        EXPECT_EQ(out.response.json["s"], "你好");
    }
    // The reply was offered compressed; what arrives is the decoded body.
    EXPECT_NE(peer.last().get_header_value("Accept-Encoding").find("gzip"), std::string::npos);
}

TEST_F(HttpClientTest, FailuresReachTheCompletionOnceWithTheirKind) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/app.do";
    struct Case {
        std::string url;
        bool expectJson;
        Duration timeout;
        Kind kind;
        std::string message;
    } cases[] = {
        {refused, true, kHang, Kind::Connection, "could not connect to " + refused},
        {peer.url("/slow"), true, 0.3s, Kind::Timeout, "timed out after 0.3 s (" + peer.url("/slow") + ")"},
        {peer.url("/status500"), true, kHang, Kind::Status, "HTTP 500 from " + peer.url("/status500")},
        {peer.url("/moved"), true, kHang, Kind::Status, "HTTP 302 from " + peer.url("/moved")},
        {peer.url("/html"), true, kHang, Kind::ContentType,
         "unexpected content type text/html from " + peer.url("/html")},
        {peer.url("/notjson"), true, kHang, Kind::Parse,
         "reply is not JSON (from " + peer.url("/notjson") + ")"},
        {peer.url("/missing"), false, kHang, Kind::Status, "HTTP 404 from " + peer.url("/missing")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The query carries secrets: it never shows in a message.
        Outcome out = sendAndWait(getRequest(c.url + "?token=SECRET&sign=ab", c.expectJson, c.timeout));
        EXPECT_EQ(out.calls, 1);
        EXPECT_TRUE(out.onMainThread);
        EXPECT_EQ(out.response.error.kind, c.kind);
        EXPECT_EQ(out.response.error.message, c.message);
    }
}

TEST_F(HttpClientTest, WithoutItsLibraryEveryRequestFailsAsOneThatCannotConnect) {
    HttpClient unloaded([]() -> const CurlLibrary* { return nullptr; });
    const std::string url = peer.url("/json");
    // The second request finds the network thread already waiting without the library.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Outcome out;
        unloaded.send(getRequest(url + "?token=SECRET"), [&out](const HttpResponse& r) {
            ++out.calls;
            out.onMainThread = RunLoop::main().isCurrentThread();
            out.response = r;
        });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return out.calls > 0; }, kHang));
        runLoopFor(50ms);
        EXPECT_EQ(out.calls, 1);
        EXPECT_TRUE(out.onMainThread);
        EXPECT_EQ(out.response.error.kind, Kind::Connection);
        EXPECT_EQ(out.response.error.message,
                  "could not connect to " + url + ": the HTTP library could not be loaded");
        EXPECT_EQ(unloaded.inFlight(), 0u);
    }
    EXPECT_EQ(peer.arrived(), 0);
}

// A launch starts the client first: libcurl loads on the network thread before any request, once,
// and the first request then goes out on it.
TEST_F(HttpClientTest, AStartedClientLoadsItsLibraryBeforeTheFirstRequest) {
    static std::atomic<int> loads{0};
    static std::atomic<bool> loadedOnMainThread{false};
    loads = 0;
    HttpClient client([]() -> const CurlLibrary* {
        loadedOnMainThread = RunLoop::main().isCurrentThread();
        const CurlLibrary* lib = curlLibrary();
        ++loads;
        RunLoop::main().post([] {}); // wakes the test's wait
        return lib;
    });
    client.start();
    client.start();
    ASSERT_TRUE(RunLoop::main().runUntil([] { return loads > 0; }, kHang)) << "loaded without a request";
    Outcome out;
    client.send(getRequest(peer.url("/json?type=application/json")), [&out](const HttpResponse& r) {
        ++out.calls;
        out.response = r;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return out.calls > 0; }, kHang));
    EXPECT_TRUE(out.response.ok()) << out.response.error.message;
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(loadedOnMainThread);
}

// The network thread's sleeps, seen in libcurl's poll, where each turn of its loop ends: how many
// turns, what each one was asked to wait, and whether a wait with an end was the one curl's own
// timer asked for just before.
struct NetworkSleeps {
    std::atomic<int> turns{0};
    std::atomic<bool> asleep{false};  // in a poll that may block
    std::atomic<int> waitingMs{0};    // what the poll under way was asked to wait
    std::atomic<long> curlsTimer{-1}; // what curl last said its next timer is
    std::atomic<int> boundedSleeps{0};
    std::atomic<int> notCurlsTimer{0}; // waits with an end other than curl's timer
    const CurlLibrary* real = nullptr;
};
NetworkSleeps networkSleeps;

CURLMcode countedTimer(CURLM* multi, long* timeoutMs) {
    const CURLMcode result = networkSleeps.real->curl_multi_timeout(multi, timeoutMs);
    networkSleeps.curlsTimer = *timeoutMs;
    return result;
}

CURLMcode countedPoll(CURLM* multi, curl_waitfd* fds, unsigned int count, int timeoutMs, int* events) {
    auto& s = networkSleeps;
    ++s.turns;
    if (timeoutMs > 0) {
        if (timeoutMs != std::numeric_limits<int>::max()) {
            ++s.boundedSleeps;
            if (timeoutMs != s.curlsTimer) ++s.notCurlsTimer;
        }
        s.waitingMs = timeoutMs;
        s.asleep = true;
    }
    const CURLMcode result = s.real->curl_multi_poll(multi, fds, count, timeoutMs, events);
    s.asleep = false;
    return result;
}

const CurlLibrary* countingCurl() {
    static const CurlLibrary* real = curlLibrary();
    static const CurlLibrary counting = [] {
        CurlLibrary table = real ? *real : CurlLibrary{};
        table.curl_multi_poll = countedPoll;
        table.curl_multi_timeout = countedTimer;
        return table;
    }();
    networkSleeps.real = real;
    return real ? &counting : nullptr;
}

// The network thread sleeps in libcurl's poll until something comes. With nothing under way it
// sleeps with no end, and a request ends that sleep; with a reply awaited it sleeps until the reply
// comes or curl's own next timer (at the latest the request's timeout) falls due: exactly as long
// as curl's timer says, never on a shorter timer of its own nor past curl's. Turns are counted,
// not time: while nothing is under way, a thread that polled on a timer of its own or spun would
// turn, one that sleeps does not.
TEST_F(HttpClientTest, TheNetworkThreadSleepsUntilWhatComesAndNoLonger) {
    auto& s = networkSleeps;
    constexpr int kNoEnd = std::numeric_limits<int>::max();
    HttpClient counted(countingCurl);
    counted.start();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return s.asleep && s.waitingMs == kNoEnd; }, kHang));
    const int idle = s.turns;
    runLoopFor(100ms);
    EXPECT_EQ(s.turns, idle) << "the idle network thread woke by itself";

    // A reply held back: the request ends the sleep with no end; the wait for the reply has one.
    peer.holdReplies();
    const int arrived = peer.arrived();
    Outcome out;
    counted.send(getRequest(peer.url("/hold"), true, Duration(60)), [&out](const HttpResponse& r) {
        ++out.calls;
        out.response = r;
    });
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return peer.arrived() > arrived && s.asleep && s.waitingMs != kNoEnd; }, kHang));
    EXPECT_GT(s.turns, idle) << "the request did not wake the network thread";
    peer.release();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return out.calls > 0; }, kHang));
    EXPECT_TRUE(out.response.ok()) << out.response.error.message;

    // A reply that never comes: curl's timer for the request wakes the thread, which ends it.
    peer.holdReplies();
    Outcome late;
    counted.send(getRequest(peer.url("/hold"), true, Duration(0.3)), [&late](const HttpResponse& r) {
        ++late.calls;
        late.response = r;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return late.calls > 0; }, kHang))
        << "it slept past the timeout";
    EXPECT_EQ(late.response.error.kind, Kind::Timeout);
    peer.release();

    EXPECT_GT(s.boundedSleeps, 0);
    EXPECT_EQ(s.notCurlsTimer, 0) << "a wait with an end other than curl's own timer";
    // Nothing under way again: a sleep with no end, which nothing disturbs.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return s.asleep && s.waitingMs == kNoEnd; }, kHang));
    const int idleAgain = s.turns;
    runLoopFor(100ms);
    EXPECT_EQ(s.turns, idleAgain) << "the idle network thread woke by itself";
}

TEST_F(HttpClientTest, RepliesOverTheBoundAreErrorsAtTheBoundItself) {
    // A small bound stands for the 32 MiB one in most rows; the last row uses the real one.
    const std::size_t kDefault = HttpClient::kMaxBodyBytes;
    struct Case {
        std::size_t bound;
        std::size_t size;
        bool chunked; // no Content-Length: the bound is met while reading
        Kind kind;
        std::string message;
    } cases[] = {
        {1024, 1024, false, Kind::None, ""},
        {1024, 1024, true, Kind::None, ""},
        {1024, 1025, false, Kind::TooLarge, "reply larger than 1 KiB (from " + peer.url("/bytes") + ")"},
        {1024, 1025, true, Kind::TooLarge, "reply larger than 1 KiB (from " + peer.url("/bytes") + ")"},
        {kDefault, kDefault + 1024 * 1024, true, Kind::TooLarge,
         "reply larger than 32 MiB (from " + peer.url("/bytes") + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.chunked ? " chunked" : ""));
        client.setMaxBodyBytes(c.bound);
        std::string query = "?n=" + std::to_string(c.size) + (c.chunked ? "&chunked=1" : "");
        // 33 MiB through a sanitized build on a loaded machine takes seconds: only the bound may
        // end these transfers, not the request's time limit.
        Outcome out = sendAndWait(getRequest(peer.url("/bytes" + query), false, kHang));
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.response.error.kind, c.kind);
        EXPECT_EQ(out.response.error.message, c.message);
        if (c.kind == Kind::None) {
            EXPECT_EQ(out.response.body, std::string(c.size, 'b'));
        } else {
            EXPECT_LE(out.response.body.size(), c.bound);
        }
    }
}

TEST_F(HttpClientTest, RepliesNestedPastTheBoundAreParseErrorsNotCrashes) {
    struct Case {
        int depth; // of the reply's "data"; the reply itself is one level more
        const char* kind;
        Kind expected;
    } cases[] = {
        {kMaxJsonDepth - 1, "objects", Kind::None}, {kMaxJsonDepth - 1, "arrays", Kind::None},
        {kMaxJsonDepth, "objects", Kind::Parse},    {1000, "arrays", Kind::Parse},
        {60'000, "objects", Kind::Parse},           {1'000'000, "arrays", Kind::Parse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " levels of " + c.kind);
        const std::string url =
            peer.url("/deep?kind=" + std::string(c.kind) + "&n=" + std::to_string(c.depth));
        Outcome out = sendAndWait(getRequest(url));
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.response.error.kind, c.expected);
        if (c.expected == Kind::Parse) {
            EXPECT_EQ(out.response.error.message,
                      "reply is nested deeper than 512 levels (from " + peer.url("/deep") + ")");
            EXPECT_TRUE(out.response.json.is_null()); // nothing of it was built
        } else {
            EXPECT_EQ(out.response.json["code"], 0);
        }
    }
}

TEST_F(HttpClientTest, PicturesArriveAsRawBytes) {
    Outcome out = sendAndWait(getRequest(peer.url("/picture"), false));
    ASSERT_TRUE(out.response.ok()) << out.response.error.message;
    EXPECT_EQ(out.response.contentType, "image/png");
    EXPECT_EQ(out.response.body, std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
    EXPECT_TRUE(out.response.json.is_null());
}

// A body that names a file goes there as it comes, never into the reply, and replaces the file only
// once a successful reply is all in: a failed or oversized one leaves the file as it was and no
// temporary file behind. Where the file cannot be made, the body comes in the reply as usual.
TEST_F(HttpClientTest, ABodyCanGoToAFileAsItComes) {
    const std::filesystem::path folder = appDataDir() / "downloads";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "body";
    // A regular file where the folder should be: nothing can be made under it.
    writeFileAtomically(appDataDir() / "not-a-folder", "x");
    struct Case {
        const char* comment;
        std::string path;
        std::filesystem::path bodyFile;
        std::size_t bound;
        Kind kind;
        std::size_t inFile;  // 0: the file keeps what it held
        std::size_t inReply; // bytes of the reply's body
    } cases[] = {
        {"a chunked reply", "/bytes?n=300000&chunked=1", file, HttpClient::kMaxBodyBytes, Kind::None, 300000,
         0},
        {"a reply of a known length", "/bytes?n=1000", file, HttpClient::kMaxBodyBytes, Kind::None, 1000, 0},
        {"a failed reply", "/status500", file, HttpClient::kMaxBodyBytes, Kind::Status, 0, 0},
        {"a reply over the bound", "/bytes?n=5000&chunked=1", file, 4096, Kind::TooLarge, 0, 0},
        {"no file can be made", "/bytes?n=1000", appDataDir() / "not-a-folder" / "body",
         HttpClient::kMaxBodyBytes, Kind::None, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        writeFileAtomically(file, "before");
        client.setMaxBodyBytes(c.bound);
        LogCapture log;
        HttpRequest request = getRequest(peer.url(c.path), false);
        request.bodyFile = c.bodyFile;
        Outcome out = sendAndWait(request);
        EXPECT_EQ(out.response.error.kind, c.kind) << out.response.error.message;
        EXPECT_EQ(out.response.body.size(), c.inReply);
        EXPECT_EQ(readFile(file, 1u << 20), c.inFile ? std::string(c.inFile, 'b') : "before");
        if (c.kind == Kind::None)
            EXPECT_TRUE(log.containsText("(" + std::to_string(c.inFile + c.inReply) + " bytes)"));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"body"}) << "no temporary file left";
    }
}

// Work on a reply (a picture's decoding) runs on another thread while the main loop goes on, and
// the request counts as in flight until the completion has seen what it made; a failed request
// gets no such work.
TEST_F(HttpClientTest, WorkOnAReplyRunsOffTheMainLoopBeforeItsCompletion) {
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false, released = false;
    std::thread::id worker;
    auto gated = [&](HttpResponse& response) {
        std::unique_lock lock(mutex);
        worker = std::this_thread::get_id();
        started = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
        response.body = "worked on " + std::to_string(response.body.size()) + " bytes";
    };
    HttpRequest request = getRequest(peer.url("/picture"), false);
    request.process = gated;
    int calls = 0;
    HttpResponse got;
    client.send(request, [&](const HttpResponse& r) {
        ++calls;
        got = r;
    });
    // The main loop runs on while the work waits.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            std::lock_guard lock(mutex);
            return started;
        },
        kHang));
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(client.inFlight(), 1u) << "still in flight while its reply is worked on";
    EXPECT_EQ(calls, 0);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    // Waiting for the network to go quiet is waiting for the completion.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return client.inFlight() == 0; }, kHang));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.body, "worked on 11 bytes");

    bool ran = false;
    HttpRequest failing = getRequest(peer.url("/status500"), false);
    failing.process = [&ran](HttpResponse&) { ran = true; };
    Outcome out = sendAndWait(failing);
    EXPECT_EQ(out.response.error.kind, Kind::Status);
    EXPECT_FALSE(ran);
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
    enum class When { RightAway, AfterThePeerGotIt };
    for (When when : {When::RightAway, When::AfterThePeerGotIt}) {
        SCOPED_TRACE(static_cast<int>(when));
        peer.holdReplies();
        int calls = 0;
        const int before = peer.arrived();
        auto op = client.get(peer.url("/hold"), kHang, [&](const HttpResponse&) { ++calls; });
        EXPECT_EQ(client.inFlight(), 1u);
        if (when == When::AfterThePeerGotIt) {
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return peer.arrived() > before; }, kHang));
        }
        op->cancel();
        op->cancel();
        EXPECT_TRUE(op->isCancelled());
        EXPECT_FALSE(op->isFinished());
        EXPECT_EQ(client.inFlight(), 0u);
        peer.release(); // the peer answers now; the answer must go nowhere
        runLoopFor(300ms);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(client.inFlight(), 0u);
    }
}

TEST_F(HttpClientTest, ARequestWhoseOperationIsDroppedStillCompletes) {
    int calls = 0;
    HttpResponse got;
    HttpRequest request = getRequest(peer.url("/json?type=application/json"));
    // The shared client outlives the peer: no kept-alive connection should make the peer wait.
    request.headers = {{"Connection", "close"}};
    HttpClient::shared().send(request, [&](const HttpResponse& r) {
        ++calls;
        got = r;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls > 0; }, kHang));
    EXPECT_TRUE(got.ok()) << got.error.message;
    EXPECT_EQ(HttpClient::shared().inFlight(), 0u);
}

TEST_F(HttpClientTest, ADestroyedClientDropsItsRequestsWithoutCallingBack) {
    int calls = 0;
    std::shared_ptr<HttpOperation> op;
    {
        HttpClient local;
        op = local.get(peer.url("/hold"), kHang, [&](const HttpResponse&) { ++calls; });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return peer.arrived() > 0; }, kHang));
    }
    EXPECT_TRUE(op->isCancelled());
    peer.release();
    runLoopFor(200ms);
    EXPECT_EQ(calls, 0);
    op->cancel(); // harmless after the client is gone
}

TEST_F(HttpClientTest, PostedFormsReachThePeerByteForByte) {
    const Fields fields = {
        {"name", "张三"},    {"a&b", "c=d"}, {"path", "/x/y"}, {"plus", "1+1 = 2"},
        {"ctl", "\t\n\x01"}, {"empty", ""},  {"keep", "-._~"},
    };
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = peer.url("/form");
    request.form = fields;
    request.headers = {{"X-Client", "vuvar"}};
    Outcome out = sendAndWait(request);
    ASSERT_TRUE(out.response.ok()) << out.response.error.message;
    EXPECT_EQ(out.response.json["ok"], true);

    httplib::Request seen = peer.last();
    EXPECT_EQ(seen.body, "name=%E5%BC%A0%E4%B8%89&a%26b=c%3Dd&path=%2Fx%2Fy&plus=1%2B1%20%3D%202"
                         "&ctl=%09%0A%01&empty=&keep=-._~");
    EXPECT_EQ(seen.get_header_value("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(seen.get_header_value("X-Client"), "vuvar");
    // The peer's own form parser reads back every field as sent.
    ASSERT_EQ(seen.params.size(), fields.size());
    for (const auto& [name, value] : fields) {
        SCOPED_TRACE(name);
        EXPECT_EQ(seen.get_param_value(name), value);
    }
}

TEST_F(HttpClientTest, GetUrlsGoOutExactlyAsWritten) {
    const std::string target = "/raw/a%2fb/./c/../d%20e?q=%E4%BD%A0&p=a+b&e=%7e&s=/x/";
    Outcome out = sendAndWait(getRequest(peer.url(target)));
    ASSERT_TRUE(out.response.ok()) << out.response.error.message;
    EXPECT_EQ(peer.last().target, target);
}

TEST_F(HttpClientTest, MultipartUploadsCarryFileNameAndContentType) {
    const std::string picture("\xff\xd8\xff\xe0\0\0JFIF\0\r\n--x", 16);
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = peer.url("/upload");
    request.multipart = {{"token", "tok-1", "", ""}, {"file", picture, "photo.jpg", "image/jpeg"}};
    Outcome out = sendAndWait(request);
    ASSERT_TRUE(out.response.ok()) << out.response.error.message;

    httplib::Request seen = peer.last();
    ASSERT_TRUE(seen.is_multipart_form_data());
    EXPECT_EQ(seen.get_file_value("token").content, "tok-1");
    EXPECT_EQ(seen.get_file_value("token").filename, "");
    httplib::MultipartFormData file = seen.get_file_value("file");
    EXPECT_EQ(file.filename, "photo.jpg");
    EXPECT_EQ(file.content_type, "image/jpeg");
    EXPECT_EQ(file.content, picture);
}

TEST_F(HttpClientTest, TheLogNeverShowsQueriesOrForms) {
    LogCapture log;
    HttpRequest post;
    post.method = HttpRequest::Method::Post;
    post.url = peer.url("/form?token=SECRET1");
    post.form = {{"password", "SECRET2"}};
    EXPECT_TRUE(sendAndWait(post).response.ok());
    EXPECT_FALSE(sendAndWait(getRequest(peer.url("/status500?sign=SECRET3"))).response.ok());

    EXPECT_TRUE(log.containsText(peer.url("/form")));
    EXPECT_TRUE(log.containsText(peer.url("/status500")));
    EXPECT_FALSE(log.containsText("SECRET"));
}

} // namespace
