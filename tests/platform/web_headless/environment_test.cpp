// What the engine is given in the environment before it starts: where the desktop has no session
// bus, an address that fails at once (so nothing forks the app to start one); everywhere, the
// desktop's own settings left as they are.
#include "platform/web/WebEngine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using platform::WebEngine;

const char* const kNames[] = {"DBUS_SESSION_BUS_ADDRESS",
                              "XDG_RUNTIME_DIR",
                              "NO_AT_BRIDGE",
                              "MESA_SHADER_CACHE_DISABLE",
                              "GDK_RENDERING",
                              "WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR",
                              "WEBKIT_SKIA_ENABLE_CPU_RENDERING",
                              "WEBKIT_DISABLE_COMPOSITING_MODE",
                              "LANGUAGE"};

// The variables as the case sets them, and as they were again afterwards.
class Environment {
  public:
    Environment() {
        for (const char* name : kNames)
            if (const char* value = std::getenv(name)) m_saved[name] = value;
    }
    ~Environment() {
        for (const char* name : kNames)
            if (auto it = m_saved.find(name); it != m_saved.end())
                setenv(name, it->second.c_str(), 1);
            else
                unsetenv(name);
    }
    void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    static std::optional<std::string> get(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    // The whole environment, in order; without the language, which the engine sets whatever the
    // desktop's (EngineLanguage).
    static std::vector<std::string> entries() {
        std::vector<std::string> all;
        for (char** entry = environ; *entry; ++entry)
            all.emplace_back(*entry);
        return withoutLanguage(all);
    }
    static std::vector<std::string> withoutLanguage(std::vector<std::string> all) {
        std::erase_if(all, [](const std::string& entry) { return entry.starts_with("LANGUAGE="); });
        std::sort(all.begin(), all.end());
        return all;
    }

  private:
    std::map<std::string, std::string> m_saved;
};

TEST(EngineEnvironment, AMissingSessionBusFailsAtOnceAndADesktopsBusIsKept) {
    support::TempDir runtime("vuvar-runtime");
    support::TempDir withBus("vuvar-runtime-bus");
    std::ofstream(withBus.path() / "bus") << "";
    const struct {
        const char* name;
        std::optional<std::string> address, runtimeDir;
        std::optional<std::string> expected;
    } rows[] = {
        {"no address, no runtime folder", std::nullopt, std::nullopt, "disabled:"},
        {"no address, a runtime folder without a bus", std::nullopt, runtime.path().string(), "disabled:"},
        {"no address, the desktop's bus in the runtime folder", std::nullopt, withBus.path().string(),
         std::nullopt},
        {"the desktop's address", "unix:path=/run/user/1000/bus", std::nullopt,
         "unix:path=/run/user/1000/bus"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Environment environment;
        environment.set("DBUS_SESSION_BUS_ADDRESS", row.address);
        environment.set("XDG_RUNTIME_DIR", row.runtimeDir);
        WebEngine::prepareEnvironment();
        EXPECT_EQ(Environment::get("DBUS_SESSION_BUS_ADDRESS"), row.expected);
    }
}

TEST(EngineEnvironment, TheDesktopsOwnSettingsWin) {
    Environment environment;
    environment.set("GDK_RENDERING", "similar");
    environment.set("MESA_SHADER_CACHE_DISABLE", "false");
    environment.set("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "0");
    environment.set("WEBKIT_DISABLE_COMPOSITING_MODE", "0");
    environment.set("NO_AT_BRIDGE", std::nullopt);
    WebEngine::prepareEnvironment();
    EXPECT_EQ(Environment::get("GDK_RENDERING"), "similar");
    EXPECT_EQ(Environment::get("MESA_SHADER_CACHE_DISABLE"), "false");
    EXPECT_EQ(Environment::get("WEBKIT_SKIA_ENABLE_CPU_RENDERING"), "0");
    EXPECT_EQ(Environment::get("WEBKIT_DISABLE_COMPOSITING_MODE"), "0");
    EXPECT_EQ(Environment::get("NO_AT_BRIDGE"), "1");

    // Where the desktop says nothing, a page paints with the processor, without composited layers.
    Environment unset;
    unset.set("WEBKIT_SKIA_ENABLE_CPU_RENDERING", std::nullopt);
    unset.set("WEBKIT_DISABLE_COMPOSITING_MODE", std::nullopt);
    WebEngine::prepareEnvironment();
    EXPECT_EQ(Environment::get("WEBKIT_SKIA_ENABLE_CPU_RENDERING"), "1");
    EXPECT_EQ(Environment::get("WEBKIT_DISABLE_COMPOSITING_MODE"), "1");
}

// A program started for the desktop (the browser) runs as it would from the desktop: it gets the
// environment as it was before the engine's settings, with whatever the desktop set itself.
TEST(EngineEnvironment, TheBrowserGetsTheEnvironmentOfTheDesktop) {
    support::TempDir runtime("vuvar-runtime");
    const struct {
        const char* name;
        std::vector<std::pair<const char*, std::optional<std::string>>> desktop;
        bool engineSetsAny;
    } rows[] = {
        {"a desktop that sets none of them",
         {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
          {"XDG_RUNTIME_DIR", runtime.path().string()},
          {"NO_AT_BRIDGE", std::nullopt},
          {"MESA_SHADER_CACHE_DISABLE", std::nullopt},
          {"GDK_RENDERING", std::nullopt},
          {"WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", std::nullopt},
          {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", std::nullopt},
          {"WEBKIT_DISABLE_COMPOSITING_MODE", std::nullopt}},
         true},
        {"a desktop that sets some of them itself",
         {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"},
          {"NO_AT_BRIDGE", "0"},
          {"MESA_SHADER_CACHE_DISABLE", std::nullopt},
          {"GDK_RENDERING", "similar"},
          {"WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", std::nullopt},
          {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", std::nullopt},
          {"WEBKIT_DISABLE_COMPOSITING_MODE", std::nullopt}},
         true},
        {"a desktop that sets all of them itself",
         {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"},
          {"NO_AT_BRIDGE", "0"},
          {"MESA_SHADER_CACHE_DISABLE", "false"},
          {"GDK_RENDERING", "similar"},
          {"WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "0"},
          {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "0"},
          {"WEBKIT_DISABLE_COMPOSITING_MODE", "0"}},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Environment environment;
        for (const auto& [name, value] : row.desktop)
            environment.set(name, value);
        const auto desktop = Environment::entries();
        WebEngine::prepareEnvironment();
        const auto given = Environment::withoutLanguage(WebEngine::desktopEnvironment());
        EXPECT_EQ(given, desktop);
        // The engine's own settings are in the process's environment all the same.
        EXPECT_EQ(Environment::entries() != desktop, row.engineSetsAny);
    }
}

// The engine's own controls in a page speak the app's language whatever the desktop's is; the
// browser still gets the desktop's.
// (A suite of its own, so that its process has not prepared the environment before: a desktop's
// value that is the engine's own is told from the engine's only the first time.)
TEST(EngineLanguage, TheEngineSpeaksTheAppsLanguage) {
    const std::optional<std::string> desktops[] = {"zh_CN", std::nullopt, "en_US:en", "de_DE", "zh_TW:zh"};
    for (const auto& desktop : desktops) {
        SCOPED_TRACE(desktop.value_or("(none)"));
        Environment environment;
        environment.set("LANGUAGE", desktop);
        WebEngine::prepareEnvironment();
        EXPECT_EQ(Environment::get("LANGUAGE"), "zh_CN");
        WebEngine::prepareEnvironment(); // again: the desktop's value is still known
        const auto given = WebEngine::desktopEnvironment();
        const auto language = std::find_if(given.begin(), given.end(), [](const std::string& entry) {
            return entry.starts_with("LANGUAGE=");
        });
        EXPECT_EQ(language == given.end() ? std::nullopt : std::optional<std::string>(language->substr(9)),
                  desktop);
    }
}

} // namespace
