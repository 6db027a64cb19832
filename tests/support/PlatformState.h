#pragma once
// Puts the platform stand-ins' process-wide state back as a fresh run has it: the keyboard, the
// outside services, the picture cache, the application, the screen and the device.
namespace support {
void resetPlatformState();
} // namespace support
