#pragma once
// JSON texts nested to a chosen depth, for the tests of the nesting bound.
#include <string>
#include <string_view>

namespace support {

enum class Nesting { Objects, Arrays };

// `depth` levels of {"a": ...} or [...] around `leaf`: depth 1 is {"a":1} or [1].
inline std::string nestedJson(int depth, Nesting kind, std::string_view leaf = "1") {
    const bool arrays = kind == Nesting::Arrays;
    const std::string_view open = arrays ? "[" : "{\"a\":";
    std::string text;
    text.reserve(static_cast<std::size_t>(depth) * (open.size() + 1) + leaf.size());
    for (int i = 0; i < depth; ++i)
        text += open;
    text += leaf;
    text.append(static_cast<std::size_t>(depth), arrays ? ']' : '}');
    return text;
}

} // namespace support
