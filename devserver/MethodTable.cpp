#include "devserver/MethodTable.h"

namespace devserver {

void MethodTable::add(std::string name, Access access, std::function<Reply(Call&)> handle) {
    methods_[std::move(name)] = Method{access, std::move(handle)};
}

const Method* MethodTable::find(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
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
