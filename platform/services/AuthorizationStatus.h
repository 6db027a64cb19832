#pragma once
// The user's answer to an app's request for access to a private store (the photo library, the
// address book), as the phone keeps it.
namespace platform {

enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

} // namespace platform
