#include "uikit/LocalizedText.h"

#include "platform/ui/Device.h"

namespace vuvar {

std::string localizedText(const std::string& key) {
    // The bundle answers a missing key with the key.
    std::string text = platform::Bundle::main().localizedString(key);
    return text == key ? std::string() : text;
}

} // namespace vuvar
