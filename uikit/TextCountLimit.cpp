#include "uikit/TextCountLimit.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace vuvar {

std::string TextCountLimit::prefix(std::string_view text, std::size_t maxUnits) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    if (std::size_t(u.length()) <= maxUnits) return std::string(text);
    auto limit = int32_t(maxUnits);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    int32_t cut = limit;
    if (U_SUCCESS(status) && it) {
        it->setText(u);
        // The last boundary at or before the limit (preceding() would first move a position
        // inside a surrogate pair back, and so miss the boundary just before it).
        if (!it->isBoundary(limit)) {
            it->following(limit);
            cut = it->previous();
        }
        if (cut == icu::BreakIterator::DONE || cut > limit) cut = 0;
    } else if (cut > 0 && U16_IS_TRAIL(u.charAt(cut)) && U16_IS_LEAD(u.charAt(cut - 1))) {
        --cut; // without the break rules, at least never split a surrogate pair
    }
    std::string out;
    u.tempSubString(0, cut).toUTF8String(out);
    return out;
}

} // namespace vuvar
