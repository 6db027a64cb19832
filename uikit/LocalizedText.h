#pragma once
// The app's localized string table, looked up with an empty default: a key the table lacks gives
// no text rather than the key itself.
#include <string>

namespace vuvar {

std::string localizedText(const std::string& key);

} // namespace vuvar
