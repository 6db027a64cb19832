#include "platform/net/HttpClient.h"

#include "platform/foundation/AtomicFileWriter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/UrlCodec.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace platform {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The URL as it may appear in messages and logs: no query or fragment (they carry tokens and
// signatures) and no user:password.
std::string urlForMessages(const std::string& url) {
    std::string s = url.substr(0, url.find_first_of("?#"));
    std::size_t scheme = s.find("://");
    std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    std::size_t pathStart = s.find('/', hostStart);
    std::size_t at = s.substr(hostStart, pathStart - hostStart).rfind('@');
    if (at != std::string::npos) s.erase(hostStart, at + 1);
    return s;
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// "application/json; charset=utf-8" -> "application/json"
std::string mediaType(const std::string& contentType) {
    std::string type = contentType.substr(0, contentType.find(';'));
    auto notSpace = [](char c) { return c != ' ' && c != '\t'; };
    type.erase(type.begin(), std::find_if(type.begin(), type.end(), notSpace));
    type.erase(std::find_if(type.rbegin(), type.rend(), notSpace).base(), type.end());
    return lowerAscii(type);
}

bool isJsonMediaType(const std::string& type) {
    return type == "application/json" || type == "text/json" || type == "text/javascript";
}

std::string formatSeconds(Duration d) {
    std::ostringstream out;
    out << d.count() << " s";
    return out.str();
}

std::string formatBytes(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024, kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool hasHeader(const Fields& headers, const std::string& name) {
    std::string wanted = lowerAscii(name);
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return lowerAscii(h.first) == wanted; });
}

// libcurl once the network thread has loaded it; only code that holds a curl handle calls this.
const CurlLibrary& curl() {
    return *curlLibrary();
}

// Every curl handle is owned by one of these, so no path can leak or free one twice.
struct CurlEasyDeleter {
    void operator()(CURL* e) const { curl().curl_easy_cleanup(e); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* m) const { curl().curl_multi_cleanup(m); }
};
struct CurlSlistDeleter {
    void operator()(curl_slist* l) const { curl().curl_slist_free_all(l); }
};
struct CurlMimeDeleter {
    void operator()(curl_mime* m) const { curl().curl_mime_free(m); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlHeaders = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeDeleter>;

// Appends one line; on failure curl leaves the list as it was.
void appendHeader(CurlHeaders& list, const std::string& line) {
    if (curl_slist* grown = curl().curl_slist_append(list.get(), line.c_str())) {
        (void)list.release(); // the same list, grown (or a new one when it was empty)
        list.reset(grown);
    }
}

struct Core;

// One request. The network thread owns the curl side; the main thread owns `completion`, which
// only the side that moves `operation` out of running may touch (so it is never destroyed on the
// network thread, where it could end the life of a screen).
struct Transfer {
    std::shared_ptr<Core> core;
    // The caller's handle; its state is the request's (running, delivered, cancelled).
    std::shared_ptr<OnceOperation> operation;
    HttpClient::Completion completion;

    HttpRequest request;
    std::string safeUrl;
    std::string postBody;
    std::size_t maxBody = HttpClient::kMaxBodyBytes;
    // Declared so that they go in the order curl wants: the mime part, the handle, the headers.
    CurlHeaders headers;
    CurlEasy easy;
    CurlMime mime;
    std::string body;
    // Where the body goes instead when the request names a file for it.
    std::unique_ptr<AtomicFileWriter> bodyFile;
    // Held by the network thread while it starts the request (the body file and its folders made)
    // and by a cancel: once cancel() has returned, a cancelled request has made nothing on disk and
    // never will, so whoever cancelled may remove the folder at once.
    std::mutex starting;
    bool tooLarge = false;
    std::weak_ptr<Transfer> self;  // for progress reports
    std::size_t reportedBytes = 0; // network thread only
    // The reply's body as it came, for the log: it may have gone to a file.
    std::size_t receivedBytes = 0;
    std::size_t bodySize() const { return bodyFile ? bodyFile->size() : body.size(); }

    ~Transfer();
    void releaseCurl() {
        mime.reset();
        easy.reset();
        headers.reset();
    }
};

// What the client shares with its requests and operations; outlives the client if they do.
struct Core {
    std::mutex mutex;
    // Made by the network thread once it has loaded libcurl; null before, when libcurl cannot be
    // loaded, and once the client is gone.
    CurlMulti multi;
    // Wakes the network thread while it has no multi handle to wake.
    std::condition_variable noCurlWakeup;
    std::vector<std::shared_ptr<Transfer>> added;
    bool stopping = false;
    std::atomic<std::size_t> inFlight{0};
    std::atomic<std::size_t> maxBody{HttpClient::kMaxBodyBytes};

    // Wakes the network thread out of curl_multi_poll (or its wait without libcurl).
    void wake() {
        std::lock_guard lock(mutex);
        wakeLocked();
    }
    void wakeLocked() {
        if (multi)
            curl().curl_multi_wakeup(multi.get());
        else
            noCurlWakeup.notify_all();
    }
};

Transfer::~Transfer() {
    releaseCurl();
    // A completion dropped undelivered (the run loop was reset) still leaves the count.
    if (operation && operation->finish()) core->inFlight.fetch_sub(1);
}

// Network thread: hands the body's progress to the main loop, at most once per percent (or per
// 64 KiB when the size is unknown); the report is dropped once the request has ended.
void reportProgress(Transfer& t) {
    curl_off_t announced = -1;
    curl().curl_easy_getinfo(t.easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    std::size_t expected = announced > 0 ? std::size_t(announced) : 0;
    std::size_t received = t.bodySize();
    std::size_t step = expected ? std::max<std::size_t>(1, expected / 100) : 64 * 1024;
    if (received < t.reportedBytes + step && received != expected) return;
    t.reportedBytes = received;
    RunLoop::main().post([weak = t.self, received, expected] {
        auto transfer = weak.lock();
        if (!transfer || !transfer->operation || !transfer->operation->isRunning()) return;
        if (transfer->request.progress) transfer->request.progress(received, expected);
    });
}

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (n > t->maxBody - t->bodySize()) {
        t->tooLarge = true;
        return 0; // aborts the transfer with CURLE_WRITE_ERROR
    }
    if (t->bodyFile) {
        // A failed write closes the file (ok() is false from then on) and stops the transfer.
        if (!t->bodyFile->append(std::string_view(data, n))) return 0;
    } else {
        t->body.append(data, n);
    }
    if (t->request.progress) reportProgress(*t);
    return n;
}

// The handle a request hands back: cancelling stops the transfer and drops its completion.
std::shared_ptr<OnceOperation> makeOperation(const std::shared_ptr<Transfer>& transfer) {
    return OnceOperation::create([weak = std::weak_ptr<Transfer>(transfer), core = transfer->core] {
        core->inFlight.fetch_sub(1);
        if (auto t = weak.lock()) {
            std::lock_guard started(t->starting);
            t->completion = nullptr;
        }
        core->wake(); // the network thread drops the transfer
    });
}

// Network thread: builds the curl side of a request. Returns an error message when it cannot be
// started.
std::string prepare(const CurlLibrary& lib, Transfer& t) {
    const HttpRequest& r = t.request;
    t.easy.reset(lib.curl_easy_init());
    if (!t.easy) return "could not start a request to " + t.safeUrl;
    CURL* e = t.easy.get();
    lib.curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    lib.curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L); // "/a/../b" goes out as written
    lib.curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    lib.curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    lib.curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""); // every encoding curl can decode
    double ms = std::ceil(r.timeout.count() * 1000.0);
    lib.curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms > 0 ? static_cast<long>(std::min(ms, 2.0e9)) : 0L);
    if (!r.bodyFile.empty()) {
        t.bodyFile = std::make_unique<AtomicFileWriter>(r.bodyFile);
        if (!t.bodyFile->ok()) {
            debugLog("HTTP: cannot write to " + r.bodyFile.filename().string() +
                     ", the reply stays in memory");
            t.bodyFile.reset();
        }
    }
    lib.curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    lib.curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    // A declared length over the bound is refused before any of the body is read.
    lib.curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody));

    Fields headers = r.headers;
    if (!r.multipart.empty()) {
        t.mime.reset(lib.curl_mime_init(e));
        if (!t.mime) return "could not start a request to " + t.safeUrl;
        for (const MultipartPart& p : r.multipart) {
            curl_mimepart* part = lib.curl_mime_addpart(t.mime.get());
            lib.curl_mime_name(part, p.name.c_str());
            lib.curl_mime_data(part, p.data.data(), p.data.size());
            if (!p.fileName.empty()) lib.curl_mime_filename(part, p.fileName.c_str());
            if (!p.contentType.empty()) lib.curl_mime_type(part, p.contentType.c_str());
        }
        lib.curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime.get());
    } else if (r.method == HttpRequest::Method::Post) {
        t.postBody = formEncode(r.form);
        lib.curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
        lib.curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.c_str());
        if (!hasHeader(headers, "Content-Type"))
            headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    } else {
        lib.curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& [name, value] : headers) {
        // curl drops a header written "Name:"; "Name;" is how it sends one empty.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        appendHeader(t.headers, line);
    }
    if (r.method == HttpRequest::Method::Post || !r.multipart.empty())
        appendHeader(t.headers, "Expect:"); // no 100-continue round trip
    lib.curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers.get());
    return {};
}

HttpError transportError(const Transfer& t, CURLcode code) {
    using Kind = HttpError::Kind;
    const std::string& url = t.safeUrl;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return {Kind::Timeout, "timed out after " + formatSeconds(t.request.timeout) + " (" + url + ")"};
    case CURLE_COULDNT_CONNECT:
        return {Kind::Connection, "could not connect to " + url};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {Kind::Connection, "could not connect to " + url + " (host not found)"};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return {Kind::Connection, "could not connect securely to " + url};
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return {Kind::Connection, "connection dropped by " + url};
    case CURLE_FILESIZE_EXCEEDED:
        return {Kind::TooLarge, "reply larger than " + formatBytes(t.maxBody) + " (from " + url + ")"};
    case CURLE_WRITE_ERROR:
        if (t.tooLarge)
            return {Kind::TooLarge, "reply larger than " + formatBytes(t.maxBody) + " (from " + url + ")"};
        if (t.bodyFile && !t.bodyFile->ok())
            return {Kind::Other, "cannot write the reply to disk (from " + url + ")"};
        break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return {Kind::Other, "bad URL " + url};
    default:
        break;
    }
    return {Kind::Other, std::string(curl().curl_easy_strerror(code)) + " (" + url + ")"};
}

// Reads a finished transfer into the reply the completion gets.
HttpResponse finish(Transfer& t, CURLcode code) {
    HttpResponse r;
    curl().curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &r.status);
    char* contentType = nullptr;
    if (curl().curl_easy_getinfo(t.easy.get(), CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK &&
        contentType)
        r.contentType = contentType;
    r.body = std::move(t.body);
    if (code != CURLE_OK) {
        r.error = transportError(t, code);
        return r;
    }
    if (r.status < 200 || r.status > 299) {
        r.error = {HttpError::Kind::Status, "HTTP " + std::to_string(r.status) + " from " + t.safeUrl};
        return r;
    }
    if (!t.request.expectJson) return r;
    std::string type = mediaType(r.contentType);
    if (!isJsonMediaType(type)) {
        r.error = {HttpError::Kind::ContentType, "unexpected content type " +
                                                     (type.empty() ? std::string("(none)") : type) +
                                                     " from " + t.safeUrl};
        return r;
    }
    std::string problem;
    auto json = parseJson(r.body, &problem);
    if (!json) {
        r.error = {HttpError::Kind::Parse, "reply is " + problem + " (from " + t.safeUrl + ")"};
        return r;
    }
    r.json = std::move(*json);
    return r;
}

// Main thread: hands the reply to the completion unless the request was cancelled meanwhile.
void deliver(Transfer& t, HttpResponse&& response) {
    if (!t.operation->finish()) return;
    t.core->inFlight.fetch_sub(1);
    HttpClient::Completion completion = std::move(t.completion);
    t.completion = nullptr;
    const char* method =
        t.request.multipart.empty() && t.request.method == HttpRequest::Method::Get ? "GET" : "POST";
    if (response.ok())
        debugLog(std::string("HTTP ") + method + " " + t.safeUrl + " -> " + std::to_string(response.status) +
                 " (" + std::to_string(t.receivedBytes) + " bytes)");
    else
        debugLog(std::string("HTTP ") + method + " failed: " + response.error.message);
    if (completion) completion(std::move(response));
}

} // namespace

struct HttpClient::Impl {
    std::shared_ptr<Core> core = std::make_shared<Core>();
    std::thread thread;                                // started by start() or the first request
    bool started = false;                              // guarded by core->mutex
    std::map<CURL*, std::shared_ptr<Transfer>> active; // network thread only
    const CurlLibrary* (*loadCurl)() = curlLibrary;

    void run();
    void drive(const CurlLibrary& lib, CURLM* multi);
    int pollTimeoutMs(const CurlLibrary& lib, CURLM* multi) const;
    void failEveryRequest(const std::string& why);
    static void post(std::shared_ptr<Transfer> t, HttpResponse response) {
        t->releaseCurl();
        t->receivedBytes = t->bodyFile ? t->bodyFile->size() : response.body.size();
        // A body in a file that did not all come is dropped here; one that did is kept below.
        if (!response.ok()) t->bodyFile.reset();
        if (response.ok() && (t->request.process || t->request.handOff || t->bodyFile) &&
            t->operation->isRunning()) {
            DispatchQueue::global().async([t = std::move(t), response = std::move(response)]() mutable {
                // Off the network thread: the file's fsync waits for the disk.
                if (t->bodyFile && !t->bodyFile->commit(t->request.syncBodyFile))
                    response.error = {HttpError::Kind::Other,
                                      "cannot write the reply to disk (from " + t->safeUrl + ")"};
                t->bodyFile.reset();
                if (!response.ok()) return postDelivery(std::move(t), std::move(response));
                if (t->request.process && t->operation->isRunning()) t->request.process(response);
                if (t->request.handOff && t->operation->isRunning()) {
                    auto kept = std::make_shared<HttpResponse>(std::move(response));
                    auto handOff = t->request.handOff;
                    handOff(*kept, [t = std::move(t), kept]() mutable {
                        postDelivery(std::move(t), std::move(*kept));
                    });
                    return;
                }
                postDelivery(std::move(t), std::move(response));
            });
            return;
        }
        postDelivery(std::move(t), std::move(response));
    }
    static void postDelivery(std::shared_ptr<Transfer> t, HttpResponse response) {
        // The run loop's task holds the last reference, so nothing of the request (its
        // completion included) is destroyed on this thread.
        RunLoop::main().post([t = std::move(t), response = std::move(response)]() mutable {
            deliver(*t, std::move(response));
        });
    }
    static void postError(std::shared_ptr<Transfer> t, HttpError error) {
        HttpResponse r;
        r.error = std::move(error);
        post(std::move(t), std::move(r));
    }
};

// Network thread. libcurl is loaded here, at start() or the first request, so that no launch waits
// for it.
void HttpClient::Impl::run() {
    const CurlLibrary* lib = loadCurl();
    if (!lib) return failEveryRequest(kCurlMissing);
    CURLM* multi = lib->curl_multi_init();
    if (!multi) return failEveryRequest("the HTTP library could not be started");
    {
        std::lock_guard lock(core->mutex);
        core->multi.reset(multi);
    }
    drive(*lib, multi);
}

// Network thread without libcurl: every request fails as one that cannot connect, until the
// client is gone.
void HttpClient::Impl::failEveryRequest(const std::string& why) {
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> added;
        {
            std::unique_lock lock(core->mutex);
            core->noCurlWakeup.wait(lock, [&] { return core->stopping || !core->added.empty(); });
            if (core->stopping) return;
            added.swap(core->added);
        }
        for (auto& t : added) {
            if (!t->operation->isRunning()) continue;
            std::string message = "could not connect to " + t->safeUrl + ": " + why;
            postError(std::move(t), {HttpError::Kind::Connection, std::move(message)});
        }
    }
}

// How long the network thread may sleep in curl_multi_poll: while transfers are in flight, until
// curl's next timer (a timeout, a retry) at the latest; with none, until a request or a wake
// (curl_multi_wakeup) comes, however long that is.
int HttpClient::Impl::pollTimeoutMs(const CurlLibrary& lib, CURLM* multi) const {
    long timeout = -1; // left so when curl has no timer running
    if (!active.empty()) lib.curl_multi_timeout(multi, &timeout);
    return timeout < 0 ? std::numeric_limits<int>::max()
                       : int(std::min<long>(timeout, std::numeric_limits<int>::max()));
}

void HttpClient::Impl::drive(const CurlLibrary& lib, CURLM* multi) {
    // Right after any activity the thread keeps polling without sleeping for a moment: replies
    // on a fast link come back within that time, and waking a sleeping thread costs more than
    // the round trip itself. Idle, it sleeps in curl_multi_poll until woken.
    constexpr auto kHotFor = std::chrono::microseconds(300);
    auto hotUntil = std::chrono::steady_clock::now();
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> added;
        {
            std::lock_guard lock(core->mutex);
            if (core->stopping) return;
            added.swap(core->added);
        }
        for (auto& t : added) {
            std::unique_lock starting(t->starting);
            if (!t->operation->isRunning()) continue;
            std::string problem = prepare(lib, *t);
            starting.unlock();
            if (problem.empty() && lib.curl_multi_add_handle(multi, t->easy.get()) != CURLM_OK)
                problem = "could not start a request to " + t->safeUrl;
            if (!problem.empty()) {
                postError(std::move(t), {HttpError::Kind::Other, std::move(problem)});
                continue;
            }
            active.emplace(t->easy.get(), t);
        }
        // Cancelled requests leave the multi handle here, on the only thread that drives it.
        for (auto it = active.begin(); it != active.end();) {
            if (it->second->operation->isCancelled()) {
                lib.curl_multi_remove_handle(multi, it->first);
                it->second->releaseCurl();
                it = active.erase(it);
            } else {
                ++it;
            }
        }
        int running = 0;
        lib.curl_multi_perform(multi, &running);
        bool busy = !added.empty();
        int left = 0;
        while (CURLMsg* msg = lib.curl_multi_info_read(multi, &left)) {
            busy = true;
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = active.find(easy);
            lib.curl_multi_remove_handle(multi, easy);
            if (it == active.end()) continue;
            std::shared_ptr<Transfer> t = std::move(it->second);
            active.erase(it);
            HttpResponse response = finish(*t, code);
            post(std::move(t), std::move(response));
        }
        auto now = std::chrono::steady_clock::now();
        if (busy) hotUntil = now + kHotFor;
        int events = 0;
        if (now < hotUntil) {
            lib.curl_multi_poll(multi, nullptr, 0, 0, &events);
            if (events == 0) std::this_thread::yield();
        } else {
            lib.curl_multi_poll(multi, nullptr, 0, pollTimeoutMs(lib, multi), &events);
        }
        if (events > 0) hotUntil = std::chrono::steady_clock::now() + kHotFor;
    }
}

HttpClient& HttpClient::shared() {
    // Never destroyed: background work (a picture download that a failed decode starts, a reply's
    // process step) may reach it up to the last moment of the process. Its network thread is
    // stopped at exit all the same, before the process goes away.
    static HttpClient* client = [] {
        auto* made = new HttpClient();
        std::atexit([] { HttpClient::shared().stop(); });
        return made;
    }();
    return *client;
}

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {}

HttpClient::HttpClient(const CurlLibrary* (*loadCurl)()) : HttpClient() {
    m_impl->loadCurl = loadCurl;
}

HttpClient::~HttpClient() {
    stop();
}

void HttpClient::stop() {
    Core& core = *m_impl->core;
    {
        std::lock_guard lock(core.mutex);
        core.stopping = true;
        m_impl->started = true; // and no thread starts again
        core.wakeLocked();
    }
    if (m_impl->thread.joinable()) m_impl->thread.join();

    std::vector<std::shared_ptr<Transfer>> dropped;
    CurlMulti multi;
    {
        std::lock_guard lock(core.mutex);
        multi = std::move(core.multi);
        dropped.swap(core.added);
    }
    for (auto& [easy, t] : m_impl->active) {
        curl().curl_multi_remove_handle(multi.get(), easy); // only there when libcurl is loaded
        dropped.push_back(std::move(t));
    }
    m_impl->active.clear();
    for (auto& t : dropped) {
        t->releaseCurl();
        t->operation->cancel(); // dropped without a call back
    }
}

std::shared_ptr<HttpOperation> HttpClient::send(HttpRequest request, Completion completion) {
    auto t = std::make_shared<Transfer>();
    t->self = t;
    t->core = m_impl->core;
    t->operation = makeOperation(t);
    t->completion = std::move(completion);
    t->safeUrl = urlForMessages(request.url);
    t->request = std::move(request);
    t->maxBody = m_impl->core->maxBody.load();
    m_impl->core->inFlight.fetch_add(1);
    std::shared_ptr<HttpOperation> operation = t->operation;

    // The network thread builds the curl side (the first request loads libcurl there).
    Core& core = *m_impl->core;
    {
        std::lock_guard lock(core.mutex);
        if (!core.stopping) {
            core.added.push_back(std::move(t));
            if (!startLocked()) core.wakeLocked();
            return operation;
        }
    }
    // The client has stopped (the process is ending): dropped as if cancelled.
    operation->cancel();
    return operation;
}

void HttpClient::start() {
    std::lock_guard lock(m_impl->core->mutex);
    startLocked();
}

bool HttpClient::startLocked() {
    if (m_impl->started) return false;
    m_impl->started = true;
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->run(); });
    return true;
}

std::shared_ptr<HttpOperation> HttpClient::get(const std::string& url, Duration timeout,
                                               Completion completion) {
    HttpRequest request;
    request.method = HttpRequest::Method::Get;
    request.url = url;
    request.timeout = timeout;
    return send(std::move(request), std::move(completion));
}

std::shared_ptr<HttpOperation> HttpClient::post(const std::string& url, Fields form, Duration timeout,
                                                Completion completion) {
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = url;
    request.form = std::move(form);
    request.timeout = timeout;
    return send(std::move(request), std::move(completion));
}

std::size_t HttpClient::inFlight() const {
    return m_impl->core->inFlight.load();
}

void HttpClient::setMaxBodyBytes(std::size_t bytes) {
    m_impl->core->maxBody.store(bytes);
}

} // namespace platform
