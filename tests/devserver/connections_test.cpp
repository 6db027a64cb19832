// How the server shares itself among connections: slow clients hold only their own connection,
// and a client that stops sending is let go.
#include "tests/devserver/client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using devserver_test::Client;
using devserver_test::codeOf;

namespace {

// A client on a plain socket that sends its request in pieces when the test says so.
class RawClient {
  public:
    explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& text) {
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // The server has closed the connection (or written to it) within the time given.
    bool hearsFromServerWithin(std::chrono::milliseconds wait) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
    }
    // Everything the server sends until it closes the connection or goes quiet for `wait`.
    std::string answer(std::chrono::milliseconds wait) {
        std::string text;
        char buffer[4096];
        while (hearsFromServerWithin(wait)) {
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.find("\r\n\r\n") != std::string::npos && text.find("\"code\"") != std::string::npos)
                break;
        }
        return text;
    }
    // The server closed the connection (whatever it said before).
    bool closedByServer(std::chrono::milliseconds wait) {
        char buffer[4096];
        while (hearsFromServerWithin(wait))
            if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
        return false;
    }

  private:
    int fd_;
    bool connected_ = false;
};

const std::string requestHead = "GET /app.do?method=account.authority.getkey HTTP/1.1\r\n";
const std::string requestRest = "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";

TEST(SlowClients, EightSlowClientsDoNotHoldUpAnotherRequest) {
    devserver::Options options; // the usual workers
    options.readTimeout = 300s; // the slow clients stay until the test lets them finish
    auto dev = support::DevServer::start(options);

    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawClient>(dev->server().port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send(requestHead)); // and the rest of the head never comes (yet)
    }

    // A generous bound only so that a stalled server fails the test instead of hanging it.
    Client client{*dev};
    client.http.set_read_timeout(60s);
    auto reply = client.get(Client::unsignedCall("account.authority.getkey"));
    EXPECT_EQ(codeOf(reply), 0) << "the request was not answered while the slow clients were connected";

    // Answered before any slow client was let go: each still waits for its answer, and gets it.
    for (auto& c : slow)
        EXPECT_FALSE(c->hearsFromServerWithin(0ms)) << "a slow client was answered or dropped first";
    for (auto& c : slow) {
        ASSERT_TRUE(c->send(requestRest));
        EXPECT_NE(c->answer(30s).find("\"code\":0"), std::string::npos);
    }
}

TEST(SlowClients, AClientThatStopsSendingIsLetGo) {
    devserver::Options options;
    options.readTimeout = 1s;
    auto dev = support::DevServer::start(options);
    RawClient silent(dev->server().port());
    ASSERT_TRUE(silent.connected());
    ASSERT_TRUE(silent.send(requestHead));
    EXPECT_TRUE(silent.closedByServer(30s)) << "the server kept a connection that sent nothing";
}

} // namespace
