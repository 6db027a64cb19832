// How the server shares itself among connections: slow clients hold only their own connection,
// and a client that stops sending is let go.
#include "tests/devserver/client.h"

#include "devserver/Hook.h"
#include "devserver/Options.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using devserver_test::Client;
using devserver_test::codeOf;

namespace {

// A client on a plain socket that sends its request in pieces when the test says so.
class RawClient {
  public:
    // `receiveBuffer` (bytes) keeps the client's window small, as a client that reads slowly has.
    explicit RawClient(int port, int receiveBuffer = 0) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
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
    // What the server sends next, within the time given.
    std::string received(std::chrono::milliseconds wait) {
        char buffer[4096];
        if (!hearsFromServerWithin(wait)) return {};
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }
    // Everything until the server closes the connection, read only now.
    std::string allUntilClosed(std::chrono::milliseconds wait) {
        std::string text;
        std::vector<char> buffer(1 << 16);
        while (hearsFromServerWithin(wait)) {
            const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            text.append(buffer.data(), static_cast<std::size_t>(n));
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

// Clients that each send a request line, then one more header line every `every` for as long
// as they live (at most two minutes), so that no silence ever lets them go.
class Drippers {
  public:
    Drippers(int port, int count, std::chrono::milliseconds every) {
        for (int i = 0; i < count; ++i) {
            clients_.push_back(std::make_unique<RawClient>(port));
            EXPECT_TRUE(clients_.back()->connected());
            EXPECT_TRUE(clients_.back()->send("GET /app.do?method=account.authority.getkey HTTP/1.1\r\n"));
        }
        thread_ = std::thread([this, every] {
            for (int line = 0; !done_ && line < 120'000 / every.count(); ++line) {
                std::this_thread::sleep_for(every);
                for (auto& c : clients_)
                    c->send("X-Drip-" + std::to_string(line) + ": 1\r\n");
            }
        });
    }
    ~Drippers() {
        done_ = true;
        thread_.join();
    }
    std::vector<std::unique_ptr<RawClient>>& clients() { return clients_; }

  private:
    std::vector<std::unique_ptr<RawClient>> clients_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

const std::string requestHead = "GET /app.do?method=account.authority.getkey HTTP/1.1\r\n";
const std::string requestRest = "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";

TEST(SlowClients, EightSlowClientsDoNotHoldUpAnotherRequest) {
    devserver::Options options; // the usual workers
    options.readTimeout = 300s; // the slow clients stay until the test lets them finish
    options.headDeadline = 300s;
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

TEST(SlowClients, TwoHundredDrippingClientsDoNotHoldUpAnotherRequest) {
    devserver::Options options;  // the usual workers and silence
    options.headDeadline = 300s; // the drippers stay for the whole test
    auto dev = support::DevServer::start(options);
    Drippers drippers(dev->server().port(), 200, 1000ms);

    Client client{*dev};
    client.http.set_read_timeout(30s); // only so that a stalled server fails the test instead of hanging it
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(codeOf(client.get(Client::unsignedCall("account.authority.getkey"))), 0)
            << "a request was not answered while 200 clients dripped their heads";
    for (auto& c : drippers.clients())
        EXPECT_FALSE(c->hearsFromServerWithin(0ms)) << "a dripping client was answered or dropped first";
}

TEST(SlowClients, AHeadThatTricklesPastItsDeadlineIsCut) {
    devserver::Options options; // the usual silence
    options.headDeadline = 1s;
    auto dev = support::DevServer::start(options);
    Drippers drippers(dev->server().port(), 1, 200ms);
    const std::string answer = drippers.clients()[0]->answer(30s);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 408 ")) << answer;
    EXPECT_TRUE(drippers.clients()[0]->closedByServer(30s));
}

// Clients that ask for a large stored object and do not read the answer: each answer's rest waits
// for its client without a worker, so more of them than there are workers hold back no one, and
// each gets its whole answer once it reads.
TEST(SlowReaders, ClientsThatDoNotReadTheirAnswerDoNotHoldUpAnotherRequest) {
    devserver::Options options; // the usual workers
    options.readTimeout = 300s; // the readers stay until the test reads
    options.headDeadline = 300s;
    auto dev = support::DevServer::start(options);
    const std::string name(40, 'a'); // a content hash the store serves its file under
    std::string object(4 << 20, '\0');
    for (std::size_t i = 0; i < object.size(); ++i)
        object[i] = static_cast<char>(i * 7919 % 251);
    std::filesystem::create_directories(dev->options().uploadDir);
    std::ofstream(std::filesystem::path(dev->options().uploadDir) / name, std::ios::binary) << object;

    std::vector<std::unique_ptr<RawClient>> readers;
    for (int i = 0; i < 40; ++i) {
        readers.push_back(std::make_unique<RawClient>(dev->server().port(), 4096));
        ASSERT_TRUE(readers.back()->connected());
        ASSERT_TRUE(readers.back()->send("GET /store/" + name + " HTTP/1.1\r\n" + requestRest));
    }

    Client client{*dev};
    client.http.set_read_timeout(30s); // only so that a stalled server fails the test instead of hanging it
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(codeOf(client.get(Client::unsignedCall("account.authority.getkey"))), 0)
            << "a request was not answered while 40 clients read nothing of theirs";

    for (auto& reader : {readers.front().get(), readers.back().get()}) {
        const std::string answer = reader->allUntilClosed(30s);
        const auto bodyAt = answer.find("\r\n\r\n");
        ASSERT_NE(bodyAt, std::string::npos);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer.substr(0, bodyAt);
        EXPECT_TRUE(answer.compare(bodyAt + 4, std::string::npos, object) == 0)
            << "the answer came cut or changed";
    }
}

// With every connection taken by clients that never finish their heads, a normal request still
// gets in: the client that has waited longest is told 503 and let go, the others keep their place.
TEST(Crowding, ANewClientTakesThePlaceOfTheLongestWaitingHead) {
    devserver::Options options;
    options.maxConnections = 8;
    options.readTimeout = 300s; // nothing else lets the slow clients go
    options.headDeadline = 300s;
    auto dev = support::DevServer::start(options);
    std::vector<std::unique_ptr<RawClient>> slow;
    for (std::size_t i = 0; i < options.maxConnections; ++i) {
        slow.push_back(std::make_unique<RawClient>(dev->server().port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send(requestHead));
    }

    // Queued behind them, it is taken once they all are: the table is full when it comes.
    Client client{*dev};
    client.http.set_read_timeout(30s); // only so that a stalled server fails the test instead of hanging it
    EXPECT_EQ(codeOf(client.get(Client::unsignedCall("account.authority.getkey"))), 0)
        << "a request was locked out by clients that never finish";

    const std::string answer = slow[0]->answer(30s);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 503 ")) << answer;
    EXPECT_TRUE(slow[0]->closedByServer(30s));
    for (std::size_t i = 1; i < slow.size(); ++i) {
        EXPECT_FALSE(slow[i]->hearsFromServerWithin(0ms)) << "client " << i << " lost its place";
        ASSERT_TRUE(slow[i]->send(requestRest));
        EXPECT_NE(slow[i]->answer(30s).find("\"code\":0"), std::string::npos) << "client " << i;
    }
}

// A connection whose request is being answered keeps its place: with all of them at a worker, a new
// client is turned away, and the answers still go out.
TEST(Crowding, NoConnectionThatIsBeingAnsweredMakesRoom) {
    devserver::Options options;
    options.maxConnections = 2;
    auto dev = support::DevServer::start(options);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 2; ++i) {
        dev->server().hookNext("account.authority.getkey", devserver::Hook::heldBack());
        held.push_back(std::make_unique<RawClient>(dev->server().port()));
        ASSERT_TRUE(held.back()->send(requestHead + requestRest));
    }
    for (int tries = 0; dev->server().answersHeld() < 2; ++tries) {
        ASSERT_LT(tries, 3000) << "the two requests never reached their worker";
        std::this_thread::sleep_for(10ms);
    }
    RawClient late(dev->server().port());
    ASSERT_TRUE(late.connected()); // by the system, before the server looks at it
    late.send(requestHead + requestRest);
    EXPECT_EQ(late.answer(30s), "") << "no answer";
    EXPECT_TRUE(late.closedByServer(30s));
    dev->server().releaseHeld();
    for (auto& c : held)
        EXPECT_NE(c->answer(30s).find("\"code\":0"), std::string::npos);
}

TEST(Bodies, ARequestIsRefusedABodyItCannotTake) {
    auto dev = support::DevServer::start();
    const std::string big(100 * 1024, 'x');
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"a GET with a body",
         "GET /app.do?method=account.authority.getkey HTTP/1.1\r\nContent-Length: 100\r\n\r\n" +
             big.substr(0, 100),
         413},
        {"a picture request with a body",
         "GET /pictures/a.png HTTP/1.1\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big,
         413},
        // Refused by its length, before its body is read: only the start of it is sent.
        {"a service call longer than the form limit",
         "POST /app.do?method=account.authority.getkey HTTP/1.1\r\nContent-Type: "
         "text/plain\r\nContent-Length: " +
             std::to_string(devserver::kServiceCallFormLimit + 1) + "\r\n\r\n" + big,
         413},
        {"a body without its length",
         "POST /app.do?method=account.authority.getkey HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
         "3\r\na=b\r\n0\r\n\r\n",
         411},
        {"two lengths", "POST /app.do HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
        {"a huge head", "GET /app.do HTTP/1.1\r\nX-Big: " + big.substr(0, 20000) + "\r\n\r\n", 431},
    };
    for (const auto& c : cases) {
        RawClient client(dev->server().port());
        ASSERT_TRUE(client.connected());
        client.send(c.request);
        const std::string answer = client.answer(30s);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + std::to_string(c.status) + " "))
            << c.what << ": " << answer;
        EXPECT_NE(answer.find(R"({"error":)"), std::string::npos) << c.what;
        EXPECT_TRUE(client.closedByServer(30s)) << c.what;
    }
    // Nothing of these went into the log, and the server still serves.
    EXPECT_TRUE(dev->server().requestLog().empty());
    Client client{*dev};
    EXPECT_EQ(codeOf(client.get(Client::unsignedCall("account.authority.getkey"))), 0);
}

// The threads of this process that answer the server's requests.
int answeringThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "devserver-work") ++count;
    }
    return count;
}

// A worker starts when a request finds every worker busy, up to the limit: a started server holds
// none, a request takes one, and requests beyond the limit wait for a worker instead of starting
// another.
TEST(Workers, StartAsRequestsComeUpToTheLimit) {
    {
        auto dev = support::DevServer::start();
        EXPECT_EQ(answeringThreads(), 0) << "workers started before any request";
        Client client{*dev};
        EXPECT_EQ(codeOf(client.get(Client::unsignedCall("account.authority.getkey"))), 0);
        EXPECT_EQ(answeringThreads(), 1);
    }
    EXPECT_EQ(answeringThreads(), 0) << "workers left after the server stopped";

    devserver::Options options;
    options.workers = 2;
    auto dev = support::DevServer::start(options);
    for (int i = 0; i < 4; ++i)
        dev->server().hookNext("account.authority.getkey", devserver::Hook::heldBack());
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 4; ++i)
        clients.emplace_back([&] {
            Client client{*dev};
            client.http.set_read_timeout(180s); // a bound for a hang only
            if (codeOf(client.get(Client::unsignedCall("account.authority.getkey"))) == 0) ++answered;
        });
    // Both workers hold an answer; the other two requests wait for one of them.
    const auto limit = std::chrono::steady_clock::now() + 180s;
    while (dev->server().answersHeld() < 2 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(dev->server().answersHeld(), 2u);
    EXPECT_EQ(answeringThreads(), 2);
    dev->server().releaseHeld();
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(answered, 4);
    EXPECT_EQ(answeringThreads(), 2) << "more workers than the limit";
}

TEST(Bodies, AClientThatWaitsToSendItsBodyIsToldToGoOn) {
    auto dev = support::DevServer::start();
    RawClient client(dev->server().port());
    ASSERT_TRUE(client.connected());
    const std::string form = "method=account.authority.getkey&params=%7B%7D";
    client.send(
        "POST /app.do?method=account.authority.getkey HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\nContent-Length: " +
        std::to_string(form.size()) + "\r\nConnection: close\r\n\r\n");
    const std::string goOn = client.received(30s);
    EXPECT_EQ(goOn, "HTTP/1.1 100 Continue\r\n\r\n");
    client.send(form);
    const std::string answer = client.answer(30s);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer;
    EXPECT_NE(answer.find(R"("code":0)"), std::string::npos) << answer;
}

} // namespace
