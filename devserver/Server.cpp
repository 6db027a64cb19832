#include "devserver/Server.h"

#include "devserver/Connections.h"
#include "devserver/FormCodec.h"
#include "devserver/MethodTable.h"
#include "devserver/ObjectStore.h"
#include "devserver/Signature.h"
#include "devserver/Store.h"
#include "devserver/WebPages.h"

#include <httplib.h>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace devserver {

namespace {

constexpr const char* jsonType = "application/json;charset=UTF-8";
// Largest upload form part besides the file (the token, the key).
constexpr std::size_t smallPartLimit = 4096;
// The request log keeps this much of each POST body.
constexpr std::size_t loggedBodyLimit = 16 * 1024;

std::string errorBody(const std::string& message) {
    return platform::writeJson(platform::Json{{"error", message}});
}

std::string queryOf(const std::string& target) {
    auto q = target.find('?');
    return q == std::string::npos ? std::string() : target.substr(q + 1);
}

std::string statusText(int status) {
    switch (status) {
    case 400:
        return "bad request";
    case 404:
        return "not found";
    case 413:
        return "payload too large";
    case 500:
        return "server error";
    default:
        return "HTTP " + std::to_string(status);
    }
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A service call as read off the wire.
struct Incoming {
    bool malformed = false;
    std::string method; // from the URL query
    std::map<std::string, std::string> fields;
};

// GET carries every field in the query; POST carries them in the form `body` (the URL only names
// the method).
Incoming readIncoming(const httplib::Request& req, const std::string& body, const std::string& rawQuery) {
    Incoming in;
    auto query = parseForm(rawQuery);
    if (!query) {
        in.malformed = true;
        return in;
    }
    in.method = firstField(*query, "method").value_or("");
    FormFields source = *query;
    if (req.method == "POST") {
        source.clear();
        if (!body.empty()) {
            auto form =
                startsWithNoCase(req.get_header_value("Content-Type"), "application/x-www-form-urlencoded")
                    ? parseForm(body)
                    : std::nullopt;
            if (!form) {
                in.malformed = true;
                return in;
            }
            source = std::move(*form);
        }
        auto formMethod = firstField(source, "method");
        if (formMethod && *formMethod != in.method) in.malformed = true;
        if (!formMethod && !in.method.empty()) source.emplace_back("method", in.method);
    }
    for (auto& [name, value] : source)
        in.fields.emplace(std::move(name), std::move(value)); // the first of each name counts
    return in;
}

bool isSignatureValid(const Store& store, const std::map<std::string, std::string>& fields,
                      std::int64_t now) {
    auto key = fields.find("session_key");
    auto sign = fields.find("sign");
    if (key == fields.end() || sign == fields.end()) return false;
    auto secret = store.secretFor(key->second, now);
    return secret && sign->second == signatureFor(fields, *secret);
}

// The request's timestamp in whole seconds, when it is one.
std::optional<std::int64_t> timestampOf(const std::map<std::string, std::string>& fields) {
    auto field = fields.find("timestamp");
    if (field == fields.end()) return std::nullopt;
    const std::string& text = field->second;
    std::int64_t timestamp = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), timestamp);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return timestamp;
}

// A method that signs in or out, or keeps, changes or deletes something, by the verb its name ends
// with. The others only read (or hand out an upload token), and the app may well send the very same
// one twice within a second (a token for each of several pictures): those two are alike to the
// byte, so such methods are not refused as replays.
bool changesState(std::string_view method) {
    const std::string_view verb = method.substr(method.rfind('.') + 1);
    for (std::string_view prefix : {"save", "do", "update", "delete", "register", "reply", "alert"})
        if (verb.starts_with(prefix)) return true;
    return false;
}

std::string contentTypeOf(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
    if (bytes.starts_with("\xff\xd8\xff")) return "image/jpeg";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
    return "application/octet-stream";
}

// A name that can only mean a file directly in its folder.
bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// Shuts the request's connection without an answer. The HTTP library does not hand its socket to
// handlers, so find it among the open descriptors by its two ends.
void dropConnection(const httplib::Request& req) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue;
        if (portOf(local) == req.local_port && portOf(peer) == req.remote_port) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) return std::nullopt;
    return bytes.str();
}

// Answers with the file's bytes, read piece by piece as they go out; 404 when it cannot be read.
void serveFile(const std::filesystem::path& file, httplib::Response& res) {
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(file, ec);
    const auto size = regular ? std::filesystem::file_size(file, ec) : 0;
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (!regular || ec || !*in) {
        res.status = 404;
        return;
    }
    char head[12] = {};
    in->read(head, sizeof head);
    const std::string type = contentTypeOf(std::string_view(head, static_cast<std::size_t>(in->gcount())));
    in->clear();
    res.set_content_provider(
        size, type, [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            in->seekg(static_cast<std::streamoff>(offset));
            in->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
            if (in->gcount() <= 0) return false;
            return sink.write(buffer, static_cast<std::size_t>(in->gcount()));
        });
}

// An upload form read part by part: the first "file" part goes straight into a file of the object
// store, the other parts (token, key) are kept when small. The first part of each name counts.
struct UploadForm {
    std::map<std::string, std::string> fields;
    std::unique_ptr<ObjectStore::Incoming> file;
    bool fileLost = false;     // the store could not take the file
    bool tooLarge = false;     // the file is over the limit (its rest was read and dropped)
    bool fieldTooLong = false; // a part other than the file is over smallPartLimit

    bool read(const httplib::ContentReader& content, ObjectStore& objects, std::size_t fileLimit) {
        std::string part; // the part being read; empty while its bytes are dropped
        bool intoFile = false;
        return content(
            [&](const httplib::MultipartFormData& header) {
                part = header.name;
                intoFile = part == "file" && !file && !fileLost;
                if (intoFile) {
                    file = objects.receive();
                    fileLost = file == nullptr;
                    intoFile = !fileLost;
                } else if (part == "file" || !fields.emplace(part, "").second) {
                    part.clear();
                }
                return true;
            },
            [&](const char* data, std::size_t size) {
                if (intoFile) {
                    tooLarge = tooLarge || file->size() + size > fileLimit;
                    if (!tooLarge && !file->write({data, size})) fileLost = true;
                } else if (!part.empty()) {
                    std::string& value = fields[part];
                    fieldTooLong = fieldTooLong || value.size() + size > smallPartLimit;
                    if (!fieldTooLong) value.append(data, size);
                }
                return true;
            });
    }
};

std::filesystem::path uploadDirOf(const Options& options) {
    return options.uploadDir.empty() ? std::filesystem::path(options.dataDir) / "uploads"
                                     : std::filesystem::path(options.uploadDir);
}

} // namespace

// The HTTP library answers the requests that the server's own connection loop has read. Its own
// listening socket stays unused; while the library takes that for open, it writes answers from
// content providers to their end.
struct RequestAnswerer : httplib::Server {
    RequestAnswerer() { svr_sock_ = 0; }
    ~RequestAnswerer() override { svr_sock_ = INVALID_SOCKET; }
    using httplib::Server::process_request;
    void stopAnswering() { svr_sock_ = INVALID_SOCKET; }
};

Connections::Limits limitsOf(const Options& options) {
    Connections::Limits limits;
    limits.workers = static_cast<std::size_t>(std::max(1, options.workers));
    limits.silence = options.readTimeout;
    limits.headDeadline = options.headDeadline;
    // Every connection holds a descriptor: a table the process cannot open would leave new clients
    // queued with no room made for them.
    std::size_t connections = std::max<std::size_t>(1, options.maxConnections);
    rlimit descriptors{};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur != RLIM_INFINITY)
        connections = std::min<std::size_t>(connections, std::max<rlim_t>(1, descriptors.rlim_cur / 2));
    limits.maxConnections = connections;
    return limits;
}

struct Server::Impl {
    explicit Impl(Options o)
        : options(std::move(o)), objects(uploadDirOf(options)),
          store(Store::load(options.dataDir, options.notice)),
          connections(
              limitsOf(options),
              [this](std::string_view method, std::string_view path) { return bodyLimit(method, path); },
              [this](httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
                  return http.process_request(stream, closeConnection, connectionClosed, nullptr);
              }) {}

    Options options;
    ObjectStore objects;
    const MethodTable methods = standardMethods();
    RequestAnswerer http;
    std::atomic<int> port{0};
    std::atomic<std::int64_t> clockOffset{options.clockOffset.count()};

    mutable std::mutex mutex; // guards everything below
    Store store;
    std::map<std::string, std::deque<Hook>> hooks;
    std::deque<LoggedRequest> log; // the latest options.requestLogLength service calls
    int failingUploads = 0;
    bool stopping = false;
    std::uint64_t releases = 0;   // calls of releaseHeld
    std::size_t waitingHeld = 0;  // held answers waiting for a release
    std::condition_variable wake; // hook delays end early when the server stops
    Connections connections;      // last: it calls on everything above

    // Only uploads and service calls carry a body; other requests carry none.
    std::size_t bodyLimit(std::string_view method, std::string_view path) const {
        if (method != "POST") return 0;
        return path == "/store/upload" ? options.uploadLimit + 1024 * 1024 : kServiceCallFormLimit;
    }

    std::int64_t now() const {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + clockOffset.load();
    }

    void addRoutes();
    void serviceCall(const httplib::Request& req, const std::string& body, httplib::Response& res);
    void postedServiceCall(const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& content);
    Reply answer(const Incoming& in, LoggedRequest& entry);
    void upload(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& content);
    void storedObject(const httplib::Request& req, httplib::Response& res);
    void picture(const httplib::Request& req, httplib::Response& res);
};

void Server::Impl::addRoutes() {
    http.Get("/app\\.do",
             [this](const httplib::Request& req, httplib::Response& res) { serviceCall(req, {}, res); });
    http.Post("/app\\.do",
              [this](const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& content) { postedServiceCall(req, res, content); });
    // Uploads are read part by part, the file straight into the store's folder.
    http.Post("/store/upload", [this](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& content) { upload(req, res, content); });
    http.Post("/store/upload", [](const httplib::Request&, httplib::Response& res) { // no body at all
        res.status = 400;
        res.set_content(errorBody("expected multipart/form-data"), jsonType);
    });
    http.Get("/store/(.+)",
             [this](const httplib::Request& req, httplib::Response& res) { storedObject(req, res); });
    http.Get("/pictures/(.+)",
             [this](const httplib::Request& req, httplib::Response& res) { picture(req, res); });
    addWebPages(http, options.dataDir, [this](PostKind kind, std::int64_t id, const std::string& host) {
        std::lock_guard lock(mutex);
        return storedPost(store, kind, id, host);
    });
    // Errors the library answers itself (no route, too large, unreadable request) get a JSON body too.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (res.has_header("Content-Type")) return httplib::Server::HandlerResponse::Unhandled;
            res.set_content(errorBody(statusText(res.status)), jsonType);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_payload_max_length(options.uploadLimit + 1024 * 1024);
}

// The form is read here, not by the HTTP library: the system's copy of the library has its own
// cap on forms built in (8 KiB), far below what a long notice takes, and the limit that counts is
// the server's own.
void Server::Impl::postedServiceCall(const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& content) {
    std::string body;
    bool tooLarge = false;
    auto keep = [&](const char* data, std::size_t size) {
        tooLarge = tooLarge || body.size() + size > kServiceCallFormLimit;
        if (!tooLarge) body.append(data, size);
        return !tooLarge;
    };
    // A multipart body is no form: its bytes are kept only so that it is refused as one.
    const bool read = req.is_multipart_form_data()
                          ? content([](const httplib::MultipartFormData&) { return true; }, keep)
                          : content(keep);
    if (tooLarge) {
        // The connection loop refuses a longer body by its length before it is read; a compressed
        // one can still grow past the limit here.
        res.status = 413;
        res.set_content(errorBody(statusText(413)), jsonType);
        return;
    }
    if (!read) {
        if (res.status < 400) res.status = 400;
        return;
    }
    serviceCall(req, body, res);
}

void Server::Impl::serviceCall(const httplib::Request& req, const std::string& body, httplib::Response& res) {
    LoggedRequest entry;
    entry.verb = req.method;
    entry.rawQuery = queryOf(req.target);
    if (req.method == "POST") entry.rawBody = body.substr(0, loggedBodyLimit);
    Incoming in = readIncoming(req, body, entry.rawQuery);
    entry.method = in.method;
    entry.fields = in.fields;

    std::optional<Hook> hook;
    {
        std::unique_lock lock(mutex);
        if (auto it = hooks.find(in.method); it != hooks.end() && !it->second.empty()) {
            hook = std::move(it->second.front());
            it->second.pop_front();
            entry.signatureValid = isSignatureValid(store, in.fields, now());
            auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(hook->delay);
            if (delay.count() > 0) wake.wait_for(lock, delay, [this] { return stopping; });
            if (hook->held) {
                ++waitingHeld;
                wake.wait(lock, [this, &hook] { return stopping || releases > hook->releasesBefore; });
                --waitingHeld;
            }
        }
    }
    auto record = [&] {
        std::lock_guard lock(mutex);
        log.push_back(std::move(entry));
        while (log.size() > options.requestLogLength)
            log.pop_front();
    };
    if (hook && hook->drop) {
        record();
        dropConnection(req);
        return;
    }
    if (hook && hook->status && hook->cutShort) {
        res.status = *hook->status;
        auto body = std::make_shared<std::string>(hook->body);
        res.set_content_provider(body->size(), hook->contentType,
                                 [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     const std::size_t half = body->size() / 2;
                                     if (offset < half) sink.write(body->data() + offset, half - offset);
                                     return false; // the rest never comes: the connection closes
                                 });
        record();
        return;
    }
    if (hook && hook->status) {
        res.status = *hook->status;
        if (hook->contentType.empty())
            res.body = hook->body;
        else
            res.set_content(hook->body, hook->contentType);
        record();
        return;
    }
    Reply reply;
    if (hook && hook->code) {
        reply = Reply{*hook->code, hook->msg_cn, hook->data};
    } else {
        std::lock_guard lock(mutex);
        reply = answer(in, entry);
    }
    entry.code = reply.code;
    record();
    res.set_content(reply.body(), jsonType);
}

// Called with the mutex held.
Reply Server::Impl::answer(const Incoming& in, LoggedRequest& entry) {
    const std::int64_t serverNow = now();
    entry.signatureValid = isSignatureValid(store, in.fields, serverNow);
    if (in.malformed || in.method.empty()) return Reply::error(code::badParams);
    const Method* method = methods.find(in.method);
    if (!method) return Reply::error(code::unknownMethod);
    if (method->access != Access::Unsigned) {
        auto key = in.fields.find("session_key");
        if (key == in.fields.end() || !store.secretFor(key->second, serverNow))
            return Reply::error(code::sessionKeyInvalid);
        if (!entry.signatureValid) return Reply::error(code::badSignature);
        // The timestamp lies within the window around the server's clock, so that an old request
        // sent again is refused; a new key brings the client's clock back in step with the server's.
        const auto timestamp = timestampOf(in.fields);
        const std::int64_t window = options.timestampWindow.count();
        if (!timestamp || *timestamp < serverNow - window || *timestamp > serverNow + window)
            return Reply::error(code::sessionKeyInvalid, "请求已过期");
        // Nor is a request that changes something answered twice while its timestamp would still
        // pass: its sender asks for a new key and signs it anew, as it does for a stale one.
        const std::string request =
            key->second + ":" + in.fields.at("timestamp") + ":" + in.fields.at("sign");
        if (changesState(in.method) && !store.isFirstSight(request, serverNow, *timestamp + window + 1))
            return Reply::error(code::sessionKeyInvalid, "请求已过期");
    }
    platform::Json params = platform::Json::object();
    if (auto text = in.fields.find("params"); text != in.fields.end()) {
        auto parsed = platform::parseJson(text->second);
        if (!parsed || !parsed->is_object()) return Reply::error(code::badParams);
        params = std::move(*parsed);
    }
    Call call{store, params, serverNow, {}, {}};
    call.host = "127.0.0.1:" + std::to_string(port.load());
    call.objects = &objects;
    if (method->access == Access::SignedIn) {
        auto token = params.find("accessToken");
        auto tokenText = token == params.end() ? std::nullopt : platform::jsonText(*token);
        auto uid = tokenText ? store.uidForToken(*tokenText, serverNow) : std::nullopt;
        if (!uid) return Reply::error(code::notSignedIn);
        call.uid = *uid;
        call.accessToken = *tokenText;
    }
    try {
        return method->handle(call);
    } catch (const platform::Json::exception&) {
        // A parameter of the wrong type.
        return Reply::error(code::badParams);
    }
}

void Server::Impl::upload(const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& content) {
    auto fail = [&](int status, const std::string& message) {
        res.status = status;
        res.set_content(errorBody(message), jsonType);
    };
    // The whole body is read whatever it holds, so that the connection can carry the next request.
    UploadForm form;
    const bool multipart = req.is_multipart_form_data();
    const bool read = multipart ? form.read(content, objects, options.uploadLimit)
                                : content([](const char*, std::size_t) { return true; });
    if (!read) {
        if (res.status < 400) res.status = 400; // the library says 413 when the body is too large
        return;
    }

    std::lock_guard lock(mutex);
    if (failingUploads > 0) {
        --failingUploads;
        return fail(500, "store unavailable");
    }
    if (!multipart) return fail(400, "expected multipart/form-data");
    if (form.fieldTooLong) return fail(400, "form field too long");
    auto token = form.fields.find("token");
    if (token == form.fields.end() || !store.isUploadToken(token->second, now()))
        return fail(401, "bad token");
    if (form.fileLost) return fail(500, "cannot write the upload");
    if (!form.file) return fail(400, "missing file");
    if (form.tooLarge) return fail(413, "file too large");
    auto key = form.fields.find("key");
    const std::string name = key == form.fields.end() ? std::string() : key->second;
    auto hash = objects.keep(*form.file, name);
    if (!hash) return fail(500, "cannot write the upload");
    res.set_content(platform::writeJson({{"hash", *hash}, {"key", name.empty() ? *hash : name}}), jsonType);
}

void Server::Impl::storedObject(const httplib::Request& req, httplib::Response& res) {
    auto file = objects.find(req.matches[1].str());
    if (file)
        serveFile(*file, res);
    else
        res.status = 404;
}

void Server::Impl::picture(const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1].str();
    if (isPlainFileName(name))
        serveFile(std::filesystem::path(options.dataDir) / "pictures" / name, res);
    else
        res.status = 404;
}

Server::Server(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    impl_->addRoutes();
}

Server::~Server() {
    stop();
}

void Server::start() {
    if (impl_->port != 0) return;
    const int wanted = impl_->options.port;
    const int bound = impl_->connections.listen(wanted);
    if (bound <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(wanted));
    impl_->port = bound;
    impl_->connections.start();
}

void Server::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->http.stopAnswering();
    impl_->connections.stop();
}

int Server::port() const {
    return impl_->port;
}

std::string Server::baseHost() const {
    return "127.0.0.1:" + std::to_string(impl_->port);
}

void Server::setClockOffset(std::chrono::seconds offset) {
    impl_->clockOffset = offset.count();
}

std::int64_t Server::now() const {
    return impl_->now();
}

void Server::hookNext(const std::string& method, Hook hook) {
    std::lock_guard lock(impl_->mutex);
    hook.releasesBefore = impl_->releases;
    impl_->hooks[method].push_back(std::move(hook));
}

void Server::releaseHeld() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->releases;
    }
    impl_->wake.notify_all();
}

std::size_t Server::answersHeld() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->waitingHeld;
}

void Server::failNextUploads(int n) {
    std::lock_guard lock(impl_->mutex);
    impl_->failingUploads = n;
}

std::vector<LoggedRequest> Server::requestLog() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->log.begin(), impl_->log.end()};
}

std::size_t Server::issuedKeys() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->store.issuedKeyCount();
}

std::string Server::lastUpload() const {
    auto file = impl_->objects.lastUploadFile();
    return file ? readFile(*file).value_or("") : std::string();
}

std::size_t Server::heldKeys() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->store.heldKeyCount();
}

std::size_t Server::heldUploadTokens() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->store.heldUploadTokenCount();
}

void Server::expireSessionKeys() {
    std::lock_guard lock(impl_->mutex);
    impl_->store.forgetKeys();
}

void Server::revokeTokens() {
    std::lock_guard lock(impl_->mutex);
    impl_->store.revokeAllTokens();
}

} // namespace devserver
