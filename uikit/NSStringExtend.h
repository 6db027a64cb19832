#pragma once
// A text read as a date.
#include <string_view>

namespace vuvar {

class NSStringExtend {
  public:
    // The text's leading number as seconds since 1970-01-01 UTC (0 when it has none).
    static double date(std::string_view text);
};

} // namespace vuvar
