// The home page and the steward and query tabs: the home data
// (property.homePageService.getHomePageData), the current community's statistics
// (property.statisticService.statisticInfo), a module's functions in pages
// (property.homePageService.findByModuleCode) and the steward's choice of home-page functions
// (property.homePageService.saveCustomConf). Answered from home.json; the statistics follow the
// steward's default community, and the choices stay in the server's memory for its lifetime, so
// the next list and the next home data show them.
#include "devserver/MethodTable.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace devserver {

namespace {

constexpr const char* kStewardModule = "WPD_GJ_GJ";

// Per-server changes to the fixture: uid -> funcCode -> isChecked.
struct HomeState {
    std::map<std::string, std::map<std::string, std::int64_t>> choices;
};

// Only the entry asked for is copied with the host in place: every list and home page asks.
platform::Json fixtureEntry(const Call& call, const char* name) {
    const platform::Json* home = call.store.fixture("home");
    if (!home || !home->is_object()) return nullptr;
    auto entry = home->find(name);
    return entry != home->end() ? withHost(&*entry, call.host) : nullptr;
}

// The module's functions in fixture order with the steward's choices applied; null for a module
// the fixture does not have.
platform::Json moduleFunctions(const Call& call, HomeState& state, const std::string& moduleCode) {
    platform::Json modules = fixtureEntry(call, "modules");
    if (!modules.is_object() || !modules.contains(moduleCode) || !modules[moduleCode].is_array())
        return nullptr;
    platform::Json functions = modules[moduleCode];
    const auto& chosen = state.choices[call.uid];
    for (auto& function : functions)
        if (auto it = chosen.find(function.value("funcCode", "")); it != chosen.end())
            function["isChecked"] = it->second;
    return functions;
}

// A whole number at least 1, given as a number or as its decimal text; the fallback when absent.
std::optional<std::int64_t> positive(const platform::Json& params, const char* name,
                                     std::optional<std::int64_t> fallback) {
    auto it = params.find(name);
    if (it == params.end()) return fallback;
    std::int64_t value = 0;
    if (it->is_number_integer()) {
        value = it->get<std::int64_t>();
    } else if (auto text = platform::jsonText(*it);
               text && !text->empty() && text->find_first_not_of("0123456789") == std::string::npos &&
               text->size() < 10) {
        value = std::stoll(*text);
    } else {
        return std::nullopt;
    }
    if (value < 1) return std::nullopt;
    return value;
}

// The steward's default community as its row of the communities fixture; null when unknown.
platform::Json defaultCommunity(const Call& call) {
    const Steward* steward = call.store.stewardByUid(call.uid);
    const auto* byUid = call.store.fixture("communities");
    if (!steward || !byUid || !byUid->is_object() || !byUid->contains(call.uid)) return nullptr;
    for (const auto& row : byUid->at(call.uid))
        if (row.is_object() && row.value("communityId", std::int64_t{0}) == steward->defaultCommunityId)
            return row;
    return nullptr;
}

// The default community's facts and satisfaction question; empty data for a community without
// statistics.
platform::Json statisticsOf(const Call& call) {
    const platform::Json community = defaultCommunity(call);
    const platform::Json statistics = fixtureEntry(call, "statistics");
    if (!community.is_object() || !statistics.is_object()) return platform::Json::object();
    const std::string id = std::to_string(community.value("communityId", std::int64_t{0}));
    return statistics.contains(id) ? statistics[id] : platform::Json::object();
}

Reply getHomePageData(Call& call, HomeState& state) {
    if (!positive(call.params, "iconSize", std::nullopt) || !positive(call.params, "appId", std::nullopt))
        return Reply::error(code::badParams);
    auto infos = platform::Json::array();
    const platform::Json functions = moduleFunctions(call, state, kStewardModule);
    if (functions.is_array())
        for (const auto& function : functions)
            if (function.value("isChecked", std::int64_t{0}) == 1) infos.push_back(function);
    platform::Json data{{"advertise", fixtureEntry(call, "advertise")},
                        {"func", {{"total", infos.size()}, {"infos", infos}}}};
    if (auto community = defaultCommunity(call); community.is_object()) data["defaultCommunity"] = community;
    if (auto statistics = statisticsOf(call); statistics.contains("questionOption"))
        data["questionOption"] = statistics["questionOption"];
    return Reply::ok(std::move(data));
}

Reply statisticInfo(Call& call) {
    return Reply::ok(statisticsOf(call));
}

Reply findByModuleCode(Call& call, HomeState& state) {
    const auto page = positive(call.params, "pageIndex", 1);
    const auto size = positive(call.params, "pageSize", 10);
    const std::string moduleCode =
        platform::jsonText(call.params.value("moduleCode", platform::Json())).value_or("");
    const platform::Json functions = moduleFunctions(call, state, moduleCode);
    if (!page || !size || !functions.is_array()) return Reply::error(code::badParams);
    auto infos = platform::Json::array();
    const auto total = static_cast<std::int64_t>(functions.size());
    for (std::int64_t i = (*page - 1) * *size; i >= 0 && i < std::min(total, *page * *size); ++i)
        infos.push_back(functions[static_cast<std::size_t>(i)]);
    return Reply::ok({{"infos", infos}});
}

// Only a function of the steward module can be chosen, with "isChecked" 0 or 1.
Reply saveCustomConf(Call& call, HomeState& state) {
    const std::string funcCode =
        platform::jsonText(call.params.value("funcCode", platform::Json())).value_or("");
    const auto checked = call.params.find("isChecked");
    if (checked == call.params.end() || !checked->is_number_integer()) return Reply::error(code::badParams);
    const auto value = checked->get<std::int64_t>();
    bool known = false;
    const platform::Json functions = moduleFunctions(call, state, kStewardModule);
    if (functions.is_array())
        for (const auto& function : functions)
            known = known || (!funcCode.empty() && function.value("funcCode", "") == funcCode);
    if (!known || (value != 0 && value != 1)) return Reply::error(code::badParams);
    state.choices[call.uid][funcCode] = value;
    return Reply::ok();
}

} // namespace

void addHomeMethods(MethodTable& table) {
    auto state = std::make_shared<HomeState>();
    table.add("property.homePageService.getHomePageData", Access::SignedIn,
              [state](Call& call) { return getHomePageData(call, *state); });
    table.add("property.statisticService.statisticInfo", Access::SignedIn, statisticInfo);
    table.add("property.homePageService.findByModuleCode", Access::SignedIn,
              [state](Call& call) { return findByModuleCode(call, *state); });
    table.add("property.homePageService.saveCustomConf", Access::SignedIn,
              [state](Call& call) { return saveCustomConf(call, *state); });
}

} // namespace devserver
