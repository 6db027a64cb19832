#pragma once
// One line of a tour script, and the reading of a whole script. A script is plain text, one
// command per line; blank lines and lines starting with "#" are skipped. The commands, what each
// takes and does, and their help are the rows of scriptVerbs(); the lines between `with-display`
// and `end` need the browser engine (pages of the web, their scripts and what those open), so a
// display: without one they are skipped. Blocks do not nest.
//
// Arguments are taken without the blanks around them; `type "TEXT"` types a JSON string as it
// is, spaces at either end included.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Window;
}

namespace vuvar {

class ScriptRunner;
struct ScriptVerb;

struct ScriptCommand {
    enum class Kind {
        tapText,
        tapPoint,
        pressText,
        pressPoint,
        swipe,
        type,
        pressReturn,
        wait,
        settle,
        shot,
        frame,
        expect,
        expectNot,
        dump,
        pick,
        pickCancel,
        route,
        push,
        camera,
        fling
    };
    // How a `push` reaches the app.
    enum class PushWay { active, inactive, background, tap };
    // Where a `swipe` moves the finger.
    enum class Direction { left, right, up, down };

    Kind kind = Kind::dump;
    std::string text; // tapText, pressText, swipe, type, shot, expect, expectNot, route and push (the
                      // JSON text), camera
    double x = 0;     // tapPoint, pressPoint, fling (where the finger lands)
    double y = 0;     // tapPoint, pressPoint, fling
    double dx = 0;    // fling: how far the finger goes before it lifts
    double dy = 0;    // fling
    Direction direction = Direction::left; // swipe
    double seconds = 0;                    // wait
    std::vector<int> positions;            // pick
    PushWay pushWay = PushWay::active;
    bool needsDisplay = false;        // inside a with-display block
    int line = 0;                     // 1-based line in the script
    std::string source;               // the line as written (without the line break)
    const ScriptVerb* verb = nullptr; // the row of scriptVerbs() the line names
};

// One command of the script language: its name, how its argument is read, what it does, and its
// line of help. Adding a command is adding a row to scriptVerbs().
struct ScriptVerb {
    std::string_view name;
    ScriptCommand::Kind kind;   // what the line reads as, unless its argument says otherwise
    std::string_view arguments; // as the help writes them ("TEXT | X Y"); empty when it takes none
    std::string_view help;
    std::string_view example; // a line of script using it
    // Reads the argument (without the blanks around it) into the command: empty when it could,
    // what is wrong otherwise. Null for a command that takes no argument.
    std::string (*parse)(const std::string& argument, ScriptCommand& command);
    // Runs the command against the key window; false, with the failure reported, when it failed.
    bool (*run)(ScriptRunner& runner, const ScriptCommand& command, platform::Window& window);
};

// Every command, in the order the help lists them.
const std::vector<ScriptVerb>& scriptVerbs();
// The row of the command named so; null for an unknown name.
const ScriptVerb* findScriptVerb(std::string_view name);
// The script language's help: per command its usage ("tap TEXT | X Y"), then what it does on a
// line of its own; then the block.
std::string scriptHelp(std::string_view indent = "  ");

struct ScriptError {
    int line = 0; // 0 when the script as a whole could not be read
    std::string source;
    std::string message;
    // "line N: <the line>: <message>", or the message alone for line 0.
    std::string describe() const;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error; // the first line that is not a command
};

// Reads a script's text. Stops at the first line that is not a command.
ParsedScript parseScript(const std::string& text);
// Reads a script file; an unreadable file is an error on line 0.
ParsedScript loadScript(const std::filesystem::path& path);

} // namespace vuvar
