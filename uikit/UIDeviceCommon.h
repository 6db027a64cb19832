#pragma once
// Facts about the device and the app that screens lay themselves out by and that the request
// layer sends: screen sizes and classes, the marketing model name, versions.
#include "platform/foundation/Json.h"
#include "platform/gfx/Geometry.h"

#include <optional>
#include <string>

namespace vuvar {

class UIDeviceCommon {
  public:
    // The shared device object, made once (safe from any thread) and kept for the run.
    static UIDeviceCommon& instanceSingleton();

    // The leading number of the system version, in single precision ("9.3.2" gives 9.3).
    double IOSVersion() const;
    // The marketing name of the machine identifier ("iPhone7,1" is "iPhone 6 Plus"); empty for
    // an identifier the model table does not know.
    std::string deviceName() const;
    // "device", "systemName", "systemVersion", "appName", "appVersion", "appBuildVersion",
    // "appBundleId": built on the first call (main thread), then the same object for the run.
    platform::Json& systemInfoDict();

    // The main screen's bounds in points (status bar included).
    static double screenWidth();
    static double screenHeight();
    // The main screen's application frame (without the status bar); most screens lay out by width.
    static double deviceWidth();
    static double deviceHeight();
    // (0, 0, deviceWidth, deviceHeight - 44): the space under the navigation bar.
    static platform::Rect mainViewFrame();

    // Screen classes by the screen height h; they never overlap and h < 480 is in none.
    static bool BOOL_SCREEN_5POINT5(); // h >= 773 (a 736-point screen is not in this class)
    static bool BOOL_SCREEN_4POINT7(); // 667 <= h < 773
    static bool BOOL_SCREEN_4POINT0(); // 568 <= h < 667
    static bool BOOL_SCREEN_3POINT5(); // 480 <= h < 568

    static std::string CFBundleShortVersionString();
    static std::string CFBundleIDString();

  private:
    UIDeviceCommon() = default;
    std::optional<platform::Json> m_systemInfo;
};

} // namespace vuvar
