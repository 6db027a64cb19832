/*
 * Exercises the tour-script parser and the host command-line parser. parseScript turns script text
 * into ScriptCommand records, holding the kind, text, coordinates, seconds, direction, positions,
 * push way and source line, or into one error that carries a line number and a message. loadScript
 * does the same from a file, and parseHostOptions reads the launch flags. The verb table from
 * scriptVerbs is cross-checked against its own examples, scriptHelp, hostUsage and the README. A
 * new verb therefore needs a name, an example, argument text and help that all agree.
 */
#include "host/HostOptions.h"
#include "host/ScriptCommand.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

using vuvar::parseScript;
using vuvar::ScriptCommand;
using Kind = ScriptCommand::Kind;

namespace {

// Expected parse of one line. Fields left out stay zero, which matches commands whose kind carries
// no coordinates or seconds.
struct LineCase {
    std::string line;
    Kind kind;
    std::string text;
    double x = 0, y = 0, seconds = 0;
};

TEST(ScriptParsing, ReadsEachCommand) {
    // Blanks around an argument are trimmed and inner blanks are kept. tap becomes a point only
    // with exactly two numbers: one number, or a number followed by a word, is text. A quoted type
    // argument is unescaped like a JSON string and keeps its spaces, but quotes that do not wrap
    // the whole argument stay literal. A trailing carriage return is dropped.
    const std::vector<LineCase> cases{
        {"tap 登录", Kind::tapText, "登录"},
        {"tap   请输入 工号  ", Kind::tapText, "请输入 工号"},
        {"tap 10086", Kind::tapText, "10086"}, // one number is a text
        {"tap 187.5 300", Kind::tapPoint, "", 187.5, 300},
        {"tap 12 x", Kind::tapText, "12 x"},
        {"type 张三 abc", Kind::type, "张三 abc"},
        {"type   10086  ", Kind::type, "10086"},               // unquoted: the blanks around go
        {"type \"  10086 \"", Kind::type, "  10086 "},         // quoted: they stay
        {"type \" \"", Kind::type, " "},                       // a lone space
        {"type \"say \\\"hi\\\"\"", Kind::type, "say \"hi\""}, // escaped quotes
        {"type \"a\\nb\"", Kind::type, "a\nb"},                // a line break presses return
        {"type 10 \"inch\"", Kind::type, "10 \"inch\""},       // quotes inside are plain text
        {"return", Kind::pressReturn, ""},
        {"wait 1.5", Kind::wait, "", 0, 0, 1.5},
        {"wait 0", Kind::wait, "", 0, 0, 0},
        {"settle", Kind::settle, ""},
        {"shot login-01", Kind::shot, "login-01"},
        {"frame", Kind::frame, ""},
        {"expect 首页", Kind::expect, "首页"},
        {"expect-not 账号或密码错误", Kind::expectNot, "账号或密码错误"},
        {"dump\r", Kind::dump, ""},
        {"pick-cancel", Kind::pickCancel, ""},
        {"route {\"h5Url\": \"http://x/a\"}  ", Kind::route, "{\"h5Url\": \"http://x/a\"}"},
        {"camera /tours/camera/visitor-pass.png ", Kind::camera, "/tours/camera/visitor-pass.png"},
        {"fling 187 500  0 -240", Kind::fling, "", 187, 500},
    };
    for (const auto& c : cases) {
        auto parsed = parseScript(c.line);
        // Each line must give exactly one command and no error. describe is only reached when an
        // error exists.
        ASSERT_FALSE(parsed.error) << c.line << ": " << parsed.error->describe();
        ASSERT_EQ(parsed.commands.size(), 1u) << c.line;
        const auto& command = parsed.commands[0];
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.text, c.text) << c.line;
        EXPECT_DOUBLE_EQ(command.x, c.x) << c.line;
        EXPECT_DOUBLE_EQ(command.y, c.y) << c.line;
        EXPECT_DOUBLE_EQ(command.seconds, c.seconds) << c.line;
    }
}

TEST(ScriptParsing, PressTakesATextOrAPointAndSwipeATextAndAWay) {
    using Direction = ScriptCommand::Direction;
    struct Case {
        std::string line;
        Kind kind;
        std::string text;
        double x = 0, y = 0;
        // Defaults to left, so the first swipe case needs no direction written. The direction is
        // compared only for swipe commands.
        Direction direction = Direction::left;
    };
    // The direction is the last blank- or tab-separated word, and everything before it, trimmed,
    // is the text. Inner spaces therefore survive: "swipe  商家 活动   right " gives the text "商家 活动".
    const std::vector<Case> cases{
        {"press 车位租赁还有空位吗？", Kind::pressText, "车位租赁还有空位吗？"},
        {"press 187.5 333", Kind::pressPoint, "", 187.5, 333},
        {"swipe 缴费通知 left", Kind::swipe, "缴费通知"},
        {"swipe  商家 活动   right ", Kind::swipe, "商家 活动", 0, 0, Direction::right},
        {"swipe list up", Kind::swipe, "list", 0, 0, Direction::up},
        {"swipe 工单提醒\tdown", Kind::swipe, "工单提醒", 0, 0, Direction::down},
    };
    for (const auto& c : cases) {
        auto parsed = parseScript(c.line);
        ASSERT_FALSE(parsed.error) << c.line << ": " << parsed.error->describe();
        ASSERT_EQ(parsed.commands.size(), 1u) << c.line;
        const auto& command = parsed.commands[0];
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.text, c.text) << c.line;
        EXPECT_DOUBLE_EQ(command.x, c.x) << c.line;
        EXPECT_DOUBLE_EQ(command.y, c.y) << c.line;
        if (c.kind == Kind::swipe) {
            EXPECT_EQ(command.direction, c.direction) << c.line;
        }
    }
}

TEST(ScriptParsing, FlingTakesWhereTheFingerLandsAndHowFarItGoes) {
    // The four numbers are X, Y and then the finger's travel DX, DY. Negative and fractional
    // travel is kept as written.
    auto parsed = parseScript("fling 187 500 -10 -240.5");
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.commands.size(), 1u);
    EXPECT_EQ(parsed.commands[0].dx, -10);
    EXPECT_EQ(parsed.commands[0].dy, -240.5);
}

TEST(ScriptParsing, PickTakesPositionsInOrder) {
    // Positions may be separated by any run of spaces or tabs, and they keep their written order
    // rather than being sorted.
    auto parsed = parseScript("pick 3  1\t2");
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.commands.size(), 1u);
    EXPECT_EQ(parsed.commands[0].kind, Kind::pick);
    EXPECT_EQ(parsed.commands[0].positions, (std::vector<int>{3, 1, 2}));
}

TEST(ScriptParsing, PushTakesTheUserInfoAndTheWayItComes) {
    using Way = ScriptCommand::PushWay;
    // The way is an optional last word after the JSON object, and without one it is active. Only a
    // word outside the object counts, which is why the last case is still active.
    const struct {
        std::string line;
        std::string json;
        Way way;
    } cases[] = {
        {R"(push {"cmd": 1, "url": "http://x/a"})", R"({"cmd": 1, "url": "http://x/a"})", Way::active},
        {R"(push {"cmd": 0, "bid": "A0004"} inactive)", R"({"cmd": 0, "bid": "A0004"})", Way::inactive},
        {R"(push {"aps": {"alert": "a b"}}  background)", R"({"aps": {"alert": "a b"}})", Way::background},
        {"push {\"cmd\": 2}\ttap  ", R"({"cmd": 2})", Way::tap},
        {R"(push {"cmd": 2} active)", R"({"cmd": 2})", Way::active},
        // A way's name inside the JSON is part of it.
        {R"(push {"aps": {"alert": "tap"}})", R"({"aps": {"alert": "tap"}})", Way::active},
    };
    for (const auto& c : cases) {
        auto parsed = parseScript(c.line);
        ASSERT_FALSE(parsed.error) << c.line << ": " << parsed.error->describe();
        ASSERT_EQ(parsed.commands.size(), 1u) << c.line;
        EXPECT_EQ(parsed.commands[0].kind, Kind::push) << c.line;
        EXPECT_EQ(parsed.commands[0].text, c.json) << c.line;
        EXPECT_EQ(parsed.commands[0].pushWay, c.way) << c.line;
    }
}

TEST(ScriptParsing, SkipsBlankAndCommentLinesButCountsThem) {
    auto parsed = parseScript("\xEF\xBB\xBF# sign in\n\n   \ntap 登录\r\n  # later\nexpect 首页");
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.commands.size(), 2u);
    EXPECT_EQ(parsed.commands[0].line, 4);
    EXPECT_EQ(parsed.commands[0].source, "tap 登录");
    EXPECT_EQ(parsed.commands[1].line, 6);
}

TEST(ScriptParsing, RefusesWhatIsNotACommandWithItsLine) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"jump 3", "unknown command \"jump\""},
        {"tap", "needs an argument"},
        {"expect   ", "needs an argument"},
        {"return now", "takes no argument"},
        {"wait soon", "wait needs a number"},
        {"wait -1", "wait needs a number"},
        {"wait 1e9", "wait needs a number"},
        {"wait nan", "wait needs a number"},
        {"shot ../outside", "plain file name"},
        {"shot a/b", "plain file name"},
        {"Tap 登录", "unknown command"},
        {"pick", "needs an argument"},
        {"pick 0", "positions counted from 1"},
        {"pick 1 two", "positions counted from 1"},
        {"pick 1.5", "positions counted from 1"},
        {"pick-cancel 2", "takes no argument"},
        {"type \"unfinished", "one JSON string"},
        {"type \"a\" b", "one JSON string"},
        {"route", "needs an argument"},
        {"route [1]", "JSON object of a configured function"},
        {"route {\"a\":", "JSON object of a configured function"},
        {"push", "needs an argument"},
        {"push tap", "JSON object of a notification's user info"},
        {"push [1] inactive", "JSON object of a notification's user info"},
        {"push {\"cmd\": 1} later", "JSON object of a notification's user info"},
        {"camera", "needs an argument"},
        {"press", "needs an argument"},
        {"swipe", "needs an argument"},
        {"swipe left", "a text and then left, right, up or down"},
        {"swipe 缴费通知", "a text and then left, right, up or down"},
        {"swipe 缴费通知 sideways", "a text and then left, right, up or down"},
        {"fling 187 500 0", "X Y DX DY"},
        {"fling 187 500 0 up", "X Y DX DY"},
    };
    for (const auto& [line, message] : cases) {
        auto parsed = parseScript("expect a\n# note\n" + line + "\nexpect b");
        ASSERT_TRUE(parsed.error) << line;
        EXPECT_EQ(parsed.error->line, 3) << line;
        EXPECT_NE(parsed.error->message.find(message), std::string::npos)
            << line << ": " << parsed.error->message;
        EXPECT_EQ(parsed.error->describe().rfind("line 3: " + line, 0), 0u) << parsed.error->describe();
    }
}

TEST(ScriptParsing, MarksTheCommandsOfAWithDisplayBlock) {
    // Commands between with-display and end are flagged needsDisplay. The markers and the comment
    // produce no command, so exactly four commands result.
    auto parsed = parseScript("tap a\nwith-display\ntap b\n# inside\nshot c\nend\ntap d");
    ASSERT_FALSE(parsed.error) << parsed.error->describe();
    std::vector<std::pair<std::string, bool>> marks;
    for (const auto& command : parsed.commands)
        marks.emplace_back(command.text, command.needsDisplay);
    EXPECT_EQ(marks, (std::vector<std::pair<std::string, bool>>{
                         {"a", false}, {"b", true}, {"c", true}, {"d", false}}));

    const std::vector<std::tuple<std::string, int, std::string>> broken{
        {"tap a\nwith-display\nwith-display\nend", 3, "inside another"},
        {"tap a\nend", 2, "without a with-display"},
        {"with-display\ntap a", 1, "has no end"},
    };
    for (const auto& [script, line, message] : broken) {
        auto result = parseScript(script);
        ASSERT_TRUE(result.error) << script;
        EXPECT_EQ(result.error->line, line) << script;
        EXPECT_NE(result.error->message.find(message), std::string::npos) << result.error->message;
    }
}

TEST(ScriptParsing, AnUnreadableFileIsAnError) {
    support::TempDir dir;
    // A missing path and a directory must both yield an error rather than an empty command list.
    EXPECT_TRUE(vuvar::loadScript(dir.path() / "missing.tour").error);
    EXPECT_TRUE(vuvar::loadScript(dir.path()).error); // a folder
    std::ofstream(dir.path() / "ok.tour") << "expect a\n";
    auto parsed = vuvar::loadScript(dir.path() / "ok.tour");
    EXPECT_FALSE(parsed.error);
    EXPECT_EQ(parsed.commands.size(), 1u);
}

// Without --headless the result is window mode with only a home set.
TEST(HostOptions, ReadsBothModes) {
    std::string error;
    auto window = vuvar::parseHostOptions({"--home", "/tmp/h"}, &error);
    ASSERT_TRUE(window) << error;
    EXPECT_FALSE(window->headless);
    EXPECT_EQ(window->home, std::filesystem::path("/tmp/h"));

    auto headless = vuvar::parseHostOptions(
        {"--headless", "--script", "a.tour", "--shots", "out", "--home", "h"}, &error);
    ASSERT_TRUE(headless) << error;
    EXPECT_TRUE(headless->headless);
    EXPECT_EQ(headless->script, "a.tour");
    EXPECT_EQ(headless->shots, "out");

    auto smoke = vuvar::parseHostOptions({"--smoke-test"}, &error);
    ASSERT_TRUE(smoke) << error;
    EXPECT_TRUE(smoke->smokeTest);
    // --smoke-test alone leaves home unset, so home is optional in that mode.
    EXPECT_FALSE(smoke->home);
}

TEST(HostOptions, RefusesWhatDoesNotFit) {
    // Refused in turn: headless without a script, flags missing their values, a script or shots
    // folder without headless, an unknown flag, an empty home, and a smoke test combined with a
    // headless run.
    const std::vector<std::vector<std::string>> cases{
        {"--headless"},     {"--script", "a.tour"},
        {"--home"},         {"--headless", "--script"},
        {"--shots", "out"}, {"--frobnicate"},
        {"--home", ""},     {"--headless", "--script", "a", "--smoke-test"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(vuvar::parseHostOptions(args, &error)) << ::testing::PrintToString(args);
        // A refusal must also fill in the error text, not just return empty.
        EXPECT_FALSE(error.empty());
    }
}

// The commands are rows of one table: each parses the example its help shows, the help and the
// usage text name it, and a line that misuses it is refused naming the line.
TEST(ScriptVerbs, EveryCommandParsesItsExampleAndIsInTheHelp) {
    const std::string help = vuvar::scriptHelp();
    const std::string usage = vuvar::hostUsage();
    std::set<std::string_view> names;
    for (const auto& verb : vuvar::scriptVerbs()) {
        const std::string name(verb.name);
        SCOPED_TRACE(name);
        // Names must be unique, and findScriptVerb must return this very row, compared by address.
        EXPECT_TRUE(names.insert(verb.name).second) << "named twice";
        EXPECT_EQ(vuvar::findScriptVerb(name), &verb);
        const std::string example(verb.example);
        // The example is either the bare name or the name followed by a space. An example for
        // pick-cancel therefore cannot pass as one for pick.
        EXPECT_TRUE(example == name || example.rfind(name + " ", 0) == 0) << example;
        // A verb has an argument parser exactly when it documents arguments.
        EXPECT_EQ(verb.parse == nullptr, verb.arguments.empty());

        auto parsed = parseScript("# the example\n" + example);
        ASSERT_FALSE(parsed.error) << parsed.error->describe();
        ASSERT_EQ(parsed.commands.size(), 1u);
        EXPECT_EQ(parsed.commands[0].verb, &verb);
        EXPECT_EQ(parsed.commands[0].line, 2);

        // The help must list each verb as two spaces, the name, and a space with its argument text
        // if it has any. A newline follows, then the help text indented six spaces, as in "  name
        // <arguments>\n      <help>\n".
        const std::string line =
            "  " + name + (verb.arguments.empty() ? "" : " " + std::string(verb.arguments));
        EXPECT_NE(help.find(line + "\n      " + std::string(verb.help) + "\n"), std::string::npos) << help;
        // The usage text only has to mention the name after a space, followed by a space when the
        // verb takes arguments.
        EXPECT_NE(usage.find(" " + name + (verb.arguments.empty() ? "" : " ")), std::string::npos) << usage;

        const std::string misuse = verb.parse ? name : name + " 1";
        auto refused = parseScript("expect a\n" + misuse);
        ASSERT_TRUE(refused.error) << misuse;
        EXPECT_EQ(refused.error->describe(),
                  "line 2: " + misuse + ": \"" + name +
                      (verb.parse ? "\" needs an argument" : "\" takes no argument"));
    }
    EXPECT_EQ(vuvar::findScriptVerb("jump"), nullptr);
    auto unknown = parseScript("expect a\n\njump 3");
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->describe(), "line 3: jump 3: unknown command \"jump\"");
    auto bad = parseScript("tap 登录\nwait soon");
    ASSERT_TRUE(bad.error);
    // The full wait message states the allowed range of 0 to 3600 seconds, which is why "wait 1e9"
    // is refused.
    EXPECT_EQ(bad.error->describe(), "line 2: wait soon: wait needs a number of seconds from 0 to 3600");
}

#ifdef VUVAR_TOURS_DIR
TEST(ScriptVerbs, TheReadmeNamesEveryCommand) {
    // The README is found two levels above the tours folder. Each verb must appear in backticks,
    // either alone or followed by a space and its arguments.
    std::ifstream in(std::filesystem::path(VUVAR_TOURS_DIR) / "../../README.md");
    ASSERT_TRUE(in);
    const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const auto& verb : vuvar::scriptVerbs()) {
        const std::string name(verb.name);
        EXPECT_TRUE(readme.find("`" + name + " ") != std::string::npos ||
                    readme.find("`" + name + "`") != std::string::npos)
            << name;
    }
}
#endif

} // namespace
