#pragma once
// The stand-in server running in the test process on a free loopback port; stops when destroyed.
// Its object store keeps uploads in a temporary folder of its own unless the options name one.
#include "devserver/Server.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace support {

class DevServer {
  public:
    // Serves the given fixture folder (the project's fixtures when empty). Throws when it cannot start.
    static std::unique_ptr<DevServer> start(const std::filesystem::path& dataDir = {});
    static std::unique_ptr<DevServer> start(devserver::Options options);
    // Serves the project's fixtures and, beside their pictures, these (file name -> bytes) under
    // /pictures/, from a copy of the fixture folder that lives as long as the server.
    static std::unique_ptr<DevServer> startWithPictures(const std::map<std::string, std::string>& pictures);
    ~DevServer();

    // Stops the server and starts a fresh one on the same port, as a restart of the real server
    // would: the fixtures as loaded, every connect key and access token forgotten.
    void restart();

    devserver::Server& server() { return *server_; }
    std::string host() const { return server_->baseHost(); } // "127.0.0.1:PORT"
    std::string baseUrl() const { return "http://" + host(); }
    const devserver::Options& options() const { return options_; }

  private:
    DevServer() = default;
    std::unique_ptr<TempDir> fixtures_; // outlives the server
    std::unique_ptr<TempDir> uploads_;  // outlives the server
    std::unique_ptr<devserver::Server> server_;
    devserver::Options options_;
};

} // namespace support
