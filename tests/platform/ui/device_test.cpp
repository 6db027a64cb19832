/*
 * Checks the device-facing singletons. Screen::main reports a 375×667 screen at scale 2, with a
 * 20-point status bar taken off the top of the application frame. Device reports the kernel's
 * uname fields until overrides replace them. Bundle::main takes its info dictionary from
 * settings.json under a temporary home and looks up localized strings in a string table, answering
 * with the key itself when the key is missing or the table cannot be parsed. The singletons
 * outlive each test, so tests that depend on the table reload the bundle, and the one that changes
 * the environment restores it.
 */
#include "platform/foundation/AppData.h"
#include "platform/ui/Device.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace platform;

namespace {

class DeviceTest : public support::WindowTest {};

} // namespace

TEST_F(DeviceTest, TheScreenIsAPhoneWithAStatusBarUnlessHidden) {
    Screen& screen = Screen::main();
    EXPECT_EQ(screen.bounds(), (Rect{0, 0, 375, 667}));
    EXPECT_EQ(screen.scale(), 2);
    // The application frame is the bounds less the top 20 points: 667 − 20 = 647. After setSize to
    // 414×736 at scale 3 it becomes 736 − 20 = 716.
    EXPECT_EQ(screen.applicationFrame(), (Rect{0, 20, 375, 647}));
    screen.setSize({414, 736}, 3);
    EXPECT_EQ(screen.scale(), 3);
    EXPECT_EQ(screen.applicationFrame(), (Rect{0, 20, 414, 716}));
    screen.setStatusBarHidden(true);
    EXPECT_EQ(screen.applicationFrame(), screen.bounds());
}

TEST_F(DeviceTest, TheDeviceTellsTheKernelsFactsUnlessOverridden) {
    utsname u{};
    // uname returns 0 on success; its sysname, release and machine fields are the expected values.
    ASSERT_EQ(::uname(&u), 0);
    Device& device = Device::current();
    EXPECT_EQ(device.systemName(), u.sysname);
    EXPECT_EQ(device.systemVersion(), u.release);
    EXPECT_EQ(device.machineIdentifier(), u.machine);
    // Only the machine identifier and system version get overrides; systemName keeps the kernel's
    // value.
    device.setMachineIdentifierOverride("iPhone7,1");
    device.setSystemVersionOverride("9.3.2");
    EXPECT_EQ(device.machineIdentifier(), "iPhone7,1");
    EXPECT_EQ(device.systemVersion(), "9.3.2");
}

TEST_F(DeviceTest, BundleInformationComesFromTheSettings) {
    support::TempHome home;
    ASSERT_TRUE(writeFileAtomically(home.path() / "settings.json", R"({"app": {"displayName": "测试版"}})"));
    const Bundle& bundle = Bundle::main();
    const struct {
        const char* key;
        // std::nullopt means infoValue gives no value for that key.
        std::optional<std::string> value;
    } cases[] = {
        {"CFBundleIdentifier", "com.vuvar.steward"},
        {"CFBundleShortVersionString", "1.0.0"},
        {"CFBundleVersion", "1"},
        {"CFBundleDisplayName", "测试版"},
        {"CFBundleName", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundle.infoValue(c.key), c.value) << c.key;
    // The dictionary holds exactly the four keys that have values; the absent name is not stored
    // as an empty entry.
    EXPECT_EQ(bundle.infoDictionary().size(), 4u);
    EXPECT_EQ(bundle.infoDictionary()["CFBundleDisplayName"], "测试版");
}

TEST_F(DeviceTest, LocalizedStringsComeFromTheTableOrShowTheirKey) {
    Bundle& bundle = Bundle::main();
    // Reloading first means the lookups read the table currently in the resources, not one left
    // behind by an earlier test.
    bundle.reload();
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"loading_load", "正在加载..."},
        {"loading_nodata", "暂无数据"},
        {"loading_nonet", "网络不给力，请检查网络"},
        {"alert_title", "提示"},
        {"alert_sure", "确定"},
        {"alert_cancel", "取消"},
        {"alert_retry", "重试"},
        {"alert_failure", "操作失败"},
        {"no_such_key", "no_such_key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundle.localizedString(c.key), c.text) << c.key;
}

TEST_F(DeviceTest, ABrokenStringTableShowsKeysInsteadOfFailing) {
    support::TempDir resources;
    // Writes JSON that stops after its first key, so the zh-Hans table cannot be parsed.
    ASSERT_TRUE(writeFileAtomically(resources.path() / "strings" / "zh-Hans.json", "{\"alert_title\": "));
    const char* previous = std::getenv("VUVAR_RESOURCES");
    // Keeps whether the variable was set, and its value, because setenv changes the whole process
    // and later tests must see it as before.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("VUVAR_RESOURCES", resources.path().c_str(), 1);
    // The bundle reads its table on reload; without this call the old table would still answer.
    Bundle::main().reload();
    EXPECT_EQ(Bundle::main().localizedString("alert_title"), "alert_title");
    if (saved)
        ::setenv("VUVAR_RESOURCES", saved->c_str(), 1);
    else
        ::unsetenv("VUVAR_RESOURCES");
    // After restoring, the reload brings back the normal table, and the check confirms it.
    Bundle::main().reload();
    EXPECT_EQ(Bundle::main().localizedString("alert_title"), "提示");
}
