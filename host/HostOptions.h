#pragma once
// The command line of `vuvar`:
//   vuvar [--home DIR] [--smoke-test]                          the app in a window
//   vuvar --headless --script FILE [--shots DIR] [--home DIR]  a tour on the manual clock
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct HostOptions {
    bool headless = false;
    std::filesystem::path script;
    std::filesystem::path shots = ".";
    std::optional<std::filesystem::path> home; // the platform's data directory when absent
    bool smokeTest = false;
    bool help = false;
};

// The options, or nullopt with the reason in *error.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string* error);
std::string hostUsage();

} // namespace vuvar
