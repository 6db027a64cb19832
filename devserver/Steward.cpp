/*
 * Turns one stewards.json entry into a Steward, throwing std::runtime_error that names the field
 * when the entry is not an object, a text field is missing or yields no text, or a number or
 * community id is not a whole number.
 */
#include "devserver/Steward.h"

#include <stdexcept>

namespace devserver {

namespace {

// Required field: a missing name and one that jsonText yields nothing for both throw the same
// message.
std::string text(const platform::Json& json, const char* name) {
    auto it = json.find(name);
    std::optional<std::string> value = it == json.end() ? std::nullopt : platform::jsonText(*it);
    if (!value) throw std::runtime_error(std::string("steward without a text field \"") + name + "\"");
    return *value;
}

// Optional field: a missing name gives 0, but a present one must be a JSON integer, so 3.0 or "3"
// throws.
std::int64_t number(const platform::Json& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end()) return 0;
    if (!it->is_number_integer())
        throw std::runtime_error(std::string("steward field \"") + name + "\" is not a whole number");
    return it->get<std::int64_t>();
}

} // namespace

Steward Steward::fromJson(const platform::Json& json) {
    if (!json.is_object()) throw std::runtime_error("steward entry is not an object");
    Steward s;
    s.staffNo = text(json, "staffNo");
    s.password = text(json, "password");
    s.uid = text(json, "uid");
    s.name = text(json, "name");
    s.loginCount = number(json, "loginCount");
    s.defaultCommunityId = number(json, "defaultCommunityId");
    // An absent list leaves communities empty; one bad id fails the whole entry.
    if (auto it = json.find("communities"); it != json.end()) {
        if (!it->is_array()) throw std::runtime_error("steward field \"communities\" is not a list");
        for (const auto& id : *it) {
            if (!id.is_number_integer())
                throw std::runtime_error("steward community id is not a whole number");
            s.communities.push_back(id.get<std::int64_t>());
        }
    }
    return s;
}

} // namespace devserver
