#pragma once
// Whether the user lets the app use a protected resource (the photo library, the camera).
namespace platform {

enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

} // namespace platform
