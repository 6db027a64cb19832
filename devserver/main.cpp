// vuvar-devserver --port N --data DIR: the stand-in company server for local runs.
#include "devserver/Server.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: vuvar-devserver [--port N] [--data DIR]\n"
                 "  --port N    port on 127.0.0.1 (0, the default, picks a free one)\n"
                 "  --data DIR  fixture folder (default " VUVAR_DEVSERVER_DATA_DIR ")\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    devserver::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--port" || arg == "--data") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "--data") {
                options.dataDir = value;
                continue;
            }
            try {
                std::size_t used = 0;
                options.port = std::stoi(value, &used);
                if (used != value.size() || options.port < 0 || options.port > 65535) return usage();
            } catch (const std::exception&) {
                return usage();
            }
        } else {
            return usage();
        }
    }

    // Block the stop signals in every thread (the server's threads inherit this mask) and take
    // them here with sigwait, so shutting down runs as ordinary code.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        devserver::Server server(options);
        server.start();
        std::cout << "vuvar-devserver listening on http://" << server.baseHost() << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "vuvar-devserver: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
