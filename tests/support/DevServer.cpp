#include "tests/support/DevServer.h"

namespace support {

std::unique_ptr<DevServer> DevServer::start(const std::filesystem::path& dataDir) {
    devserver::Options options;
    if (!dataDir.empty()) options.dataDir = dataDir.string();
    return start(std::move(options));
}

std::unique_ptr<DevServer> DevServer::start(devserver::Options options) {
    auto server = std::make_unique<devserver::Server>(options);
    server->start();
    return std::unique_ptr<DevServer>(new DevServer(std::move(server), std::move(options)));
}

void DevServer::restart() {
    options_.port = server_->port();
    server_->stop();
    server_.reset();
    server_ = std::make_unique<devserver::Server>(options_);
    server_->start();
}

DevServer::~DevServer() {
    server_->stop();
}

} // namespace support
