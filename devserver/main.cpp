// vuvar-devserver [--port N] [--data DIR] [--uploads DIR] [--notice NAME] [--timestamp-window S]:
// the stand-in company server for local runs.
#include "devserver/Server.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: vuvar-devserver [--port N] [--data DIR] [--uploads DIR] [--notice NAME]\n"
                 "                       [--timestamp-window SECONDS]\n"
                 "  --port N      port on 127.0.0.1 (0, the default, picks a free one)\n"
                 "  --data DIR    fixture folder (default " VUVAR_DEVSERVER_DATA_DIR ")\n"
                 "  --uploads DIR where the object store keeps uploaded files (default DIR/uploads of\n"
                 "                the fixture folder)\n"
                 "  --notice NAME the update notice to announce, notices/NAME.json of the fixture\n"
                 "                folder: once-per-version, once-a-day, every-launch or forced\n"
                 "                (default: none)\n"
                 "  --timestamp-window SECONDS\n"
                 "                how far a signed request's timestamp may be from the server's\n"
                 "                clock (default 600)\n";
    return 2;
}

// A whole number from min to max, or nothing.
std::optional<int> number(const std::string& text, int min, int max) {
    try {
        std::size_t used = 0;
        int value = std::stoi(text, &used);
        if (used != text.size() || value < min || value > max) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

int main(int argc, char** argv) {
    devserver::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--uploads") {
            options.uploadDir = value;
        } else if (arg == "--notice") {
            options.notice = value;
        } else if (arg == "--port") {
            auto port = number(value, 0, 65535);
            if (!port) return usage();
            options.port = *port;
        } else if (arg == "--timestamp-window") {
            auto seconds = number(value, 0, 1'000'000'000);
            if (!seconds) return usage();
            options.timestampWindow = std::chrono::seconds(*seconds);
        } else {
            return usage();
        }
    }

    // Each client connection takes a descriptor: allow as many as the system lets this process
    // have, so that the server keeps its whole connection table.
    rlimit descriptors{};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur < descriptors.rlim_max) {
        descriptors.rlim_cur = descriptors.rlim_max;
        setrlimit(RLIMIT_NOFILE, &descriptors);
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
