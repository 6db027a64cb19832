#pragma once
// The camera stand-in's device: the phone's one back camera, its torch and whether the user lets
// the app use it. What the camera sees comes from CameraFrameSource.
//
// Tests set the authorisation status and whether the device has a torch, and read the torch.
// Main thread only.
#include "platform/services/AuthorizationStatus.h"

#include <memory>

namespace platform {

enum class CaptureTorchMode { off = 0, on = 1, automatic = 2 };

class CaptureDevice {
  public:
    // The default camera for video: the same device for the whole run.
    static std::shared_ptr<CaptureDevice> defaultDeviceWithMediaTypeVideo();
    // Authorised unless a test says otherwise.
    static AuthorizationStatus authorizationStatusForVideo();
    static void setAuthorizationStatusForVideo(AuthorizationStatus status);
    // Every setting back to its default and the torch off (test fixtures).
    static void reset();

    bool hasTorch() const { return m_hasTorch; }
    void setHasTorch(bool hasTorch) { m_hasTorch = hasTorch; }
    // The torch changes only while the device is locked for configuration; a change outside the
    // lock, or on a device without a torch, is ignored (the platform would refuse it).
    bool lockForConfiguration();
    void unlockForConfiguration();
    bool isLockedForConfiguration() const { return m_locked; }
    CaptureTorchMode torchMode() const { return m_torchMode; }
    void setTorchMode(CaptureTorchMode mode);

  private:
    bool m_hasTorch = true;
    bool m_locked = false;
    CaptureTorchMode m_torchMode = CaptureTorchMode::off;
};

} // namespace platform
