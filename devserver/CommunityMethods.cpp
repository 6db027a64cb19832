// The communities a steward works in (property.steward.communityService.getCommunities, answered
// from communities.json by uid) and the choice of the default one
// (property.steward.staffService.updateDefaultCommunity, kept in the steward's record).
#include "devserver/MethodTable.h"

namespace devserver {

namespace {

// The signed-in steward's community rows; a steward the fixture does not list has none.
platform::Json communitiesOf(const Call& call) {
    if (const auto* byUid = call.store.fixture("communities"); byUid && byUid->is_object())
        if (auto it = byUid->find(call.uid); it != byUid->end() && it->is_array()) return *it;
    return platform::Json::array();
}

// The whole list in one page: a steward has a handful of communities.
Reply getCommunities(Call& call) {
    return Reply::ok({{"infos", communitiesOf(call)}});
}

// Only a community of the steward's own list can become the default.
Reply updateDefaultCommunity(Call& call) {
    auto id = call.params.find("communityId");
    if (id == call.params.end() || !id->is_number_integer()) return Reply::error(code::badParams);
    const auto wanted = id->get<std::int64_t>();
    bool known = false;
    for (const auto& row : communitiesOf(call))
        if (row.is_object() && row.value("communityId", platform::Json()) == *id) known = true;
    const Steward* steward = call.store.stewardByUid(call.uid);
    if (!known || !steward) return Reply::error(code::badParams);
    if (Steward* record = call.store.stewardByStaffNo(steward->staffNo)) record->defaultCommunityId = wanted;
    return Reply::ok();
}

} // namespace

void addCommunityMethods(MethodTable& table) {
    table.add("property.steward.communityService.getCommunities", Access::SignedIn, getCommunities);
    table.add("property.steward.staffService.updateDefaultCommunity", Access::SignedIn,
              updateDefaultCommunity);
}

} // namespace devserver
