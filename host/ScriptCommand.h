#pragma once
// One line of a tour script, and the reading of a whole script. A script is plain text, one
// command per line; blank lines and lines starting with "#" are skipped:
//
//   tap TEXT | tap X Y | press TEXT | press X Y | swipe TEXT left|right|up|down
//   type TEXT | return | wait SECONDS | settle | shot NAME | frame
//   expect TEXT | expect-not TEXT | dump | pick N... | pick-cancel | route JSON | camera FILE
//   push JSON [active|inactive|background|tap]
//   with-display ... end
//
// `route` hands a configured function (the JSON object of one, as the server sends it) to the
// page-code router of the screen on top, as a tap on one of the home page's functions does.
// `push` delivers a remote notification whose user info is the JSON object, as the phone does:
// in the foreground (active, the default: the system's banner, then the delivery), while the app
// comes to the front after a tap on it (inactive), in the background, or as a tap on it in the
// notification centre (tap).
// `frame` draws the window once, as the window host draws each frame, and writes nothing.
// `press` holds a finger down on the text (or the point) for a second and a half, long enough for
// any long press. `swipe` puts a finger on the text and drags it 150 points that way (less where
// the window ends), as a person swipes a row aside or the list along.
// The commands between `with-display` and `end` need the browser engine (pages of the web, their
// scripts and what those open), so a display: without one they are skipped. Blocks do not nest.
//
// Arguments are taken without the blanks around them; `type "TEXT"` types a JSON string as it
// is, spaces at either end included. `pick` answers the picture picker on screen with the
// pictures at those positions (counted from 1, in the order it shows them); `pick-cancel` leaves
// it. `camera` shows the camera a picture file (or each picture of a folder, one frame each), as
// holding a visitor's pass in front of the phone does.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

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
    bool needsDisplay = false; // inside a with-display block
    int line = 0;              // 1-based line in the script
    std::string source;        // the line as written (without the line break)
};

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
