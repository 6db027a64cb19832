// What the app asks for on its way in: property.steward.pushService.getTags,
// base.AdvertisementService.advertisements and base.appRdService.appRd, answered from the
// fixtures push_tags.json (tags by uid), adverts.json and the update notice chosen at start
// (notices/<name>.json).
#include "devserver/MethodTable.h"

namespace devserver {

namespace {

// The signed-in steward's tags; a steward the fixture does not list has none.
Reply getTags(Call& call) {
    platform::Json tags = platform::Json::array();
    if (const auto* byUid = call.store.fixture("push_tags"); byUid && byUid->is_object())
        if (auto it = byUid->find(call.uid); it != byUid->end() && it->is_array()) tags = *it;
    return Reply::ok({{"tags", tags}});
}

// Every advert position with its adverts; the app picks positions by code.
Reply advertisements(Call& call) {
    auto appId = call.params.find("appId");
    if (appId == call.params.end() || !platform::jsonText(*appId)) return Reply::error(code::badParams);
    platform::Json adverts = withHost(call.store.fixture("adverts"), call.host);
    platform::Json infos =
        adverts.is_object() && adverts.contains("infos") ? adverts["infos"] : platform::Json::array();
    return Reply::ok({{"infos", infos}});
}

// The newest published version of the app. Without a chosen notice the data carries no
// "infos", which the app reads as nothing to announce.
Reply appRd(Call& call) {
    const platform::Json* notice = call.store.updateNotice();
    if (!notice) return Reply::ok();
    return Reply::ok({{"infos", withHost(notice, call.host)}});
}

} // namespace

platform::Json withHost(const platform::Json* fixture, const std::string& host) {
    if (!fixture) return nullptr;
    platform::Json copy = *fixture;
    auto replace = [&host](auto& self, platform::Json& node) -> void {
        if (node.is_string()) {
            auto text = node.get<std::string>();
            for (auto at = text.find("{host}"); at != std::string::npos;
                 at = text.find("{host}", at + host.size()))
                text.replace(at, 6, host);
            node = text;
        } else if (node.is_structured()) {
            for (auto& child : node)
                self(self, child);
        }
    };
    replace(replace, copy);
    return copy;
}

void addSignInMethods(MethodTable& table) {
    table.add("property.steward.pushService.getTags", Access::SignedIn, getTags);
    table.add("base.AdvertisementService.advertisements", Access::Signed, advertisements);
    table.add("base.appRdService.appRd", Access::Signed, appRd);
}

} // namespace devserver
