#include "devserver/Connections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
        port = ntohs(in.sin6_port);
    }
    ip = text;
}

// The part of an answer its client has not taken yet, kept in an unnamed temporary file until the
// loop has sent it. The bytes it holds count against the server's pending total while it lives.
class PendingAnswer {
  public:
    PendingAnswer(int fd, std::atomic<std::size_t>& total) : fd_(fd), total_(total) {}
    ~PendingAnswer() {
        ::close(fd_);
        total_ -= size_;
    }
    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;

    // An empty file in the temporary folder that goes away with its last descriptor; null when none
    // can be made.
    static std::unique_ptr<PendingAnswer> make(std::atomic<std::size_t>& total) {
        std::error_code ec;
        auto dir = std::filesystem::temp_directory_path(ec);
        if (ec) dir = "/tmp";
        int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) {
            // A file system without unnamed files: a named one, unlinked at once.
            std::string name = (dir / "answer-XXXXXX").string();
            fd = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd >= 0) ::unlink(name.c_str());
        }
        return fd < 0 ? nullptr : std::make_unique<PendingAnswer>(fd, total);
    }

    // Adds bytes at the end; false when the pending total would pass `limit` or the file cannot
    // take them.
    bool append(const char* bytes, std::size_t size, std::size_t limit) {
        if (total_.fetch_add(size) + size > limit) {
            total_ -= size;
            return false;
        }
        size_ += size;
        for (std::size_t written = 0; written < size;) {
            const ssize_t n =
                ::pwrite(fd_, bytes + written, size - written, static_cast<off_t>(size_ - size + written));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            written += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Sends what the socket takes without waiting. False when the connection failed; `progressed`
    // says whether any byte went.
    bool send(int socket, bool& progressed) {
        progressed = false;
        while (sent_ < static_cast<off_t>(size_)) {
            const ssize_t n = ::sendfile(socket, fd_, &sent_, size_ - static_cast<std::size_t>(sent_));
            if (n > 0) {
                progressed = true;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return true;
            } else {
                return false;
            }
        }
        return true;
    }
    bool done() const { return sent_ == static_cast<off_t>(size_); }
    std::size_t size() const { return size_; }

  private:
    int fd_;
    std::atomic<std::size_t>& total_;
    std::size_t size_ = 0;
    off_t sent_ = 0;
};

// One client connection and what it has sent that is not answered yet.
struct Connection {
    int fd = -1;
    std::string in;
    std::size_t headSize = 0;    // once the head is in
    std::size_t requestSize = 0; // head and body, once the head is in
    bool streamed = false;       // the worker reads the body from the socket
    Clock::time_point since;     // when the request being read (or awaited) began
    Clock::time_point deadline;  // for the request being read
    Clock::time_point heard;     // last bytes received
    bool lingering = false;      // answered with an error: its rest is read and dropped until it closes
    std::unique_ptr<PendingAnswer> pending; // the rest of the answer the client has not taken yet
    bool closeWhenSent = false;             // the answer was the connection's last
    std::string localIp, remoteIp;
    int localPort = 0, remotePort = 0;
};

// The request a worker answers: read from the bytes the loop received, written to the socket.
// What the socket cannot take at once goes to the connection's pending answer, so the worker
// never waits for the client to read.
class RequestStream : public httplib::Stream {
  public:
    RequestStream(Connection& c, std::chrono::milliseconds readTimeout, std::atomic<std::size_t>& pending,
                  std::size_t maxPending)
        : c_(c), timeout_(readTimeout), pending_(pending), maxPending_(maxPending) {}

    bool is_readable() const override { return read_ < c_.requestSize; }
    bool is_writable() const override { return !failed_; }
    // What the loop received, then (for a streamed body) the rest from the socket until the deadline.
    ssize_t read(char* ptr, std::size_t size) override {
        size = std::min(size, c_.requestSize - read_);
        if (read_ < c_.in.size()) {
            const std::size_t n = std::min(size, c_.in.size() - read_);
            std::copy_n(c_.in.data() + read_, n, ptr);
            read_ += n;
            return static_cast<ssize_t>(n);
        }
        if (size == 0) return 0;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(c_.deadline - Clock::now());
            pollfd p{c_.fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(std::min(left, timeout_).count())) <= 0)
                return -1; // past the deadline, or silent too long
            const ssize_t n = ::recv(c_.fd, ptr, size, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) return -1;
            read_ += static_cast<std::size_t>(n);
            return n;
        }
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        if (failed_) return -1;
        std::size_t sent = 0;
        while (sent < size && !c_.pending) {
            const ssize_t n = ::send(c_.fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                c_.pending = PendingAnswer::make(pending_);
                if (!c_.pending) return fail();
            } else {
                return fail();
            }
        }
        // Once part of the answer waits, the rest waits behind it, in order.
        if (sent < size && !c_.pending->append(ptr + sent, size - sent, maxPending_)) return fail();
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = c_.remoteIp;
        port = c_.remotePort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = c_.localIp;
        port = c_.localPort;
    }
    int socket() const override { return c_.fd; }

    bool readWhole() const { return read_ == c_.requestSize; }
    // The answer could not be written whole: the connection can carry nothing more.
    bool failed() const { return failed_; }

  private:
    ssize_t fail() {
        failed_ = true;
        c_.pending.reset();
        return -1;
    }

    Connection& c_;
    std::chrono::milliseconds timeout_;
    std::atomic<std::size_t>& pending_;
    std::size_t maxPending_;
    std::size_t read_ = 0;
    bool failed_ = false;
};

// A short answer from the loop itself; the connection closes after it.
std::string errorAnswer(int status, const char* reason) {
    const std::string body = std::string(R"({"error":")") + reason + "\"}";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json;charset=UTF-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The threads that answer requests. One starts when a request is handed over while every worker
// is busy, up to the limit, and stays until the server stops: a server that answers a client at a
// time runs a thread or two, not the limit's worth (each a stack and the sanitizers' records of
// it, paid again at every start of a server).
class Workers {
  public:
    explicit Workers(std::size_t limit) : m_limit(std::max<std::size_t>(1, limit)) {}
    ~Workers() { shutdown(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void enqueue(std::function<void()> job) {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (m_jobs.size() > m_idle && m_threads.size() < m_limit)
            m_threads.emplace_back([this] { run(); });
        else
            m_wake.notify_one();
    }
    // Runs what was handed over, then ends every worker.
    void shutdown() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    // What a worker thread is called (a thread's name holds 15 bytes).
    static constexpr const char* kThreadName = "devserver-work";

  private:
    void run() {
        pthread_setname_np(pthread_self(), kThreadName);
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            --m_idle;
            if (m_jobs.empty()) return;
            auto job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const std::size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0;
    bool m_stopping = false;
};

} // namespace

struct Connections::Loop {
    Limits limits;
    BodyLimit bodyLimit;
    Answer answer;
    int listener = -1;
    int epoll = -1;
    int wakeup = -1; // eventfd: a worker gave a connection back, or stop
    std::thread thread;
    std::unique_ptr<Workers> workers;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> pendingBytes{0}; // in the connections' pending answers

    // Owned by the loop thread.
    std::map<int, std::unique_ptr<Connection>> waiting; // reading a request, or lingering
    std::size_t answering = 0;                          // connections at a worker
    std::size_t streaming = 0;                          // of them, those whose worker reads the body

    std::mutex mutex; // guards what follows
    std::vector<std::unique_ptr<Connection>> returned;
    std::set<int> busy; // connections at a worker, shut down on stop

    ~Loop() {
        for (int fd : {listener, epoll, wakeup})
            if (fd >= 0) ::close(fd);
    }

    void run();
    void accept();
    bool makeRoom();
    void receive(Connection& c);
    void progress(std::unique_ptr<Connection>& c);
    void refuse(Connection& c, int status, const char* reason);
    void close(int fd);
    void takeBack();
    bool sendPending(Connection& c);
    void sweep();
    void work(std::unique_ptr<Connection> c);
    // The loop hears of a connection when it can read, or while an answer waits, when it can write.
    void watch(const Connection& c, int op = EPOLL_CTL_ADD) {
        epoll_event event{};
        event.events = c.pending ? EPOLLOUT : EPOLLIN;
        event.data.fd = c.fd;
        epoll_ctl(epoll, op, c.fd, &event);
    }
    void expect(Connection& c) {
        c.headSize = c.requestSize = 0;
        c.since = c.heard = Clock::now();
        c.deadline = c.since + limits.headDeadline;
    }
};

Connections::Connections(Limits limits, BodyLimit bodyLimit, Answer answer)
    : loop_(std::make_unique<Loop>()) {
    loop_->limits = limits;
    loop_->bodyLimit = std::move(bodyLimit);
    loop_->answer = std::move(answer);
}

Connections::~Connections() {
    stop();
}

int Connections::listen(int port) {
    auto& l = *loop_;
    l.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (l.listener < 0) return -1;
    int yes = 1;
    setsockopt(l.listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(l.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(l.listener, SOMAXCONN) != 0 ||
        getsockname(l.listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    return ntohs(address.sin_port);
}

void Connections::start() {
    auto& l = *loop_;
    if (l.thread.joinable() || l.listener < 0) return;
    l.epoll = epoll_create1(EPOLL_CLOEXEC);
    l.wakeup = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    for (int fd : {l.listener, l.wakeup}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        epoll_ctl(l.epoll, EPOLL_CTL_ADD, fd, &event);
    }
    l.workers = std::make_unique<Workers>(l.limits.workers);
    l.thread = std::thread([&l] { l.run(); });
}

void Connections::stop() {
    auto& l = *loop_;
    if (!l.thread.joinable()) return;
    l.stopping = true;
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(l.wakeup, &one, sizeof one);
    l.thread.join();
    {
        // Answers on their way fail at once.
        std::lock_guard lock(l.mutex);
        for (int fd : l.busy)
            ::shutdown(fd, SHUT_RDWR);
    }
    l.workers->shutdown();
    for (auto& c : l.returned)
        ::close(c->fd);
    l.returned.clear();
}

void Connections::Loop::run() {
    epoll_event events[64];
    auto lastSweep = Clock::now();
    while (!stopping) {
        const int n = epoll_wait(epoll, events, 64, 50);
        for (int i = 0; i < n && !stopping; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listener) {
                accept();
            } else if (fd == wakeup) {
                std::uint64_t count = 0;
                [[maybe_unused]] auto read = ::read(wakeup, &count, sizeof count);
                takeBack();
            } else if (auto it = waiting.find(fd); it != waiting.end() && it->second->pending) {
                if (sendPending(*it->second))
                    progress(it->second);
                else if (it->second->fd < 0)
                    waiting.erase(it);
            } else if (it != waiting.end()) {
                receive(*it->second);
                if (it->second->fd < 0)
                    waiting.erase(it);
                else if (!it->second->lingering)
                    progress(it->second);
            }
        }
        if (Clock::now() - lastSweep >= std::chrono::milliseconds(50)) {
            sweep();
            lastSweep = Clock::now();
        }
    }
    for (auto& [fd, c] : waiting)
        ::close(fd);
    waiting.clear();
}

// Takes the connections that are queued, a bounded number at a time: clients that connect again
// as fast as they are let go must not keep the loop from reading what the others have sent.
void Connections::Loop::accept() {
    for (int taken = 0; taken < 64; ++taken) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        const int fd =
            accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (waiting.size() + answering >= limits.maxConnections && !makeRoom()) {
            ::close(fd);
            continue;
        }
        int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        addressOf(peer, c->remoteIp, c->remotePort);
        sockaddr_storage local{};
        size = sizeof local;
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
        addressOf(local, c->localIp, c->localPort);
        expect(*c);
        watch(*c);
        waiting.emplace(fd, std::move(c));
    }
}

// With every connection taken, a new client still gets in: the one that has waited longest for
// its request goes (one already refused first, then one whose head is still coming or that sits
// idle between requests, then one whose body is still coming). A client that never finishes its
// request so loses its place to those that do, however many such clients come back, while a
// normal request, read as soon as it arrives, is long answered before its turn to go could come.
// False when all are at a worker.
bool Connections::Loop::makeRoom() {
    auto rank = [](const Connection& c) { return c.lingering ? 0 : c.requestSize == 0 ? 1 : 2; };
    auto chosen = waiting.end();
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if (chosen == waiting.end() || rank(*it->second) < rank(*chosen->second) ||
            (rank(*it->second) == rank(*chosen->second) && it->second->since < chosen->second->since))
            chosen = it;
    }
    if (chosen == waiting.end()) return false;
    Connection& c = *chosen->second;
    if (!c.lingering) {
        // Read what is pending so that the close does not reset the answer away. A client whose
        // request has begun, though the loop had not read it yet, is told why it goes; one idle
        // between requests is closed as an idle connection is.
        bool begun = !c.in.empty();
        char buffer[4096];
        for (int i = 0; i < 16 && ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0; ++i)
            begun = true;
        if (begun) {
            const std::string text = errorAnswer(503, "service unavailable");
            [[maybe_unused]] auto sent = ::send(c.fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }
    close(c.fd);
    waiting.erase(chosen);
    return true;
}

// Reads what the socket holds, up to the end of the request being read.
void Connections::Loop::receive(Connection& c) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.heard = Clock::now();
            if (c.lingering) continue;
            c.in.append(buffer, static_cast<std::size_t>(n));
            if (c.requestSize ? c.in.size() >= c.requestSize : c.in.size() > limits.maxHeadBytes) return;
            if (!c.requestSize && c.in.find("\r\n\r\n") != std::string::npos) return;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            close(c.fd);
            c.fd = -1;
            return;
        }
    }
}

// Reads the head once it is in, and hands the request to a worker once its body is in too.
void Connections::Loop::progress(std::unique_ptr<Connection>& c) {
    if (!c->requestSize) {
        const auto end = c->in.find("\r\n\r\n");
        if (end == std::string::npos || end + 4 > limits.maxHeadBytes) {
            if (c->in.size() > limits.maxHeadBytes) refuse(*c, 431, "request header fields too large");
            return;
        }
        c->headSize = end + 4;
        std::string_view head(c->in.data(), c->headSize);
        const auto lineEnd = head.find("\r\n");
        const std::string_view requestLine = head.substr(0, lineEnd);
        const auto space = requestLine.find(' ');
        const std::string_view method = requestLine.substr(0, space);
        std::string_view target =
            space == std::string_view::npos ? std::string_view() : requestLine.substr(space + 1);
        target = target.substr(0, target.find(' '));
        const std::string_view path = target.substr(0, target.find('?'));

        std::optional<std::size_t> length;
        bool badLength = false, chunked = false;
        std::size_t expectAt = std::string::npos, expectSize = 0;
        for (std::size_t at = lineEnd + 2; at < c->headSize - 2;) {
            const auto next = head.find("\r\n", at);
            const std::string_view line = head.substr(at, next - at);
            const auto colon = line.find(':');
            const std::string_view name = line.substr(0, colon);
            const std::string_view value =
                colon == std::string_view::npos ? std::string_view() : trimmed(line.substr(colon + 1));
            if (equalsNoCase(name, "Content-Length")) {
                std::size_t n = 0;
                auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
                badLength = badLength || error != std::errc() || end != value.data() + value.size() ||
                            (length && *length != n);
                length = n;
            } else if (equalsNoCase(name, "Transfer-Encoding")) {
                chunked = true;
            } else if (equalsNoCase(name, "Expect") && equalsNoCase(value, "100-continue")) {
                expectAt = at;
                expectSize = next + 2 - at;
            }
            at = next + 2;
        }
        if (badLength) return refuse(*c, 400, "bad request");
        // Bodies come with their length, so that the loop knows where they end.
        if (chunked) return refuse(*c, 411, "length required");
        const std::size_t size = length.value_or(0);
        if (size > bodyLimit(method, path)) return refuse(*c, 413, "payload too large");
        c->streamed = size > limits.maxBufferedBody;
        if (c->streamed && streaming >= limits.maxStreamed) return refuse(*c, 503, "service unavailable");
        if (expectAt != std::string::npos) {
            // The client waits for this before it sends the body; the worker sees no Expect.
            if (size > 0) {
                const std::string_view goOn = "HTTP/1.1 100 Continue\r\n\r\n";
                [[maybe_unused]] auto sent =
                    ::send(c->fd, goOn.data(), goOn.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            c->in.erase(expectAt, expectSize);
            c->headSize -= expectSize;
        }
        c->requestSize = c->headSize + size;
        c->deadline = Clock::now() + limits.headDeadline +
                      std::chrono::milliseconds(size * 1000 / std::max<std::size_t>(1, limits.minBodyRate));
    }
    if (c->in.size() < c->requestSize && !c->streamed) return;
    streaming += c->streamed ? 1 : 0;

    epoll_ctl(epoll, EPOLL_CTL_DEL, c->fd, nullptr);
    {
        std::lock_guard lock(mutex);
        busy.insert(c->fd);
    }
    ++answering;
    auto request = std::move(c);
    waiting.erase(request->fd);
    auto shared = std::make_shared<std::unique_ptr<Connection>>(std::move(request));
    workers->enqueue([this, shared] { work(std::move(*shared)); });
}

// Answers with an error, then reads and drops whatever else comes until the client closes or
// goes quiet, so that it reads the answer rather than a reset.
void Connections::Loop::refuse(Connection& c, int status, const char* reason) {
    const std::string text = errorAnswer(status, reason);
    [[maybe_unused]] auto sent = ::send(c.fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(c.fd, SHUT_WR);
    c.lingering = true;
    c.in.clear();
    c.in.shrink_to_fit();
    c.deadline = Clock::now() + std::chrono::seconds(2);
}

void Connections::Loop::close(int fd) {
    ::close(fd);
}

void Connections::Loop::work(std::unique_ptr<Connection> c) {
    RequestStream stream(*c, limits.silence, pendingBytes, limits.maxPendingBytes);
    bool connectionClosed = false;
    const bool answered = answer(stream, stopping, connectionClosed);
    const bool again = answered && !connectionClosed && stream.readWhole() && !stopping;
    {
        std::lock_guard lock(mutex);
        busy.erase(c->fd);
        // An answer whose rest waits for its client is sent on by the loop, and the connection
        // closed after it when it was the last.
        c->closeWhenSent = !again;
        if (stream.failed() || stopping || (!again && !c->pending)) {
            ::close(c->fd);
            c->fd = -1;
            c->pending.reset();
        }
        returned.push_back(std::move(c));
    }
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeup, &one, sizeof one);
}

// Connections the workers have answered wait for their next request.
void Connections::Loop::takeBack() {
    std::vector<std::unique_ptr<Connection>> back;
    {
        std::lock_guard lock(mutex);
        back.swap(returned);
    }
    for (auto& c : back) {
        --answering;
        streaming -= c->streamed ? 1 : 0;
        if (c->fd < 0) continue;
        c->in.erase(0, std::min(c->in.size(), c->requestSize));
        c->streamed = false;
        expect(*c);
        if (c->pending) {
            // The client has this long to take the rest, and must take some of it within the
            // silence allowed.
            c->deadline = c->since + limits.headDeadline +
                          std::chrono::milliseconds(c->pending->size() * 1000 /
                                                    std::max<std::size_t>(1, limits.minBodyRate));
        }
        watch(*c);
        const int fd = c->fd;
        auto& kept = waiting[fd] = std::move(c);
        // A request may have come along with the last.
        if (!kept->pending || sendPending(*kept))
            progress(kept);
        else if (kept->fd < 0)
            waiting.erase(fd);
    }
}

// Sends what the client takes of its waiting answer. True once it has all of it and the connection
// waits for its next request; false while some waits, or when the connection was closed (its fd
// then -1), at a failure or because the answer was its last.
bool Connections::Loop::sendPending(Connection& c) {
    bool progressed = false;
    const bool sent = c.pending->send(c.fd, progressed);
    if (progressed) c.heard = Clock::now();
    if (sent && !c.pending->done()) return false;
    c.pending.reset();
    if (!sent || c.closeWhenSent) {
        close(c.fd);
        c.fd = -1;
        return false;
    }
    expect(c);
    watch(c, EPOLL_CTL_MOD);
    return true;
}

// Closes the connections past their deadline or silent for too long.
void Connections::Loop::sweep() {
    const auto now = Clock::now();
    for (auto it = waiting.begin(); it != waiting.end();) {
        Connection& c = *it->second;
        if (now < c.deadline && now - c.heard < limits.silence) {
            ++it;
            continue;
        }
        if (!c.lingering && !c.pending && !c.in.empty()) {
            refuse(c, 408, "request timeout");
            ++it;
            continue;
        }
        close(c.fd);
        it = waiting.erase(it);
    }
}

} // namespace devserver
