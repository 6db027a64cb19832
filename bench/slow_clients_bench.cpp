// Normal requests while slow clients hold connections: they are answered within 100 ms, as with
// no such clients.
//  - BM_RequestWhileClientsDrip: 200 clients drip their request heads, a header line a second each.
//  - BM_RequestWhileClientsReturn: 600, 1,000 and 5,000 slow clients (the last more than the
//    server keeps connections), each connecting again at once whenever the server lets it go.
//    "failed" counts the normal requests that got no answer, "worst_ms" is the slowest that did.
#include "tests/devserver/client.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string partialHead = "GET /app.do?method=account.authority.getkey HTTP/1.1\r\n";

int connectTo(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::send(fd, partialHead.data(), partialHead.size(), MSG_NOSIGNAL) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Each client sends a request line, then a header line a second, and never the end of its head;
// when the server closes its connection (or answers it), it connects again at once. All from one
// thread, for at most ten minutes.
class ReturningSlowClients {
  public:
    ReturningSlowClients(int port, int count) : port_(port), fds_(static_cast<std::size_t>(count), -1) {
        for (int& fd : fds_)
            fd = connectTo(port_);
        thread_ = std::thread([this] { run(); });
    }
    ~ReturningSlowClients() {
        done_ = true;
        thread_.join();
        for (int fd : fds_)
            if (fd >= 0) ::close(fd);
    }
    long returns() const { return returns_; }

  private:
    void run() {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::minutes(10);
        auto nextLine = Clock::now() + std::chrono::seconds(1);
        std::vector<pollfd> polled(fds_.size());
        char buffer[4096];
        for (int line = 0; !done_ && Clock::now() < end;) {
            for (std::size_t i = 0; i < fds_.size(); ++i)
                polled[i] = {fds_[i], POLLIN, 0};
            ::poll(polled.data(), polled.size(), 20);
            for (std::size_t i = 0; i < fds_.size() && !done_; ++i) {
                if (fds_[i] >= 0 && !(polled[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                if (fds_[i] >= 0) {
                    const ssize_t n = ::recv(fds_[i], buffer, sizeof buffer, MSG_DONTWAIT);
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
                    ::close(fds_[i]); // let go, or answered: either way the client starts over
                }
                fds_[i] = connectTo(port_);
                ++returns_;
            }
            if (Clock::now() >= nextLine) {
                const std::string text = "X-Slow-" + std::to_string(line++) + ": 1\r\n";
                for (int fd : fds_)
                    if (fd >= 0) ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                nextLine += std::chrono::seconds(1);
            }
        }
    }

    int port_;
    std::vector<int> fds_;
    std::atomic<bool> done_{false};
    std::atomic<long> returns_{0};
    std::thread thread_;
};

// Room for the clients' descriptors and the server's ends of them.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

static void BM_RequestWhileClientsDrip(benchmark::State& state) {
    auto dev = support::DevServer::start();
    std::vector<int> drippers;
    for (int i = 0; i < state.range(0); ++i)
        drippers.push_back(connectTo(dev->server().port()));
    std::atomic<bool> done{false};
    std::thread drip([&] {
        for (int line = 0; !done && line < 600; ++line) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (line % 10) continue;
            const std::string text = "X-Drip-" + std::to_string(line) + ": 1\r\n";
            for (int fd : drippers)
                ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        }
    });
    devserver_test::Client client{*dev};
    client.http.set_read_timeout(std::chrono::seconds(30));
    for (auto _ : state) {
        auto reply = client.get(devserver_test::Client::unsignedCall("account.authority.getkey"));
        if (devserver_test::codeOf(reply) != 0) state.SkipWithError("a request was not answered");
    }
    done = true;
    drip.join();
    for (int fd : drippers)
        if (fd >= 0) ::close(fd);
}
BENCHMARK(BM_RequestWhileClientsDrip)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(50);

static void BM_RequestWhileClientsReturn(benchmark::State& state) {
    raiseDescriptorLimit();
    auto dev = support::DevServer::start(); // the usual connection table, silence and deadlines
    ReturningSlowClients slow(dev->server().port(), static_cast<int>(state.range(0)));
    std::this_thread::sleep_for(std::chrono::seconds(2)); // until they crowd the server
    devserver_test::Client client{*dev};
    client.http.set_connection_timeout(std::chrono::seconds(5));
    client.http.set_read_timeout(std::chrono::seconds(5));
    int failed = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto reply = client.get(devserver_test::Client::unsignedCall("account.authority.getkey"));
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (devserver_test::codeOf(reply) != 0)
            ++failed;
        else
            worst = std::max(worst, took.count());
    }
    state.counters["failed"] = failed;
    state.counters["worst_ms"] = worst;
    state.counters["returns"] = static_cast<double>(slow.returns());
}
BENCHMARK(BM_RequestWhileClientsReturn)
    ->Arg(0)
    ->Arg(600)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(77)
    ->UseRealTime();

BENCHMARK_MAIN();
