/*
 * Treats any JSON value that is not an array as an empty list through elementsOf, so every
 * operation works on a list's elements or on none. description turns one element into text, string
 * joins those texts, and the three comparisons test membership with JSON equality.
 */
#include "uikit/NSArrayExtend.h"

#include <algorithm>
#include <set>

namespace vuvar {

namespace {

const platform::Json& elementsOf(const platform::Json& list) {
    // One shared empty array, built on first use, so a reference can be returned for input that is
    // not an array without making a temporary.
    static const platform::Json empty = platform::Json::array();
    return list.is_array() ? list : empty;
}

bool holds(const platform::Json& list, const platform::Json& value) {
    const auto& elements = elementsOf(list);
    // A linear search by JSON equality, so the number 1 and the string "1" are different elements.
    return std::find(elements.begin(), elements.end(), value) != elements.end();
}

} // namespace

std::string NSArrayExtend::description(const platform::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    // Indent -1 gives compact JSON, so null reads "null" and [1,2] reads "[1,2]"; the replace
    // handler puts U+FFFD in place of bad UTF-8 instead of throwing.
    return value.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}

std::string NSArrayExtend::string(const platform::Json& list) {
    std::string joined;
    for (const auto& element : elementsOf(list))
        joined += description(element) + ',';
    // Drops the comma after the last element: [1,"a",true] builds "1,a,1," and gives "1,a,1".
    if (!joined.empty()) joined.pop_back();
    return joined;
}

bool NSArrayExtend::compareIgnoreObjectOrderWithArray(const platform::Json& list,
                                                      const platform::Json& other) {
    const auto& a = elementsOf(list);
    const auto& b = elementsOf(other);
    // Sets drop order and repetitions, so [1,2,2] equals [2,1]; two values that are not arrays
    // both count as empty and so are equal.
    return std::set<platform::Json>(a.begin(), a.end()) == std::set<platform::Json>(b.begin(), b.end());
}

std::optional<platform::Json> NSArrayExtend::arrayForIntersectionWithOtherArray(const platform::Json& list,
                                                                                const platform::Json& other) {
    // Only a null `other` gives none; any other value that is not an array holds nothing, so the
    // result is an empty array.
    if (other.is_null() || elementsOf(list).empty()) return std::nullopt;
    platform::Json common = platform::Json::array();
    for (const auto& element : elementsOf(list))
        if (holds(other, element)) common.push_back(element);
    return common;
}

platform::Json NSArrayExtend::arrayForMinusWithOtherArray(const platform::Json& list,
                                                          const platform::Json& other) {
    // The list comes back unchanged even when it is not an array; past this point such a list
    // gives an empty array.
    if (other.is_null()) return list;
    platform::Json rest = platform::Json::array();
    for (const auto& element : elementsOf(list))
        if (!holds(other, element)) rest.push_back(element);
    return rest;
}

} // namespace vuvar
