#pragma once
// How a stand-in server is set up.
#include <chrono>
#include <cstddef>
#include <string>

namespace devserver {

struct Options {
    // Fixture folder: stewards.json, pictures/ ...
    std::string dataDir = VUVAR_DEVSERVER_DATA_DIR;
    // 0 picks a free port.
    int port = 0;
    // The server's clock is the real time plus this offset.
    std::chrono::seconds clockOffset{0};
    // Largest file the object store accepts (413 beyond).
    std::size_t uploadLimit = 20 * 1024 * 1024;
};

} // namespace devserver
