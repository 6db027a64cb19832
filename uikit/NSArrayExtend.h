#pragma once
// List operations on JSON arrays (the app's lists of plain values). A null value stands for an
// absent list.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace vuvar {

class NSArrayExtend {
  public:
    // The elements' descriptions joined by commas ("1,2,3", "a,b"); empty for an empty list.
    static std::string string(const platform::Json& list);
    // True when both hold the same distinct elements, whatever their order and repetitions.
    static bool compareIgnoreObjectOrderWithArray(const platform::Json& list, const platform::Json& other);
    // The list's elements that `other` contains, in the list's order and with its repetitions;
    // none when `other` is absent or the list is empty.
    static std::optional<platform::Json> arrayForIntersectionWithOtherArray(const platform::Json& list,
                                                                            const platform::Json& other);
    // A copy of the list without any occurrence of the elements of `other`; the list itself when
    // `other` is absent.
    static platform::Json arrayForMinusWithOtherArray(const platform::Json& list,
                                                      const platform::Json& other);

    // How one element reads in a text: a string as it is, a boolean as 1 or 0, anything else as
    // JSON.
    static std::string description(const platform::Json& value);
};

} // namespace vuvar
