/*
 * Checks how Settings builds its values: a built-in set of constants, overlaid member by member by
 * a settings.json in the current app data folder. Each test first makes a support::TempHome, which
 * points the app data folder at a fresh folder, so loaded() reads only what that test wrote there.
 * An override that is damaged, nested too deep, unreadable or not a regular file is named in the
 * log and skipped, and the file itself is neither moved nor copied. Settings::shared() is expected
 * to follow the data folder as homes come and go.
 */
#include "platform/foundation/AppData.h"
#include "platform/foundation/LogCapture.h"
#include "platform/foundation/Settings.h"
#include "tests/support/NestedJson.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unreadable.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace platform;

namespace {

// Loads into a fresh object and returns it, so callers can hold a const Settings; it reads
// whichever data folder is current at the call, so a TempHome must already exist.
Settings loaded() {
    Settings s;
    s.load();
    return s;
}

} // namespace

TEST(SettingsTest, TheBuiltInFileHoldsEveryConstantWithPlaceholderSecrets) {
    support::TempHome home;
    const Settings s = loaded();
    // Each dotted path must resolve to non-empty text from the built-in set alone, since this home
    // has no override file.
    const char* required[] = {
        "server.productionHost", "server.uploadHost", "app.bundleIdentifier",
        "app.shortVersion",      "app.bundleVersion", "app.displayName",
        "push.appKey",           "push.channel",      "share.appKey",
        "share.qqAppId",         "share.qqAppKey",    "share.wechatAppId",
        "share.wechatAppSecret", "share.shareUrl",    "share.weiboRedirectUrl",
        "analytics.appKey",      "analytics.channel", "analytics.reportPolicy",
    };
    for (const char* path : required)
        EXPECT_NE(s.string(path), "") << path;
    // Secret values ship as text containing "placeholder"; a find() that returns npos fails that
    // path.
    for (const char* secret :
         {"push.appKey", "share.appKey", "share.qqAppKey", "share.wechatAppSecret", "analytics.appKey"})
        EXPECT_NE(s.string(secret).find("placeholder"), std::string::npos) << secret;
    // The later tests use this built-in host as the sign that no override applied.
    EXPECT_TRUE(s.string("server.productionHost").ends_with(".example"));
}

TEST(SettingsTest, TheDataFolderFileOverridesMemberByMember) {
    support::TempHome home;
    ASSERT_TRUE(writeFileAtomically(home.path() / "settings.json", R"({
        "server": {"productionHost": "127.0.0.1:8080"},
        "push": {"channel": "local", "extra": {"deep": "yes"}},
        "analytics": null,
        "added": {"key": "value"}
    })"));
    // The baseline is loaded under an empty home of its own; that home is current only while
    // loaded() runs and ends when the lambda returns, which makes the override's home current
    // again for the load below.
    const Settings base = [] {
        support::TempHome empty;
        return loaded();
    }();
    const Settings s = loaded();

    // Objects merge key by key: productionHost is replaced, uploadHost (absent from the override)
    // keeps its built-in value, and keys found only in the override, such as push.extra.deep and
    // added.key, are added.
    EXPECT_EQ(s.string("server.productionHost"), "127.0.0.1:8080");
    EXPECT_EQ(s.string("server.uploadHost"), base.string("server.uploadHost"));
    EXPECT_EQ(s.string("push.channel"), "local");
    EXPECT_EQ(s.string("push.appKey"), base.string("push.appKey"));
    EXPECT_EQ(s.string("push.extra.deep"), "yes");
    EXPECT_EQ(s.string("added.key"), "value");
    // A null member replaces the whole built-in object instead of merging into it, so "analytics"
    // reads as an empty Json, while "app", not named in the override, equals the baseline.
    EXPECT_EQ(s.value("analytics"), Json());
    EXPECT_EQ(s.value("app"), base.value("app"));
}

TEST(SettingsTest, ADamagedOverrideIsIgnoredAndLeftWhereItIs) {
    // Truncated JSON, an array, a bare string and an empty file: none is an object at the top.
    // Each case gets its own home, so no case sees another's file.
    for (const std::string bytes : {"{\"server\": {\"productionHost\": ", "[1, 2]", "\"host\"", ""}) {
        support::TempHome home;
        const auto override = home.path() / "settings.json";
        ASSERT_TRUE(writeFileAtomically(override, bytes));
        LogCapture log;
        const Settings s = loaded();
        // Each leaves the built-in host, names settings.json in the log, keeps its bytes, and adds
        // no file: a count of one means nothing was moved aside or left as a temporary.
        EXPECT_EQ(s.string("server.productionHost"), "api.vuvar.example") << bytes;
        EXPECT_TRUE(log.containsText("settings.json")) << bytes;
        EXPECT_EQ(readFile(override), bytes);
        EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 1) << bytes;
    }
}

TEST(SettingsTest, AnOverrideTooDeepUnreadableOrNotAFileIsIgnoredAndLeftAsItIs) {
    using support::nestedJson;
    using support::Nesting;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* logged;
    };
    // Both nestings are far past the 512 levels the logged message names; the FIFO and the folder
    // stand where a regular file is expected.
    const Case cases[] = {
        {"nested 60,000 levels",
         [](const fs::path& f) {
             // An ASSERT in this lambda returns only from the lambda; the failure is still
             // recorded against the test.
             ASSERT_TRUE(
                 writeFileAtomically(f, R"({"server":)" + nestedJson(60'000, Nesting::Objects) + "}"));
         },
         "nested deeper than 512 levels"},
        {"nested 300,000 levels of arrays",
         [](const fs::path& f) {
             ASSERT_TRUE(writeFileAtomically(f, R"({"push":)" + nestedJson(300'000, Nesting::Arrays) + "}"));
         },
         "nested deeper than 512 levels"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "not a regular file"},
        {"a folder", [](const fs::path& f) { ASSERT_TRUE(fs::create_directory(f)); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempHome home;
        const auto override = home.path() / "settings.json";
        c.make(override);
        LogCapture log;
        const Settings s = loaded(); // (a FIFO read would wait here for ever)
        EXPECT_EQ(s.string("server.productionHost"), "api.vuvar.example");
        EXPECT_TRUE(log.containsText(c.logged));
        // symlink_status looks at the entry itself, so the FIFO or folder counts as present
        // without being opened.
        EXPECT_TRUE(fs::exists(fs::symlink_status(override)));
        EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 1);
    }

    // The unreadable case comes after the loop because GTEST_SKIP ends the whole test and would
    // otherwise drop the cases above.
    support::TempHome home;
    const auto override = home.path() / "settings.json";
    ASSERT_TRUE(writeFileAtomically(override, R"({"server": {"productionHost": "127.0.0.1:1"}})"));
    {
        // The file is unreadable only while this object lives; active() is false where it cannot
        // be made so.
        support::UnreadableFile unreadable(override);
        if (!unreadable.active()) GTEST_SKIP() << "cannot make a file unreadable here";
        LogCapture log;
        EXPECT_EQ(loaded().string("server.productionHost"), "api.vuvar.example");
        EXPECT_TRUE(log.containsText("cannot be read (Permission denied)"));
    }
    // Once readable again the same file applies, so being skipped left it usable.
    EXPECT_EQ(loaded().string("server.productionHost"), "127.0.0.1:1");
}

TEST(SettingsTest, StringFallsBackWhenThePathIsAbsentOrNotText) {
    support::TempHome home;
    ASSERT_TRUE(writeFileAtomically(home.path() / "settings.json", R"({"n": {"port": 8080, "empty": ""}})"));
    const Settings s = loaded();
    struct Case {
        const char* path;
        std::string expected;
    };
    // Only a string found at the exact path is returned; an object, a number, a path running below
    // a string, a missing segment and the empty path all give the fallback, while a present empty
    // string comes back as it is.
    const Case cases[] = {
        {"server.productionHost", "api.vuvar.example"},
        {"server", "fb"},                  // an object
        {"server.productionHost.x", "fb"}, // below a string
        {"server.missing", "fb"},
        {"nothing.at.all", "fb"},
        {"n.port", "fb"}, // a number
        {"n.empty", ""},  // present and empty is not absent
        {"", "fb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.string(c.path, "fb"), c.expected) << c.path;
    // value() still hands back the number that string() refused.
    EXPECT_EQ(s.value("n.port"), Json(8080));
}

// The first home's override applies, an inner home without one shows the built-in host, and ending
// the inner home brings "one" back, so shared() must load again each time the data folder changes.
TEST(SettingsTest, SharedReloadsWhenTheDataFolderChanges) {
    support::TempHome first;
    ASSERT_TRUE(
        writeFileAtomically(first.path() / "settings.json", R"({"server": {"productionHost": "one"}})"));
    EXPECT_EQ(Settings::shared().string("server.productionHost"), "one");
    {
        support::TempHome second;
        EXPECT_EQ(Settings::shared().string("server.productionHost"), "api.vuvar.example");
    }
    EXPECT_EQ(Settings::shared().string("server.productionHost"), "one");
}
