#pragma once
// Length limits on typed text, counted as the phone counts text length (UTF-16 units), and cut
// only between characters: an emoji or a letter with its marks is kept whole or given up whole.
#include <cstddef>
#include <string>
#include <string_view>

namespace vuvar {

class TextCountLimit {
  public:
    // The longest beginning of the text that is at most maxUnits long and ends between two
    // characters; the text itself when it is short enough.
    static std::string prefix(std::string_view text, std::size_t maxUnits);
};

} // namespace vuvar
