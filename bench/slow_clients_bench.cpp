// A normal request while 200 clients drip their request heads, a header line a second each: it is
// answered within 100 ms, as with no such clients.
#include "tests/devserver/client.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

static void BM_RequestWhileClientsDrip(benchmark::State& state) {
    auto dev = support::DevServer::start();
    std::vector<int> drippers;
    for (int i = 0; i < state.range(0); ++i) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(dev->server().port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const std::string head = "GET /app.do?method=account.authority.getkey HTTP/1.1\r\n";
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        drippers.push_back(fd);
    }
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
        ::close(fd);
}
BENCHMARK(BM_RequestWhileClientsDrip)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_MAIN();
