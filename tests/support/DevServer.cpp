#include "tests/support/DevServer.h"

#include "platform/foundation/AppData.h"

#include <stdexcept>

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
    // Copied before the options are moved into the server, so that restart can build an identical
    // one.
    dev->options_ = options;
    dev->server_ = std::make_unique<devserver::Server>(std::move(options));
    dev->server_->start();
    return dev;
}

std::unique_ptr<DevServer> DevServer::startWithPictures(const std::map<std::string, std::string>& pictures) {
    auto fixtures = std::make_unique<TempDir>("vuvar-fixtures");
    const devserver::Options defaults;
    // The whole default fixture folder is copied, so added pictures sit beside its own without
    // touching the project's folder.
    std::filesystem::copy(defaults.dataDir, fixtures->path(), std::filesystem::copy_options::recursive);
    for (const auto& [name, bytes] : pictures)
        if (!platform::writeFileAtomically(fixtures->path() / "pictures" / name, bytes))
            throw std::runtime_error("cannot write the fixture picture " + name);
    auto dev = start(fixtures->path());
    dev->fixtures_ = std::move(fixtures);
    return dev;
}

void DevServer::restart() {
    // Pinned to the port in use, so that the fresh server listens where clients already connect.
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
