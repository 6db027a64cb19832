#include "platform/services/KeyboardManager.h"

namespace platform {

KeyboardManager& KeyboardManager::shared() {
    static KeyboardManager instance;
    return instance;
}

void KeyboardManager::reset() {
    *this = KeyboardManager();
}

} // namespace platform
