/*
 * Checks what UIDeviceCommon reports about the device, set through the platform's Screen and
 * Device overrides. It covers height classes, screen and frame sizes, names for machine
 * identifiers, the system version's leading number, and a dictionary of seven facts. Each test
 * sets the overrides it reads before asking. The facts dictionary is the exception: it is built at
 * first use and kept.
 */
#include "platform/ui/Device.h"
#include "tests/support/app/CoreTest.h"
#include "uikit/UIDeviceCommon.h"

#include <gtest/gtest.h>

#include <string>

using platform::Device;
using platform::Screen;
using vuvar::UIDeviceCommon;

namespace {

// The fixture's data directory: the built-in settings, whatever the user's data folder says.
class DeviceFactsTest : public vuvar::test::CoreTest {};

} // namespace

// The cases sit on each edge of the four classes (773/772, 667/666, 480/479), and at each height
// at most one class holds; below 480 none does.
TEST_F(DeviceFactsTest, ScreenClassesFollowTheHeightAndNeverOverlap) {
    const struct {
        double height;
        bool is5point5, is4point7, is4point0, is3point5;
    } cases[] = {
        {812, true, false, false, false}, {773, true, false, false, false}, {772, false, true, false, false},
        {736, false, true, false, false}, {667, false, true, false, false}, {666, false, false, true, false},
        {568, false, false, true, false}, {480, false, false, false, true}, {479, false, false, false, false},
    };
    for (const auto& c : cases) {
        Screen::main().setSize({375, c.height});
        EXPECT_EQ(UIDeviceCommon::BOOL_SCREEN_5POINT5(), c.is5point5) << c.height;
        EXPECT_EQ(UIDeviceCommon::BOOL_SCREEN_4POINT7(), c.is4point7) << c.height;
        EXPECT_EQ(UIDeviceCommon::BOOL_SCREEN_4POINT0(), c.is4point0) << c.height;
        EXPECT_EQ(UIDeviceCommon::BOOL_SCREEN_3POINT5(), c.is3point5) << c.height;
    }
}

// On 320 by 480, deviceHeight is 20 points under the screen, 460. mainViewFrame is 416 high with
// the status bar shown and 436 with it hidden.
TEST_F(DeviceFactsTest, SizesComeFromTheScreenAndItsApplicationFrame) {
    Screen::main().setSize({320, 480});
    EXPECT_EQ(UIDeviceCommon::screenWidth(), 320);
    EXPECT_EQ(UIDeviceCommon::screenHeight(), 480);
    EXPECT_EQ(UIDeviceCommon::deviceWidth(), 320);
    EXPECT_EQ(UIDeviceCommon::deviceHeight(), 460);
    EXPECT_EQ(UIDeviceCommon::mainViewFrame(), (platform::Rect{0, 0, 320, 416}));
    Screen::main().setStatusBarHidden(true);
    EXPECT_EQ(UIDeviceCommon::mainViewFrame(), (platform::Rect{0, 0, 320, 436}));
}

// Identifiers must match exactly: a lowercase one, an unknown model and empty text give empty
// text, while x86_64 and i386 give the generic phone name.
TEST_F(DeviceFactsTest, MachineIdentifiersMapToMarketingNames) {
    const struct {
        const char* identifier;
        const char* name;
    } cases[] = {
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone8,2", "iPhone 6s Plus"},
        {"iPhone7,2", "iPhone 6"},
        {"iPhone8,1", "iPhone 6s"},
        {"iPhone3,3", "iPhone 4"},
        {"iPhone4,1", "iPhone 4S"},
        {"iPhone5,2", "iPhone 5"},
        {"iPhone5,4", "iPhone 5c"},
        {"x86_64", "iPhone"},
        {"i386", "iPhone"},
        {"iPod5,1", "iPod Touch 5G"},
        {"iPad2,4", "iPad 2"},
        {"iPad2,5", "iPad mini"},
        {"iPad4,6", "iPad mini 2G"},
        {"iPad4,3", "iPad Air"},
        {"iPhone9,1", ""},
        {"iphone7,1", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        Device::current().setMachineIdentifierOverride(c.identifier);
        EXPECT_EQ(UIDeviceCommon::instanceSingleton().deviceName(), c.name) << c.identifier;
    }
}

// IOSVersion keeps the first two numbers: "9.3.2" gives 9.3, and the trailing text of
// "6.1.0-18-amd64" is ignored. Both are compared at float precision.
TEST_F(DeviceFactsTest, TheVersionIsTheLeadingNumberOfTheSystemVersion) {
    Device::current().setSystemVersionOverride("9.3.2");
    EXPECT_FLOAT_EQ(static_cast<float>(UIDeviceCommon::instanceSingleton().IOSVersion()), 9.3f);
    Device::current().setSystemVersionOverride("6.1.0-18-amd64");
    EXPECT_FLOAT_EQ(static_cast<float>(UIDeviceCommon::instanceSingleton().IOSVersion()), 6.1f);
}

// The singleton and its dictionary are the same objects on each call. The dictionary is filled
// once and keeps its values, and the application entries come from the fixture's built-in
// settings.
TEST_F(DeviceFactsTest, TheFactsDictionaryIsBuiltOnceWithSevenEntries) {
    auto& device = UIDeviceCommon::instanceSingleton();
    EXPECT_EQ(&device, &UIDeviceCommon::instanceSingleton());
    platform::Json& facts = device.systemInfoDict();
    EXPECT_EQ(&facts, &device.systemInfoDict());
    EXPECT_EQ(facts.size(), 7u);
    EXPECT_EQ(facts["device"], device.deviceName());
    EXPECT_EQ(facts["systemName"], Device::current().systemName());
    EXPECT_EQ(facts["systemVersion"], Device::current().systemVersion());
    EXPECT_EQ(facts["appName"], "vuvar");
    EXPECT_EQ(facts["appVersion"], "1.0.0");
    EXPECT_EQ(facts["appBuildVersion"], "1");
    EXPECT_EQ(facts["appBundleId"], "com.vuvar.steward");
    // Later changes of the device do not reach the kept dictionary.
    Device::current().setMachineIdentifierOverride("iPhone7,1");
    EXPECT_NE(device.systemInfoDict()["device"], "iPhone 6 Plus");

    EXPECT_EQ(UIDeviceCommon::CFBundleShortVersionString(), "1.0.0");
    EXPECT_EQ(UIDeviceCommon::CFBundleIDString(), "com.vuvar.steward");
}
