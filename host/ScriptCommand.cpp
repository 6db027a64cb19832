/*
 * Reads tour scripts into ScriptCommand values and runs them through the rows of kVerbs.
 * parseScript cuts the text into lines, drops a byte-order mark, carriage returns, blanks and "#"
 * lines, and tracks `with-display` blocks; every other line goes to parseLine, which finds the
 * verb by its first word and lets the row's parse fill the command. Running is the row's run
 * function, given the runner and the key window. On failure it either reports through
 * ScriptRunner::fail or leaves the pattern `done || runner.fail(...)` to yield the command's
 * result. Reading stops at the first bad line.
 */
#include "host/ScriptCommand.h"

#include "host/ScriptRunner.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/PickerAnswering.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace vuvar {

namespace {

// Longer waits are almost certainly a typo (minutes where seconds were meant).
constexpr double kMaxWaitSeconds = 3600;

// An all-blank view gives an empty string; otherwise the text between the first and the last
// non-blank character.
std::string trim(std::string_view s) {
    const char* spaces = " \t\r\n\f\v";
    auto first = s.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(spaces);
    return std::string(s.substr(first, last - first + 1));
}

// from_chars must use up the whole text, so "12px", " 12" and "+12" are refused; an infinity or
// NaN it may read is refused by isfinite.
std::optional<double> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "X Y": two numbers separated by blanks.
std::optional<std::pair<double, double>> parsePoint(const std::string& arg) {
    // The argument is already trimmed, so only the part after the first blank needs trimming; "10
    // 20" gives (10, 20), while "10 20 30" or "10 abc" fail because the second part is not one
    // number.
    auto gap = arg.find_first_of(" \t");
    if (gap == std::string::npos) return std::nullopt;
    auto x = parseNumber(std::string_view(arg).substr(0, gap));
    auto y = parseNumber(trim(std::string_view(arg).substr(gap)));
    if (!x || !y) return std::nullopt;
    return std::make_pair(*x, *y);
}

using Kind = ScriptCommand::Kind;
using platform::Window;

// How long `press` holds the finger down, and how far `swipe` moves it.
constexpr double kPressSeconds = 1.5;
constexpr double kSwipeDistance = 150;

// One JSON string literal with quotes and escapes, dumped on one line with the replace error
// handler for text that is not valid UTF-8; failure messages use it to show texts unambiguously.
std::string quoted(const std::string& text) {
    return platform::Json(text).dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}

// Rounds to hundredths: 187.456 becomes 18745.6, rounds to 18746, and comes back as 187.46.
double rounded(double v) {
    return std::round(v * 100) / 100;
}

// The visible part of what shows the text (or has it as identifier); empty when nothing does.
platform::Rect visibleRectOf(Window& window, const std::string& text) {
    // A view showing the text wins over one whose accessibility identifier equals it.
    auto view = window.findViewWithText(text);
    if (!view) view = window.findViewWithAccessibilityIdentifier(text);
    return view ? window.visibleRect(*view) : platform::Rect{};
}

std::string nothingShows(const std::string& text) {
    return "nothing visible shows " + quoted(text) + " or has it as identifier";
}

// Where a swipe from the point ends: the distance that way, stopping a point inside the window.
platform::Point swipeEnd(const Window& window, platform::Point from, ScriptCommand::Direction direction) {
    using Direction = ScriptCommand::Direction;
    // The end is clamped to the bounds inset by a point each side; from y 100, an upward swipe
    // would reach -50 and stops at the inset top instead.
    const platform::Rect inside = window.bounds().insetBy(1, 1);
    platform::Point to = from;
    switch (direction) {
    case Direction::left:
        to.x -= kSwipeDistance;
        break;
    case Direction::right:
        to.x += kSwipeDistance;
        break;
    case Direction::up:
        to.y -= kSwipeDistance;
        break;
    case Direction::down:
        to.y += kSwipeDistance;
        break;
    }
    return {std::clamp(to.x, inside.x, inside.maxX()), std::clamp(to.y, inside.y, inside.maxY())};
}

// A `push`, as the phone hands a notification to the app; false when the app takes none this way.
bool deliverPush(const ScriptCommand& command) {
    using Way = ScriptCommand::PushWay;
    using platform::ApplicationState;
    // A text that is not JSON gives an empty object; the push parser has already checked it is an
    // object.
    auto& push = platform::PushClient::shared();
    const auto userInfo = platform::parseJson(command.text).value_or(platform::Json::object());
    switch (command.pushWay) {
    case Way::active:
        // In front, the system offers its banner first (an app registered the older way has none).
        push.presentNotification(userInfo);
        return push.deliverNotification(userInfo, ApplicationState::active);
    case Way::inactive:
        return push.deliverNotification(userInfo, ApplicationState::inactive);
    case Way::background:
        return push.deliverNotification(userInfo, ApplicationState::background);
    case Way::tap:
        return push.tapNotification(userInfo);
    }
    // Reached only by a PushWay value outside the four cases.
    return false;
}

// The argument as the command's text.
std::string takeText(const std::string& arg, ScriptCommand& command) {
    // An empty string is the parse contract's "read fine".
    command.text = arg;
    return {};
}

// A text, or a point: "X Y".
std::string takeTextOrPoint(const std::string& arg, ScriptCommand& command, Kind atPoint) {
    // Two numbers always make it a point, so a label reading "10 20" cannot be tapped by its text.
    if (auto point = parsePoint(arg)) {
        command.kind = atPoint;
        command.x = point->first;
        command.y = point->second;
    } else {
        command.text = arg;
    }
    return {};
}

// The texts on screen include the command's text (or, `absent`, do not).
bool expectShown(ScriptRunner& runner, const ScriptCommand& command, Window& window, bool absent) {
    // A text counts only when it equals a whole visible text; a part of a longer text does not
    // match.
    auto texts = window.visibleTexts();
    const bool shown = std::find(texts.begin(), texts.end(), command.text) != texts.end();
    // For `expect` (absent false) a shown text passes; for `expect-not` (absent true) a text that
    // is not shown passes.
    if (shown != absent) return true;
    return runner.fail(command,
                       absent ? "on screen, but should not be: " + quoted(command.text)
                              : "not on screen: " + quoted(command.text),
                       &window);
}

// A finger held down on the text (or the point) long enough for any long press.
bool press(ScriptRunner& runner, const ScriptCommand& command, Window& window) {
    // A point command keeps the parsed coordinates; a text command replaces them with the centre
    // of the visible part.
    platform::Point at{command.x, command.y};
    if (command.kind == Kind::pressText) {
        const auto shown = visibleRectOf(window, command.text);
        if (shown.isEmpty()) return runner.fail(command, nothingShows(command.text), &window);
        at = shown.center();
    }
    // A refused touch fails at once, so touchUp is only sent after a touchDown that took.
    if (!window.touchDown(at)) return runner.fail(command, "nothing at that point takes touches", &window);
    // The clock moves on while the finger is down, so a long-press recognizer sees its time elapse
    // before touchUp.
    runner.wait(kPressSeconds);
    window.touchUp(at);
    return true;
}

bool answerPicker(ScriptRunner& runner, const ScriptCommand& command, Window& window) {
    // Both `pick` and `pick-cancel` run here; the kind tells which.
    auto picker = platform::PickerAnswering::visiblePicker();
    if (!picker) return runner.fail(command, "no picture picker on screen", &window);
    if (command.kind == Kind::pickCancel) {
        picker->cancelPicking();
        return true;
    }
    // pickPositions answers with an empty string on success, otherwise with the reason, which
    // becomes the failure message.
    auto error = picker->pickPositions(command.positions);
    return error.empty() || runner.fail(command, error, &window);
}

// The row order is the order scriptHelp lists the commands in; findScriptVerb scans it by name.
const std::vector<ScriptVerb> kVerbs{
    {"tap", Kind::tapText, "TEXT | X Y", "taps what shows the text (or has it as identifier), or the point",
     "tap 登录",
     [](const std::string& arg, ScriptCommand& c) { return takeTextOrPoint(arg, c, Kind::tapPoint); },
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         // tapPoint is set only when the parser read two numbers.
         if (c.kind == Kind::tapPoint)
             return window.tap({c.x, c.y}) || runner.fail(c, "nothing at that point takes touches", &window);
         // As in visibleRectOf, matching text is tried before the accessibility identifier.
         return window.tapViewWithText(c.text) || window.tapViewWithAccessibilityIdentifier(c.text) ||
                runner.fail(c, nothingShows(c.text), &window);
     }},
    {"press", Kind::pressText, "TEXT | X Y",
     "holds a finger down on it for a second and a half: a long press", "press 187.5 333",
     [](const std::string& arg, ScriptCommand& c) { return takeTextOrPoint(arg, c, Kind::pressPoint); },
     press},
    // As a person swipes a row aside or the list along; less far where the window ends.
    {"swipe", Kind::swipe, "TEXT left|right|up|down",
     "puts a finger on the text and drags it 150 points that way", "swipe 缴费通知 left",
     [](const std::string& arg, ScriptCommand& c) -> std::string {
         // The direction comes last: "swipe 缴费通知 left".
         static const std::map<std::string, ScriptCommand::Direction, std::less<>> directions{
             {"left", ScriptCommand::Direction::left},
             {"right", ScriptCommand::Direction::right},
             {"up", ScriptCommand::Direction::up},
             {"down", ScriptCommand::Direction::down},
         };
         // The last blank splits the direction off, so the text may hold blanks; a single word has
         // no gap and is refused, as is an unknown last word.
         auto gap = arg.find_last_of(" \t");
         auto direction = gap == std::string::npos ? directions.end()
                                                   : directions.find(std::string_view(arg).substr(gap + 1));
         if (direction == directions.end())
             return "swipe needs a text and then left, right, up or down, e.g. swipe 缴费通知 left";
         c.direction = direction->second;
         // The argument was trimmed at both ends, so only the blanks before the direction need
         // removing.
         c.text = trim(std::string_view(arg).substr(0, gap));
         return {};
     },
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         const auto shown = visibleRectOf(window, c.text);
         if (shown.isEmpty()) return runner.fail(c, nothingShows(c.text), &window);
         window.drag(shown.center(), swipeEnd(window, shown.center(), c.direction));
         return true;
     }},
    // A thumb's flick: what it moved goes on by itself with that speed.
    {"fling", Kind::fling, "X Y DX DY", "a finger lands at X Y, goes DX DY in a tenth of a second and lifts",
     "fling 187 500 -10 -240.5",
     [](const std::string& arg, ScriptCommand& c) -> std::string {
         // Every word is read, even after a bad one, so both the count and the numbers are
         // checked: "fling 1 2 3" fails on the count, "fling 1 2 x 4" on x.
         std::istringstream words(arg);
         std::vector<double> numbers;
         bool allNumbers = true;
         for (std::string w; words >> w;) {
             auto n = parseNumber(w);
             allNumbers = allNumbers && n.has_value();
             numbers.push_back(n.value_or(0));
         }
         if (!allNumbers || numbers.size() != 4)
             return "fling needs where the finger lands and how far it goes: X Y DX DY";
         c.x = numbers[0];
         c.y = numbers[1];
         c.dx = numbers[2];
         c.dy = numbers[3];
         return {};
     },
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         return runner.fling(c, window) || runner.fail(c, "nothing at that point takes touches", &window);
     }},
    {"type", Kind::type, "TEXT | \"TEXT\"",
     "types into the input being edited; quoted (JSON), end spaces stay", "type \"  10086 \"",
     [](const std::string& arg, ScriptCommand& c) -> std::string {
         // Quoted, the text is a JSON string: spaces at either end stay, \" and \\ escape.
         if (arg.front() != '"') return takeText(arg, c);
         // Only an argument opening with a quote comes here; the whole of it must parse as JSON
         // and be a string, e.g. "\"  10086 \"" keeps its spaces.
         auto quotedText = platform::parseJson(arg);
         if (!quotedText || !quotedText->is_string())
             return "a quoted text must be one JSON string, e.g. \"  two spaces before\"";
         c.text = quotedText->get<std::string>();
         return {};
     },
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         // typeText reports false when no input is being edited.
         return window.typeText(c.text) || runner.fail(c, "no text input is being edited", &window);
     }},
    {"return", Kind::pressReturn, "", "presses the keyboard's return key", "return", nullptr,
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         return window.pressReturn() || runner.fail(c, "no text input is being edited", &window);
     }},
    {"wait", Kind::wait, "SECONDS", "moves the clock on; server replies come in only during wait and settle",
     "wait 1.5",
     [](const std::string& arg, ScriptCommand& c) -> std::string {
         // The bounds are inclusive, so "wait 0" and "wait 3600" pass; "wait 2s" fails in
         // parseNumber.
         auto seconds = parseNumber(arg);
         if (!seconds || *seconds < 0 || *seconds > kMaxWaitSeconds)
             return "wait needs a number of seconds from 0 to 3600";
         c.seconds = *seconds;
         return {};
     },
     [](ScriptRunner& runner, const ScriptCommand& c, Window&) {
         runner.wait(c.seconds);
         return true;
     }},
    {"settle", Kind::settle, "", "lets what is on its way come in and what moves on screen arrive", "settle",
     nullptr,
     [](ScriptRunner& runner, const ScriptCommand& c, Window&) {
         // A settle that runs out of time is a warning on the error stream, not a failure: the
         // command returns true and the script goes on.
         const auto limit = runner.options().settleLimit;
         if (!runner.settle(limit))
             runner.err() << "line " << c.line << ": still busy after " << limit.count() << " s, going on\n";
         return true;
     }},
    // The picture stays inside the shots folder; the folder's index.html lists it with the
    // screen's title.
    {"shot", Kind::shot, "NAME", "writes the window as NAME.png in the shots folder", "shot login-01",
     [](const std::string& arg, ScriptCommand& c) -> std::string {
         // The argument is non-empty here because parseLine refuses an empty one, so front() is
         // defined.
         if (arg.find('/') != std::string::npos || arg.front() == '.')
             return "a shot name is a plain file name (no \"/\", not starting with \".\")";
         return takeText(arg, c);
     },
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) { return runner.shot(c, window); }},
    // As the window host draws each frame.
    {"frame", Kind::frame, "", "draws the window once and writes nothing", "frame", nullptr,
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         // A window with nothing to draw fails the command.
         return platform::Renderer::render(window) ||
                runner.fail(c, "the window has nothing to draw", &window);
     }},
    {"expect", Kind::expect, "TEXT", "fails unless the text is on screen", "expect 首页", takeText,
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         return expectShown(runner, c, window, false);
     }},
    {"expect-not", Kind::expectNot, "TEXT", "fails when the text is on screen", "expect-not 账号或密码错误",
     takeText,
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         return expectShown(runner, c, window, true);
     }},
    {"dump", Kind::dump, "", "writes what is on screen, a JSON line per element", "dump", nullptr,
     [](ScriptRunner& runner, const ScriptCommand&, Window& window) {
         // One JSON object per element on a line of its own; the frame is [x, y, width, height]
         // rounded to hundredths, and "id" appears only when the element has an identifier.
         for (const auto& element : window.visibleElements()) {
             platform::Json line{
                 {"kind", element.kind},
                 {"text", element.text},
                 {"frame",
                  {rounded(element.frame.x), rounded(element.frame.y), rounded(element.frame.width),
                   rounded(element.frame.height)}},
                 {"enabled", element.enabled},
                 {"selected", element.selected},
             };
             if (!element.accessibilityIdentifier.empty()) line["id"] = element.accessibilityIdentifier;
             runner.out() << line.dump(-1, ' ', false, platform::Json::error_handler_t::replace) << "\n";
         }
         // Flushed so a reader of the output sees the whole dump before the next command runs.
         runner.out().flush();
         return true;
     }},
    // Positions in the order the picker shows the pictures.
    {"pick", Kind::pick, "N...", "picks the pictures at those positions (from 1) in the picture picker",
     "pick 3 1 2",
     [](const std::string& arg, ScriptCommand& c) -> std::string {
         // Walks blank-separated words; each must be a whole number from 1 to 100000, which keeps
         // the cast to int in range: "pick 3 1 2" gives {3, 1, 2}, "pick 2.5" fails.
         std::string_view rest = arg;
         while (!rest.empty()) {
             auto gap = rest.find_first_of(" \t");
             auto word = rest.substr(0, gap);
             auto number = parseNumber(word);
             if (!number || *number < 1 || *number != std::floor(*number) || *number > 100000)
                 return "pick needs positions counted from 1";
             c.positions.push_back(static_cast<int>(*number));
             rest = gap == std::string_view::npos ? std::string_view() : rest.substr(gap);
             // min guards against npos, leaving the view empty instead of overflowing.
             rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
         }
         return {};
     },
     answerPicker},
    {"pick-cancel", Kind::pickCancel, "", "leaves the picture picker", "pick-cancel", nullptr, answerPicker},
    // As a tap on one of the home page's functions does.
    {"route", Kind::route, "JSON", "hands a configured function's JSON object to the top screen's router",
     "route {\"h5Url\": \"http://127.0.0.1:1/h5/a.html\"}",
     [](const std::string& arg, ScriptCommand& c) -> std::string {
         auto function = platform::parseJson(arg);
         if (!function || !function->is_object())
             return "route needs the JSON object of a configured function, e.g. {\"h5Url\": \"http://...\"}";
         return takeText(arg, c);
     },
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         // The router is an optional callback from the runner's options; it returns an empty
         // string when it handled the object, otherwise why not.
         const auto& route = runner.options().route;
         const std::string why = route ? route(c.text) : "this app has no router to hand it to";
         return why.empty() || runner.fail(c, why, &window);
     }},
    // In the foreground (the default: the system's banner, then the delivery), while the app comes
    // to the front after a tap on it (inactive), in the background, or as a tap on it in the
    // notification centre (tap).
    {"push", Kind::push, "JSON [active|inactive|background|tap]",
     "delivers a remote notification with that user info, as the phone does",
     "push {\"cmd\": 0, \"bid\": \"A0004\"} inactive",
     [](const std::string& arg, ScriptCommand& c) -> std::string {
         // The way comes last when it is given: "{...} inactive".
         static const std::map<std::string, ScriptCommand::PushWay, std::less<>> ways{
             {"active", ScriptCommand::PushWay::active},
             {"inactive", ScriptCommand::PushWay::inactive},
             {"background", ScriptCommand::PushWay::background},
             {"tap", ScriptCommand::PushWay::tap},
         };
         // The last word is taken as the way only when it names one; "{\"a\": 1}" ends in "1}", so
         // the whole argument stays JSON and the way stays active.
         std::string json = arg;
         if (auto gap = arg.find_last_of(" \t"); gap != std::string::npos) {
             if (auto way = ways.find(std::string_view(arg).substr(gap + 1)); way != ways.end()) {
                 c.pushWay = way->second;
                 json = trim(std::string_view(arg).substr(0, gap));
             }
         }
         auto userInfo = platform::parseJson(json);
         if (!userInfo || !userInfo->is_object())
             return "push needs the JSON object of a notification's user info, then optionally active, "
                    "inactive, background or tap, e.g. {\"cmd\": 1, \"url\": \"http://...\"} inactive";
         // Keeps the JSON text, not the parsed value; deliverPush parses it again when the command
         // runs.
         return takeText(json, c);
     },
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         // A false return from delivery means the app took no notification that way; the message
         // depends on whether it was a tap.
         if (deliverPush(c)) return true;
         return runner.fail(c,
                            c.pushWay == ScriptCommand::PushWay::tap
                                ? "no notification centre to tap in: the app registered the older way (a tap "
                                  "then reaches it as inactive)"
                                : "the app installed no receiver for notifications",
                            &window);
     }},
    // As holding a visitor's pass in front of the phone does.
    {"camera", Kind::camera, "FILE",
     "shows the camera a picture file, or each picture of a folder, one frame each", "camera pass.png",
     takeText,
     [](ScriptRunner& runner, const ScriptCommand& c, Window& window) {
         // The camera reports why it cannot show the file through the error string.
         std::string error;
         if (!platform::CameraFrameSource::shared().showPictureFile(c.text, &error))
             return runner.fail(c, "the camera cannot show it: " + error, &window);
         // The codes are read on the camera's own queue: what it hands the main loop is there
         // before the next command, as it would be a moment later on a phone.
         platform::DispatchQueue::waitForBackgroundWork(runner.options().replyLimit);
         return true;
     }},
};

// Reads one non-blank, non-comment line; the message says what is wrong otherwise.
std::optional<ScriptCommand> parseLine(const std::string& line, std::string& message) {
    // The first word is the verb; the rest, trimmed, is its argument, empty when the line is one
    // word.
    ScriptCommand command;
    auto gap = line.find_first_of(" \t");
    std::string word = line.substr(0, gap);
    std::string arg = gap == std::string::npos ? std::string() : trim(std::string_view(line).substr(gap));

    const ScriptVerb* verb = findScriptVerb(word);
    if (!verb) {
        message = "unknown command \"" + word + "\"";
        return std::nullopt;
    }
    command.verb = verb;
    command.kind = verb->kind;
    // A verb without a parse function refuses any argument, e.g. "settle now".
    if (!verb->parse) {
        if (!arg.empty()) {
            message = "\"" + word + "\" takes no argument";
            return std::nullopt;
        }
        return command;
    }
    // Every verb with a parse function needs an argument, so parse functions can rely on a
    // non-empty one.
    if (arg.empty()) {
        message = "\"" + word + "\" needs an argument";
        return std::nullopt;
    }
    // A non-empty message from parse means the line was refused, and it is handed back to
    // parseScript.
    message = verb->parse(arg, command);
    if (!message.empty()) return std::nullopt;
    return command;
}

} // namespace

const std::vector<ScriptVerb>& scriptVerbs() {
    return kVerbs;
}

// A linear scan by exact name; a name that is not in the table gives null.
const ScriptVerb* findScriptVerb(std::string_view name) {
    auto verb =
        std::find_if(kVerbs.begin(), kVerbs.end(), [&](const ScriptVerb& v) { return v.name == name; });
    return verb == kVerbs.end() ? nullptr : &*verb;
}

// Each command takes two lines, e.g. "  tap TEXT | X Y" then the help indented four more spaces;
// verbs with no arguments get no trailing blank; the with-display block is added last.
std::string scriptHelp(std::string_view indent) {
    const std::string lead(indent);
    std::string help;
    for (const auto& verb : kVerbs) {
        help += lead + std::string(verb.name) + (verb.arguments.empty() ? "" : " ") +
                std::string(verb.arguments) + "\n" + lead + "    " + std::string(verb.help) + "\n";
    }
    help += lead + "with-display ... end\n" + lead +
            "    the commands between need web pages; skipped without a display\n";
    return help;
}

std::string ScriptError::describe() const {
    if (line == 0) return message;
    return "line " + std::to_string(line) + ": " + source + ": " + message;
}

// Script lines are counted from 1, blank and comment lines included, so errors and commands carry
// the line as written in the file.
ParsedScript parseScript(const std::string& text) {
    ParsedScript result;
    std::string_view rest = text;
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3); // a byte-order mark from some editors
    int number = 0;
    bool inDisplayBlock = false;
    int openedOn = 0;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        std::string_view raw = rest.substr(0, end);
        // A last line without a line break is still read; a final line break adds no empty line
        // because the loop ends on an empty rest.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++number;
        // Removes the carriage return of a CRLF line ending, so the source kept for messages has
        // no trailing carriage return either.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string line = trim(raw);
        // The check comes after trimming, so an indented "#" line is a comment too.
        if (line.empty() || line.front() == '#') continue;
        // A block of lines that need the browser engine, so a display: skipped without one.
        if (line == "with-display" || line == "end") {
            const bool opening = line == "with-display";
            // One comparison catches both errors: an opening inside a block, or an end outside
            // one.
            if (opening == inDisplayBlock) {
                result.error = ScriptError{number, std::string(raw),
                                           opening ? "a with-display block inside another"
                                                   : "an end without a with-display before it"};
                return result;
            }
            inDisplayBlock = opening;
            // Also set by `end`, but read only when a block is left open, when the last value came
            // from its opening.
            openedOn = number;
            continue;
        }
        std::string message;
        auto command = parseLine(line, message);
        if (!command) {
            result.error = ScriptError{number, std::string(raw), message};
            return result;
        }
        command->line = number;
        command->source = std::string(raw);
        // Whether a line needs a display is fixed at reading time; the runner decides whether to
        // skip it.
        command->needsDisplay = inDisplayBlock;
        result.commands.push_back(std::move(*command));
    }
    // A block still open at the end of the text is reported on its opening line, after all
    // commands were read.
    if (inDisplayBlock)
        result.error = ScriptError{openedOn, "with-display", "the with-display block has no end"};
    return result;
}

ParsedScript loadScript(const std::filesystem::path& path) {
    auto text = platform::readFile(path);
    if (!text) {
        ParsedScript result;
        result.error = ScriptError{0, {}, "cannot read the script " + path.string()};
        return result;
    }
    return parseScript(*text);
}

} // namespace vuvar
