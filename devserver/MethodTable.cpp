/*
 * Holds the table of service methods and the small helpers the handlers share. add records a name
 * with its access rule and handler. find looks a name up by string_view without building a string,
 * which the map's transparent comparator allows. standardMethods fills one table with every group
 * of methods.
 */
#include "devserver/MethodTable.h"

#include <algorithm>

namespace devserver {

void MethodTable::add(std::string name, Access access, std::function<Reply(Call&)> handle) {
    // A second add under the same name replaces the earlier entry.
    methods_[std::move(name)] = Method{access, std::move(handle)};
}

const Method* MethodTable::find(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> wholeNumber(const platform::Json& value) {
    // A JSON integer passes as it is, negative ones included, while text must be plain digits.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    // At most 18 digits keeps stoll below the int64 limit, which is 19 digits long. "-5", "+5", "
    // 5" and "" give none, and "007" gives 7.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(text);
}

std::optional<std::int64_t> wholeNumber(const platform::Json& params, const char* name) {
    auto it = params.find(name);
    return it == params.end() ? std::nullopt : wholeNumber(*it);
}

std::string stewardName(const Call& call) {
    const Steward* steward = call.store.stewardByUid(call.uid);
    return steward ? steward->name : std::string();
}

MethodTable standardMethods() {
    MethodTable table;
    addAccountMethods(table);
    addBaseMethods(table);
    addSignInMethods(table);
    addCommunityMethods(table);
    addMessageMethods(table);
    addHomeMethods(table);
    addMineMethods(table);
    addPublishMethods(table);
    addDetailMethods(table);
    addRequestMethods(table);
    addVisitorMethods(table);
    return table;
}

} // namespace devserver
