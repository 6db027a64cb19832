/*
 * Writes a JSON object or array as compact JSON, then reads those bytes through an ICU converter
 * for the named encoding and gives the text back as UTF-8; a failure at either step gives none.
 */
#include "uikit/NSObjectJSONCategories.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>

#include <memory>

namespace vuvar {

std::optional<std::string> NSObjectJSONCategories::ToJSONData(const platform::Json& value) {
    // Null and scalars give none.
    if (!value.is_object() && !value.is_array()) return std::nullopt;
    try {
        // dump uses its strict handler, which throws on a string that is not valid UTF-8.
        return value.dump();
    } catch (const platform::Json::exception&) {
        return std::nullopt; // a string that is not UTF-8
    }
}

std::optional<std::string> NSObjectJSONCategories::JSONStingWithEncoding(const platform::Json& value,
                                                                         const char* encoding) {
    auto data = ToJSONData(value);
    if (!data) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The unique_ptr closes the converter on every return path.
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(encoding, &status), &ucnv_close);
    // An encoding name ICU does not know fails here.
    if (U_FAILURE(status)) return std::nullopt;
    // Stop at the first byte sequence the encoding does not know instead of guessing.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    icu::UnicodeString text(data->data(), static_cast<int32_t>(data->size()), converter.get(), status);
    // With the STOP callback, a sequence that is not valid in the encoding fails here instead of
    // being replaced.
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace vuvar
