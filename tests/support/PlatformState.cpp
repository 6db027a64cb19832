#include "tests/support/PlatformState.h"

#include "platform/services/AddressBook.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/CaptureDevice.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PictureCache.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <optional>

namespace support {

void resetPlatformState() {
    platform::Keyboard::shared().reset();
    platform::Pasteboard::general().reset();
    platform::PushClient::shared().reset();
    platform::AnalyticsClient::shared().reset();
    platform::AddressBook::shared().reset();
    platform::ShareClient::shared().reset();
    platform::WeChatClient::shared().reset();
    platform::PictureCache::shared().reset();
    platform::Application::shared().reset();
    platform::ViewController::resetRefusedPresentations();
    platform::PhotoLibrary::reset();
    platform::ImagePickerController::reset();
    platform::MessageComposeViewController::reset();
    // A null observer means no animation observer a test set is left in place for the next one.
    platform::View::setAnimationObserver(nullptr);

    // The screen is given a fixed 375 by 667 size with its status bar shown, rather than reset.
    platform::Screen::main().setSize({375, 667});
    platform::Screen::main().setStatusBarHidden(false);
    // Passing nullopt drops each device override: the system version, machine identifier and
    // model.
    platform::Device::current().setSystemVersionOverride(std::nullopt);
    platform::Device::current().setMachineIdentifierOverride(std::nullopt);
    platform::Device::current().setModelOverride(std::nullopt);
    platform::CaptureDevice::reset();
    platform::CameraFrameSource::shared().reset();
    // The interface idiom is set back to phone explicitly, since it has no reset of its own here.
    platform::Device::current().setUserInterfaceIdiom(platform::UserInterfaceIdiom::phone);
}

} // namespace support
