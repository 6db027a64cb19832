#pragma once
// The one JSON-shaped value of the app: objects keep their keys sorted, which is what request
// signing needs; 64-bit integers are kept exactly.
//
// JSON enters the app only through parseJson, which refuses text nested deeper than
// kMaxJsonDepth: copying, comparing and writing a value recurse once per level, so a bound at
// the door is what keeps a hostile reply or file from overflowing the stack. No other parse can
// be written: the library's parser is made for parseJson's own input alone (see the end of this
// file), so Json::parse, accept, sax_parse, the binary formats and a stream read into a Json do
// not compile, wherever they stand and in every configuration, called or not. Only this header
// includes the library (the house rules hold every other file to it), so its rules come before
// any code that could parse.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

template <typename T, typename SFINAE = void> struct JsonSerializer;

// The library's value with the app's serializer: the same value as nlohmann::json, but a type of
// its own, so that the library's default type (whose "_json" literal the library itself parses
// with) never becomes one.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                  double, std::allocator, JsonSerializer>;

// The deepest nesting of arrays and objects a parsed text may have ("[]" is 1, "[[]]" is 2).
inline constexpr int kMaxJsonDepth = 512;

// Parses text; nullopt when it is not JSON or nests deeper than kMaxJsonDepth. A text over the
// bound is refused before any of it is built. `whyNot`, when given, receives a short reason.
std::optional<Json> parseJson(std::string_view text, std::string* whyNot = nullptr);

// True when no array or object in the text lies deeper than maxDepth. Reads the text once,
// without building anything; a text that is not JSON may pass (parsing then refuses it).
bool jsonTextDepthWithin(std::string_view text, int maxDepth);
// The nesting depth of a value (a number or text is 0, "[]" is 1), found without recursion.
int jsonDepth(const Json& value);

// Compact text (no spaces or line breaks), keys sorted, UTF-8 kept as it is.
std::string writeJson(const Json& value);

// The value as text when it is a string or a number; nullopt otherwise.
std::optional<std::string> jsonText(const Json& value);

namespace json_door {
// Whether T holds values of another of the library's JSON types (an object or array of one).
template <typename T, typename = void> struct HoldsOtherJson : std::false_type {};
template <typename T>
struct HoldsOtherJson<T, std::void_t<typename T::value_type>>
    : std::bool_constant<nlohmann::detail::is_basic_json<typename T::value_type>::value &&
                         !std::is_same_v<typename T::value_type, Json>> {};
template <typename T>
requires requires {
    typename T::mapped_type;
}
struct HoldsOtherJson<T, std::void_t<typename T::value_type>>
    : std::bool_constant<nlohmann::detail::is_basic_json<typename T::mapped_type>::value &&
                         !std::is_same_v<typename T::mapped_type, Json>> {};
} // namespace json_door

// The library's own serializer, except that no value of another of the library's JSON types
// becomes a Json (one parsed without the bound would come in that way).
template <typename T, typename SFINAE> struct JsonSerializer : nlohmann::adl_serializer<T, SFINAE> {
    static_assert(
        !json_door::HoldsOtherJson<std::remove_cvref_t<T>>::value,
        "a value of another JSON type never becomes a platform::Json: parse its text with parseJson");
};

// What the library's parser reads parseJson's text through, a character at a time. Only parseJson
// makes one, so the parser made for it is parseJson's alone.
class JsonTextCursor {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    reference operator*() const { return *at_; }
    JsonTextCursor& operator++() {
        ++at_;
        return *this;
    }
    JsonTextCursor operator++(int) {
        JsonTextCursor before = *this;
        ++at_;
        return before;
    }
    friend bool operator==(JsonTextCursor, JsonTextCursor) = default;

  private:
    explicit JsonTextCursor(const char* at) : at_(at) {}
    friend std::optional<Json> parseJson(std::string_view text, std::string* whyNot);

    const char* at_;
};

namespace json_door {
template <typename BasicJson, typename Input>
concept ParseJsonsOwn = std::is_same_v<BasicJson, Json> &&
    std::is_same_v<Input, nlohmann::detail::iterator_input_adapter<JsonTextCursor>>;
template <typename>
concept AnyInput = true;
} // namespace json_door

} // namespace platform

// The library's parser and lexer for every other value type and input, and its readers of binary
// formats for all, are declared and never defined: code that would make one does not compile
// ("incomplete type" or "undefined template" naming nlohmann's parser).
namespace nlohmann::detail {
template <typename BasicJson, typename Input>
requires(!platform::json_door::ParseJsonsOwn<BasicJson, Input>) class parser<BasicJson, Input>;
template <typename BasicJson, typename Input>
requires(!platform::json_door::ParseJsonsOwn<BasicJson, Input>) class lexer<BasicJson, Input>;
template <typename BasicJson, platform::json_door::AnyInput Input, typename Sax>
class binary_reader<BasicJson, Input, Sax>;

// The one exception is the library's default type read from a character pointer, which the
// library's "_json" literal does in its header: that parser is declared so the header compiles,
// and never made, so code that parses that way does not link. Its values never become a Json.
template <> class parser<nlohmann::json, iterator_input_adapter<const char*>> {
  public:
    parser(iterator_input_adapter<const char*>&& input, parser_callback_t<nlohmann::json> callback,
           bool allowExceptions, bool skipComments);
    void parse(bool strict, nlohmann::json& result);
};
} // namespace nlohmann::detail
