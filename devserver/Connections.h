#pragma once
// The server's connections, served from one event loop. The loop reads each request's head whole
// within a deadline, and a small body too, and only then hands the request to a worker, which
// answers it on the connection and gives the connection back for its next request. So a client
// that sends slowly holds no worker, however many such clients there are. A large body (an
// upload) is read by the worker as it arrives, within a deadline by its size, and only a few such
// requests are taken at once. When the connections are all taken, the one that has waited longest
// for its request makes room for a new one, so slow clients cannot lock the others out. An answer
// the client does not take as fast as the worker writes it does not hold the worker either: what
// the socket cannot take yet goes to a temporary file, which the loop sends on as the client reads,
// and a client that takes none of it for as long as a silent sender is allowed is let go.
#include "devserver/Options.h"

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace devserver {

class Connections {
  public:
    struct Limits {
        std::size_t workers = 32;
        // A connection that sends nothing for this long while a request is due is closed.
        std::chrono::milliseconds silence{5000};
        // A request's head arrives whole within this; its body within this again plus the time
        // its size takes at minBodyRate.
        std::chrono::milliseconds headDeadline{10000};
        std::size_t minBodyRate = 64 * 1024; // bytes a second
        std::size_t maxHeadBytes = 16 * 1024;
        // With this many open, a new connection takes the place of the one that has waited
        // longest for its request (none while every one is at a worker).
        std::size_t maxConnections = kDefaultMaxConnections;
        // Larger bodies are read by the worker; this many such requests at once (503 beyond).
        std::size_t maxBufferedBody = 64 * 1024;
        std::size_t maxStreamed = 8;
        // Bytes of answers waiting in temporary files for their clients, all connections together;
        // an answer that would go beyond is cut and its connection closed.
        std::size_t maxPendingBytes = std::size_t{1} << 30;
    };
    // The largest body a request of that method and path may carry (413 beyond).
    using BodyLimit = std::function<std::size_t(std::string_view method, std::string_view path)>;
    // Answers the one request the stream holds; sets `connectionClosed` when the client asked to
    // close. False when the connection cannot carry another request.
    using Answer = std::function<bool(httplib::Stream& stream, bool closeConnection, bool& connectionClosed)>;

    Connections(Limits limits, BodyLimit bodyLimit, Answer answer);
    ~Connections(); // stops
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // Listens on 127.0.0.1 (port 0 picks a free one); the port, or -1 when it cannot.
    int listen(int port);
    // Starts the loop and the workers; the listening socket already queues connections.
    void start();
    // Closes every connection; returns once no worker runs.
    void stop();

  private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

} // namespace devserver
