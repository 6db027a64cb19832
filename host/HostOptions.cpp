/*
 * Reads the arguments left to right in one pass, each flag setting a field or taking the next
 * argument as its value. It then refuses combinations that fit neither of the two usages. The
 * first refusal stops the parse, and its reason goes to *error when error is not null. A flag
 * given twice keeps its last value.
 */
#include "host/HostOptions.h"

#include "host/ScriptCommand.h"

namespace vuvar {

std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string* error) {
    HostOptions options;
    // Needed because shots defaults to ".", so its value cannot tell whether --shots was given.
    bool shotsGiven = false;
    auto refuse = [&](const std::string& why) -> std::optional<HostOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::filesystem::path& into) {
            // A missing or empty next argument refuses the flag, so --script "" is refused.
            // Otherwise i steps past the value, which is then never read as a flag.
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            into = args[++i];
            return true;
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--smoke-test") {
            options.smokeTest = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--script") {
            if (!value(options.script)) return refuse("--script needs a file");
        } else if (arg == "--shots") {
            if (!value(options.shots)) return refuse("--shots needs a folder");
            shotsGiven = true;
        } else if (arg == "--home") {
            // Read into a local first, so that home stays absent unless --home is given with a
            // folder.
            std::filesystem::path home;
            if (!value(home)) return refuse("--home needs a folder");
            options.home = home;
        } else {
            return refuse("unknown argument \"" + arg + "\"");
        }
    }
    // Help skips the combination checks, so "--script t --help" succeeds, though an unknown
    // argument has already been refused above.
    if (options.help) return options;
    if (options.headless && options.script.empty()) return refuse("--headless needs --script FILE");
    // Script and headless must come together: "--headless" alone and "--script t" alone are both
    // refused.
    if (!options.headless && !options.script.empty()) return refuse("--script runs only with --headless");
    if (!options.headless && shotsGiven) return refuse("--shots runs only with --headless");
    if (options.headless && options.smokeTest) return refuse("--smoke-test is for the window");
    return options;
}

std::string hostUsage() {
    // The script's own commands are listed by scriptHelp, indented to sit under the --script line.
    return "usage: vuvar [--home DIR] [--smoke-test]\n"
           "       vuvar --headless --script FILE [--shots DIR] [--home DIR]\n"
           "  --home DIR     the app's data folder (default: $VUVAR_HOME, $XDG_DATA_HOME/vuvar or\n"
           "                 ~/.local/share/vuvar)\n"
           "  --headless     no window: run the tour script on a manual clock\n"
           "  --script FILE  the tour, a command a line (blank lines and lines starting with # are\n"
           "                 skipped):\n" +
           scriptHelp("                 ") +
           "  --shots DIR    where `shot NAME` writes NAME.png (default: the current folder)\n"
           "  --smoke-test   draw the first frames in the window, check they are not blank, quit\n";
}

} // namespace vuvar
