#include "tests/support/DevServer.h"

namespace support {

std::unique_ptr<DevServer> DevServer::start(const std::filesystem::path& dataDir) {
    devserver::Options options;
    if (!dataDir.empty()) options.dataDir = dataDir.string();
    return start(std::move(options));
}

std::unique_ptr<DevServer> DevServer::start(devserver::Options options) {
    auto server = std::make_unique<devserver::Server>(std::move(options));
    server->start();
    return std::unique_ptr<DevServer>(new DevServer(std::move(server)));
}

DevServer::~DevServer() {
    server_->stop();
}

} // namespace support
