#include "host/ScriptCommand.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace vuvar {

namespace {

// Longer waits are almost certainly a typo (minutes where seconds were meant).
constexpr double kMaxWaitSeconds = 3600;

std::string trim(std::string_view s) {
    const char* spaces = " \t\r\n\f\v";
    auto first = s.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(spaces);
    return std::string(s.substr(first, last - first + 1));
}

std::optional<double> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "X Y": two numbers separated by blanks.
std::optional<std::pair<double, double>> parsePoint(const std::string& arg) {
    auto gap = arg.find_first_of(" \t");
    if (gap == std::string::npos) return std::nullopt;
    auto x = parseNumber(std::string_view(arg).substr(0, gap));
    auto y = parseNumber(trim(std::string_view(arg).substr(gap)));
    if (!x || !y) return std::nullopt;
    return std::make_pair(*x, *y);
}

using Kind = ScriptCommand::Kind;

struct Verb {
    Kind kind;
    bool takesArgument;
};

const std::map<std::string, Verb, std::less<>>& verbs() {
    static const std::map<std::string, Verb, std::less<>> table{
        {"tap", {Kind::tapText, true}},
        {"press", {Kind::pressText, true}},
        {"swipe", {Kind::swipe, true}},
        {"type", {Kind::type, true}},
        {"return", {Kind::pressReturn, false}},
        {"wait", {Kind::wait, true}},
        {"settle", {Kind::settle, false}},
        {"shot", {Kind::shot, true}},
        {"frame", {Kind::frame, false}},
        {"expect", {Kind::expect, true}},
        {"expect-not", {Kind::expectNot, true}},
        {"dump", {Kind::dump, false}},
        {"pick", {Kind::pick, true}},
        {"pick-cancel", {Kind::pickCancel, false}},
        {"route", {Kind::route, true}},
        {"push", {Kind::push, true}},
        {"camera", {Kind::camera, true}},
        {"fling", {Kind::fling, true}},
    };
    return table;
}

// Reads one non-blank, non-comment line; the message says what is wrong otherwise.
std::optional<ScriptCommand> parseLine(const std::string& line, std::string& message) {
    ScriptCommand command;
    auto gap = line.find_first_of(" \t");
    std::string word = line.substr(0, gap);
    std::string arg = gap == std::string::npos ? std::string() : trim(std::string_view(line).substr(gap));

    auto verb = verbs().find(word);
    if (verb == verbs().end()) {
        message = "unknown command \"" + word + "\"";
        return std::nullopt;
    }
    command.kind = verb->second.kind;
    if (verb->second.takesArgument && arg.empty()) {
        message = "\"" + word + "\" needs an argument";
        return std::nullopt;
    }
    if (!verb->second.takesArgument && !arg.empty()) {
        message = "\"" + word + "\" takes no argument";
        return std::nullopt;
    }
    switch (command.kind) {
    case Kind::tapText:
    case Kind::pressText:
        if (auto point = parsePoint(arg)) {
            command.kind = command.kind == Kind::tapText ? Kind::tapPoint : Kind::pressPoint;
            command.x = point->first;
            command.y = point->second;
        } else {
            command.text = arg;
        }
        break;
    case Kind::swipe: {
        // The direction comes last: "swipe 缴费通知 left".
        static const std::map<std::string, ScriptCommand::Direction, std::less<>> directions{
            {"left", ScriptCommand::Direction::left},
            {"right", ScriptCommand::Direction::right},
            {"up", ScriptCommand::Direction::up},
            {"down", ScriptCommand::Direction::down},
        };
        auto gap = arg.find_last_of(" \t");
        auto direction = gap == std::string::npos ? directions.end()
                                                  : directions.find(std::string_view(arg).substr(gap + 1));
        if (direction == directions.end()) {
            message = "swipe needs a text and then left, right, up or down, e.g. swipe 缴费通知 left";
            return std::nullopt;
        }
        command.direction = direction->second;
        command.text = trim(std::string_view(arg).substr(0, gap));
        break;
    }
    case Kind::fling: {
        std::istringstream words(arg);
        std::vector<double> numbers;
        bool allNumbers = true;
        for (std::string w; words >> w;) {
            auto n = parseNumber(w);
            allNumbers = allNumbers && n.has_value();
            numbers.push_back(n.value_or(0));
        }
        if (!allNumbers || numbers.size() != 4) {
            message = "fling needs where the finger lands and how far it goes: X Y DX DY";
            return std::nullopt;
        }
        command.x = numbers[0];
        command.y = numbers[1];
        command.dx = numbers[2];
        command.dy = numbers[3];
        break;
    }
    case Kind::wait: {
        auto seconds = parseNumber(arg);
        if (!seconds || *seconds < 0 || *seconds > kMaxWaitSeconds) {
            message = "wait needs a number of seconds from 0 to 3600";
            return std::nullopt;
        }
        command.seconds = *seconds;
        break;
    }
    case Kind::type:
        // Quoted, the text is a JSON string: spaces at either end stay, \" and \\ escape.
        if (arg.front() == '"') {
            auto quoted = platform::parseJson(arg);
            if (!quoted || !quoted->is_string()) {
                message = "a quoted text must be one JSON string, e.g. \"  two spaces before\"";
                return std::nullopt;
            }
            command.text = quoted->get<std::string>();
            break;
        }
        command.text = arg;
        break;
    case Kind::pick: {
        std::string_view rest = arg;
        while (!rest.empty()) {
            auto gap = rest.find_first_of(" \t");
            auto word = rest.substr(0, gap);
            auto number = parseNumber(word);
            if (!number || *number < 1 || *number != std::floor(*number) || *number > 100000) {
                message = "pick needs positions counted from 1";
                return std::nullopt;
            }
            command.positions.push_back(static_cast<int>(*number));
            rest = gap == std::string_view::npos ? std::string_view() : rest.substr(gap);
            rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        }
        break;
    }
    case Kind::route: {
        auto function = platform::parseJson(arg);
        if (!function || !function->is_object()) {
            message =
                "route needs the JSON object of a configured function, e.g. {\"h5Url\": \"http://...\"}";
            return std::nullopt;
        }
        command.text = arg;
        break;
    }
    case Kind::push: {
        // The way comes last when it is given: "{...} inactive".
        static const std::map<std::string, ScriptCommand::PushWay, std::less<>> ways{
            {"active", ScriptCommand::PushWay::active},
            {"inactive", ScriptCommand::PushWay::inactive},
            {"background", ScriptCommand::PushWay::background},
            {"tap", ScriptCommand::PushWay::tap},
        };
        std::string json = arg;
        if (auto gap = arg.find_last_of(" \t"); gap != std::string::npos) {
            if (auto way = ways.find(std::string_view(arg).substr(gap + 1)); way != ways.end()) {
                command.pushWay = way->second;
                json = trim(std::string_view(arg).substr(0, gap));
            }
        }
        auto userInfo = platform::parseJson(json);
        if (!userInfo || !userInfo->is_object()) {
            message = "push needs the JSON object of a notification's user info, then optionally active, "
                      "inactive, background or tap, e.g. {\"cmd\": 1, \"url\": \"http://...\"} inactive";
            return std::nullopt;
        }
        command.text = json;
        break;
    }
    case Kind::shot:
        // The picture stays inside the shots folder.
        if (arg.find('/') != std::string::npos || arg.front() == '.') {
            message = "a shot name is a plain file name (no \"/\", not starting with \".\")";
            return std::nullopt;
        }
        command.text = arg;
        break;
    default:
        command.text = arg;
        break;
    }
    return command;
}

} // namespace

std::string ScriptError::describe() const {
    if (line == 0) return message;
    return "line " + std::to_string(line) + ": " + source + ": " + message;
}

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
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        // A block of lines that need the browser engine, so a display: skipped without one.
        if (line == "with-display" || line == "end") {
            const bool opening = line == "with-display";
            if (opening == inDisplayBlock) {
                result.error = ScriptError{number, std::string(raw),
                                           opening ? "a with-display block inside another"
                                                   : "an end without a with-display before it"};
                return result;
            }
            inDisplayBlock = opening;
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
        command->needsDisplay = inDisplayBlock;
        result.commands.push_back(std::move(*command));
    }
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
