#pragma once
// A dictionary or list written as JSON.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace vuvar {

class NSObjectJSONCategories {
  public:
    // Compact JSON bytes of an object or array; none for anything else or for text that is not
    // valid UTF-8.
    static std::optional<std::string> ToJSONData(const platform::Json& value);
    // Those bytes read as text in the named encoding ("UTF-8", "GBK" ...) and given back as
    // UTF-8; none when writing fails or the bytes are not valid in that encoding.
    static std::optional<std::string> JSONStingWithEncoding(const platform::Json& value,
                                                            const char* encoding);
};

} // namespace vuvar
