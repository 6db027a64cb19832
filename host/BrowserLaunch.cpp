/*
 * Opens a URL with xdg-open, started with the desktop's own environment, and reaps the child on a
 * detached thread.
 */
#include "host/BrowserLaunch.h"

#include "platform/web/WebEngine.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace vuvar {

bool openInDesktopBrowser(const std::string& url) {
    pid_t pid = 0;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    std::vector<std::string> desktop = platform::WebEngine::desktopEnvironment();
    std::vector<char*> envp;
    for (auto& entry : desktop)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // posix_spawnp returns the error number instead of setting errno, so strerror takes that
    // number directly.
    if (int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, envp.data()); error != 0) {
        std::fprintf(stderr, "vuvar: cannot open %s in the browser: xdg-open: %s\n", url.c_str(),
                     std::strerror(error));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace vuvar
