#pragma once
// An HTTP server of a test's or a bench's own on a free loopback port: the routes given are set up
// before it serves, it serves on a thread of its own from then on, and it stops with the object.
#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

namespace support {

class LoopbackServer {
  public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes) {
        routes(m_server);
        // One request a connection, so stopping never waits on a client's idle keep-alive.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackServer() {
        m_server.stop();
        m_thread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // The address of a target on it: "/page" -> "http://127.0.0.1:PORT/page".
    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + target;
    }

  private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace support
