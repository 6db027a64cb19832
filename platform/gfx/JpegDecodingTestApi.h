#pragma once
// What tests may set of the JPEG decoder beyond its contract.
#include <cstdint>

namespace platform::detail {

// From how many bytes of coefficients at full size a picture decoded smaller keeps its blocks
// compact (PictureLimits::compactCoefficientsFromBytes unless a test sets it, to see small
// pictures kept so); the setting before.
std::int64_t setCompactCoefficientsFrom(std::int64_t bytes);

} // namespace platform::detail
