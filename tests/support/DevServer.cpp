#include "tests/support/DevServer.h"

namespace support {

std::unique_ptr<DevServer> DevServer::start(const std::filesystem::path& dataDir) {
    devserver::Options options;
    if (!dataDir.empty()) options.dataDir = dataDir.string();
    return start(std::move(options));
}

std::unique_ptr<DevServer> DevServer::start(devserver::Options options) {
    std::unique_ptr<DevServer> dev(new DevServer);
    if (options.uploadDir.empty()) {
        dev->uploads_ = std::make_unique<TempDir>("vuvar-uploads");
        options.uploadDir = dev->uploads_->path().string();
    }
    dev->options_ = options;
    dev->server_ = std::make_unique<devserver::Server>(std::move(options));
    dev->server_->start();
    return dev;
}

void DevServer::restart() {
    options_.port = server_->port();
    server_->stop();
    server_.reset();
    server_ = std::make_unique<devserver::Server>(options_);
    server_->start();
}

DevServer::~DevServer() {
    if (server_) server_->stop();
}

} // namespace support
