/*
 * Answers device and app facts from the platform's device, screen and bundle objects. The model
 * name comes from a linear search of a fixed table of machine identifiers, and bundle values fall
 * back to the empty string. systemInfoDict puts the model name, the system details and four bundle
 * values into one dictionary, built lazily inside the singleton and kept for the run. Screen sizes
 * and screen classes are read fresh on every call.
 */
#include "uikit/UIDeviceCommon.h"

#include "platform/foundation/Strings.h"
#include "platform/ui/Device.h"

#include <string_view>

namespace vuvar {

namespace {

struct ModelRow {
    std::string_view identifiers[4]; // unused places stay empty
    std::string_view name;
};

// The names are compared by screens ("iPhone 6 Plus" marks a large phone): keep their letters.
constexpr ModelRow kModels[] = {
    {{"i386", "x86_64"}, "iPhone"},
    {{"iPhone1,1"}, "iPhone 2G"},
    {{"iPhone1,2"}, "iPhone 3G"},
    {{"iPhone2,1"}, "iPhone 3GS"},
    {{"iPhone3,1", "iPhone3,2", "iPhone3,3"}, "iPhone 4"},
    {{"iPhone4,1"}, "iPhone 4S"},
    {{"iPhone5,1", "iPhone5,2"}, "iPhone 5"},
    {{"iPhone5,3", "iPhone5,4"}, "iPhone 5c"},
    {{"iPhone6,1", "iPhone6,2"}, "iPhone 5s"},
    {{"iPhone7,1"}, "iPhone 6 Plus"},
    {{"iPhone7,2"}, "iPhone 6"},
    {{"iPhone8,1"}, "iPhone 6s"},
    {{"iPhone8,2"}, "iPhone 6s Plus"},
    {{"iPod1,1"}, "iPod Touch 1G"},
    {{"iPod2,1"}, "iPod Touch 2G"},
    {{"iPod3,1"}, "iPod Touch 3G"},
    {{"iPod4,1"}, "iPod Touch 4G"},
    {{"iPod5,1"}, "iPod Touch 5G"},
    {{"iPad1,1"}, "iPad"},
    {{"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}, "iPad 2"},
    {{"iPad3,1", "iPad3,2", "iPad3,3"}, "iPad 3"},
    {{"iPad3,4", "iPad3,5", "iPad3,6"}, "iPad 4"},
    {{"iPad4,1", "iPad4,2", "iPad4,3"}, "iPad Air"},
    {{"iPad2,5", "iPad2,6", "iPad2,7"}, "iPad mini"},
    {{"iPad4,4", "iPad4,5", "iPad4,6"}, "iPad mini 2G"},
};

// A missing entry is stored as the empty string: the dictionary always has its seven keys.
std::string bundleValue(const std::string& key) {
    return platform::Bundle::main().infoValue(key).value_or(std::string());
}

} // namespace

UIDeviceCommon& UIDeviceCommon::instanceSingleton() {
    // A function-local static is built on the first call and is the same object afterwards, so the
    // cached dictionary lives as long as it does.
    static UIDeviceCommon instance;
    return instance;
}

double UIDeviceCommon::IOSVersion() const {
    // Narrowed through float, so the result carries float rounding: "9.3" comes back as
    // 9.300000190734863.
    return static_cast<float>(platform::doubleValue(platform::Device::current().systemVersion()));
}

std::string UIDeviceCommon::deviceName() const {
    const std::string machine = platform::Device::current().machineIdentifier();
    for (const ModelRow& row : kModels)
        for (std::string_view identifier : row.identifiers)
            if (!identifier.empty() && identifier == machine) return std::string(row.name);
    return {};
}

platform::Json& UIDeviceCommon::systemInfoDict() {
    // Built only when empty. The optional is never reset here, so the returned reference stays
    // valid and later calls see any edits callers make to it.
    if (!m_systemInfo) {
        const platform::Device& device = platform::Device::current();
        m_systemInfo = platform::Json{
            {"device", deviceName()},
            {"systemName", device.systemName()},
            {"systemVersion", device.systemVersion()},
            {"appName", bundleValue("CFBundleDisplayName")},
            {"appVersion", bundleValue("CFBundleShortVersionString")},
            {"appBuildVersion", bundleValue("CFBundleVersion")},
            {"appBundleId", bundleValue("CFBundleIdentifier")},
        };
    }
    return *m_systemInfo;
}

double UIDeviceCommon::screenWidth() {
    return platform::Screen::main().bounds().width;
}
double UIDeviceCommon::screenHeight() {
    return platform::Screen::main().bounds().height;
}
double UIDeviceCommon::deviceWidth() {
    return platform::Screen::main().applicationFrame().width;
}
double UIDeviceCommon::deviceHeight() {
    return platform::Screen::main().applicationFrame().height;
}

platform::Rect UIDeviceCommon::mainViewFrame() {
    return {0, 0, deviceWidth(), deviceHeight() - 44};
}

bool UIDeviceCommon::BOOL_SCREEN_5POINT5() {
    return screenHeight() >= 773;
}
bool UIDeviceCommon::BOOL_SCREEN_4POINT7() {
    // Bounds are inclusive below and exclusive above: a height of exactly 773 belongs to the 5.5
    // class only, and 667 belongs to this one.
    return screenHeight() >= 667 && screenHeight() < 773;
}
bool UIDeviceCommon::BOOL_SCREEN_4POINT0() {
    return screenHeight() >= 568 && screenHeight() < 667;
}
bool UIDeviceCommon::BOOL_SCREEN_3POINT5() {
    return screenHeight() >= 480 && screenHeight() < 568;
}

std::string UIDeviceCommon::CFBundleShortVersionString() {
    // Read from the bundle on every call, not from the cached dictionary.
    return bundleValue("CFBundleShortVersionString");
}
std::string UIDeviceCommon::CFBundleIDString() {
    return bundleValue("CFBundleIdentifier");
}

} // namespace vuvar
