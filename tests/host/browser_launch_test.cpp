// A web link from the window goes to the desktop's launcher with the environment the desktop gave
// the app: the settings the app made for its own web engine stay out of it, what the desktop set
// stays in. A stand-in launcher first on the PATH writes down what it was given.
#include "host/BrowserLaunch.h"
#include "platform/web/WebEngine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// What the launcher was given, once it has written it down; empty when it never did (a bound for
// a hang).
std::set<std::string> launcherSaw(const fs::path& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(seen) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(seen);
    std::set<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

TEST(BrowserLaunch, GivesTheLauncherTheDesktopsEnvironmentWithoutTheEnginesSettings) {
    support::TempDir folder("vuvar-browser-launch");
    const fs::path launcher = folder.path() / "xdg-open", seen = folder.path() / "seen";
    std::ofstream(launcher) << "#!/bin/sh\n{ echo \"url=$1\"; env; } >'" << seen.string() << ".part' && mv '"
                            << seen.string() << ".part' '" << seen.string() << "'\n";
    ::chmod(launcher.c_str(), 0755);
    setenv("PATH", (folder.path().string() + ":" + std::getenv("PATH")).c_str(), 1);
    // The desktop's own, and none of what the app sets for its engine.
    setenv("VUVAR_DESKTOP_SETTING", "kept", 1);
    for (const char* engines : {"NO_AT_BRIDGE", "MESA_SHADER_CACHE_DISABLE", "GDK_RENDERING",
                                "WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR"})
        unsetenv(engines);
    platform::WebEngine::prepareEnvironment();
    ASSERT_NE(std::getenv("GDK_RENDERING"), nullptr) << "the app set its engine's settings";

    ASSERT_TRUE(vuvar::openInDesktopBrowser("http://example.invalid/page?a=1"));
    const auto lines = launcherSaw(seen);
    ASSERT_FALSE(lines.empty()) << "the launcher never ran";
    EXPECT_TRUE(lines.count("url=http://example.invalid/page?a=1"));
    EXPECT_TRUE(lines.count("VUVAR_DESKTOP_SETTING=kept"));
    for (const char* engines : {"NO_AT_BRIDGE=", "MESA_SHADER_CACHE_DISABLE=", "GDK_RENDERING=",
                                "WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR="})
        for (const auto& line : lines)
            EXPECT_NE(line.rfind(engines, 0), 0u) << "the engine's setting reached the browser: " << line;
}

TEST(BrowserLaunch, SaysSoWhenThereIsNoLauncher) {
    support::TempDir folder("vuvar-browser-launch");
    setenv("PATH", folder.path().c_str(), 1);
    EXPECT_FALSE(vuvar::openInDesktopBrowser("http://example.invalid/"));
}

} // namespace
