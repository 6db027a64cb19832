// The steward's own page (property.myHomePageService.homePage), answered from mine.json by uid.
#include "devserver/MethodTable.h"

namespace devserver {

namespace {

// The signed-in steward's record, its portrait pointing back at this server; a steward the
// fixture does not list gets an empty record.
Reply homePage(Call& call) {
    platform::Json record = platform::Json::object();
    if (const auto* byUid = call.store.fixture("mine"); byUid && byUid->is_object())
        if (auto it = byUid->find(call.uid); it != byUid->end() && it->is_object()) record = *it;
    if (auto portrait = record.find("portrait"); portrait != record.end() && portrait->is_string()) {
        std::string address = portrait->get<std::string>();
        if (auto at = address.find("{host}"); at != std::string::npos) address.replace(at, 6, call.host);
        *portrait = address;
    }
    return Reply::ok(record);
}

} // namespace

void addMineMethods(MethodTable& table) {
    table.add("property.myHomePageService.homePage", Access::SignedIn, homePage);
}

} // namespace devserver
