#pragma once
// The integer value of a number the server may leave out, as the visitor screens read it.
#include <cstdint>
#include <optional>

namespace vuvar::visitor {

// The integer value of a number, 0 when it is absent (or not finite).
std::int64_t integerValue(std::optional<double> number);

} // namespace vuvar::visitor
