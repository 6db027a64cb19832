// Visitors: parsing a scanned code (property.qrCode.parse), the authorisation behind a visitor
// pass and its registration (property.steward.visitorAuthService.visitorInfo and .register), the
// steward's visit history (.visitorHistory), and the authorisation records
// (property.visitorAuth.queryVisitorAuth and .getVisitorAuth). The data come from visitors.json;
// a registration marks the authorisation registered and puts the visit at the head of the
// steward's history for the server's lifetime.
#include "devserver/MethodTable.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace devserver {

namespace {

// The refusal codes of these methods.
constexpr int kUnknownCode = 3001;   // a scanned text that names nothing
// Both refusals of registerVisit use this code: an unknown id and a pass whose status is not "not
// registered".
constexpr int kRegisterRefused = 1;  // a pass that cannot be registered (the app says "登记失败")
constexpr int kNoSuchVisitor = 3002; // an authorisation id that names none

// The values of "statusEnum". Registration moves only "1" to "2". Any other status, or none at
// all, is refused.
constexpr const char* kNotRegistered = "1";
constexpr const char* kRegistered = "2";

// A layer over visitors.json, which is never written. `status` replaces a fixture row's
// "statusEnum" wherever authorisation reads it. `visits` holds the rows that registerVisit adds
// for each signed-in uid.
struct VisitorState {
    std::map<std::int64_t, std::string> status;                // authorisation id -> new status
    std::map<std::string, std::vector<platform::Json>> visits; // uid -> registered visits, newest first
};

// When the fixture is missing, is not an object or lacks `name`, this returns a static null value,
// so callers test is_array or is_object instead of checking for null.
const platform::Json& section(const Call& call, const char* name) {
    static const platform::Json none;
    const auto* fixture = call.store.fixture("visitors");
    if (!fixture || !fixture->is_object()) return none;
    auto it = fixture->find(name);
    return it == fixture->end() ? none : *it;
}

std::string replaceHost(std::string text, const std::string& host) {
    for (auto at = text.find("{host}"); at != std::string::npos; at = text.find("{host}", at + host.size()))
        text.replace(at, 6, host);
    return text;
}

// A whole number given as a number or as its decimal text.
std::optional<std::int64_t> integerParam(const platform::Json& params, const char* name) {
    auto it = params.find(name);
    if (it == params.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_string()) {
        const auto& text = it->get_ref<const std::string&>();
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18)
            return std::nullopt;
        return std::stoll(text);
    }
    return std::nullopt;
}

// The authorisation with that id, its status as the server now has it.
std::optional<platform::Json> authorisation(const Call& call, const VisitorState& state, std::int64_t id) {
    const auto& auths = section(call, "visitorAuths");
    if (!auths.is_array()) return std::nullopt;
    for (auto auth : auths) {
        if (!auth.is_object() || auth.value("id", platform::Json()) != id) continue;
        if (auto it = state.status.find(id); it != state.status.end()) auth["statusEnum"] = it->second;
        return auth;
    }
    return std::nullopt;
}

// A visitor record row (id, visit date, validity, status, name).
platform::Json recordRow(const platform::Json& auth) {
    return {{"id", auth.value("id", platform::Json())},
            {"visitDate", auth.value("visitDate", platform::Json())},
            {"validPeriodType", auth.value("validPeriodType", platform::Json())},
            {"statusEnum", auth.value("statusEnum", platform::Json())},
            {"visitorName", auth.value("visitorName", platform::Json())}};
}

// One page of rows by "pageIndex" (from 1) and "pageSize".
Reply page(const Call& call, const std::vector<platform::Json>& rows) {
    const auto index = integerParam(call.params, "pageIndex").value_or(1);
    const auto size = integerParam(call.params, "pageSize").value_or(10);
    if (index < 1 || size < 1) return Reply::error(code::badParams);
    auto infos = platform::Json::array();
    const auto total = static_cast<std::int64_t>(rows.size());
    if ((index - 1) <= total / size)
        for (auto i = (index - 1) * size; i < std::min(total, index * size); ++i)
            infos.push_back(rows[static_cast<std::size_t>(i)]);
    return Reply::ok({{"infos", infos}});
}

// Visitor passes are matched first, by their exact "qrCode". Then come the "qrCodes" keys with
// "{host}" expanded, so a fixture key can match a code that holds this server's address. "params"
// is the JSON text of {"key1": id}, which visitorInfo reads back as "key1". A pass with no id
// sends 0.
Reply parse(Call& call) {
    auto text = call.params.find("qrCode");
    if (text == call.params.end() || !text->is_string()) return Reply::error(code::badParams);
    const auto& code = text->get_ref<const std::string&>();
    // A visitor pass leads to its registration: page code 7 with the authorisation's id.
    if (const auto& auths = section(call, "visitorAuths"); auths.is_array())
        for (const auto& auth : auths)
            if (auth.is_object() && auth.value("qrCode", std::string()) == code)
                return Reply::ok({{"command", "V0007"},
                                  {"h5Url", ""},
                                  {"h5UrlAddToken", 0},
                                  {"params", platform::Json{{"key1", auth.value("id", 0)}}.dump()},
                                  {"addParams", ""}});
    if (const auto& codes = section(call, "qrCodes"); codes.is_object())
        for (const auto& [key, target] : codes.items())
            if (replaceHost(key, call.host) == code && target.is_object()) {
                // The reply is a copy of the target with its "h5Url" host expanded. Other fields
                // are sent as the fixture has them.
                platform::Json reply = target;
                if (auto link = reply.find("h5Url"); link != reply.end() && link->is_string())
                    *link = replaceHost(link->get<std::string>(), call.host);
                return Reply::ok(reply);
            }
    return Reply::error(kUnknownCode, "无法识别该二维码");
}

// The fixture's "authorizer" and "authMobile" are renamed to the names the app reads. "visitorId"
// repeats the requested id, not the row's.
Reply visitorInfo(Call& call, VisitorState& state) {
    const auto id = integerParam(call.params, "key1");
    if (!id) return Reply::error(code::badParams);
    auto auth = authorisation(call, state, *id);
    if (!auth) return Reply::error(kNoSuchVisitor, "访客授权不存在");
    platform::Json visitor{{"visitorAddress", auth->value("visitorAddress", "")},
                           {"authorizerName", auth->value("authorizer", "")},
                           {"isDriven", auth->value("isDriven", 0)},
                           {"authorizerMobile", auth->value("authMobile", "")},
                           {"visitorPlateNo", auth->value("visitorPlateNo", "")},
                           {"validPeriodType", auth->value("validPeriodType", 0)},
                           {"visitorId", *id},
                           {"visitorName", auth->value("visitorName", "")},
                           {"visitDate", auth->value("visitDate", platform::Json())}};
    return Reply::ok({{"visitor", visitor}});
}

// The status is recorded in `state` and also set in the copied row before recordRow runs, so the
// history row already shows "2". A second registration of the same id finds "2" and is refused.
Reply registerVisit(Call& call, VisitorState& state) {
    const auto id = integerParam(call.params, "visitorId");
    if (!id) return Reply::error(code::badParams);
    auto auth = authorisation(call, state, *id);
    if (!auth) return Reply::error(kRegisterRefused, "访客授权不存在");
    if (auth->value("statusEnum", std::string()) != kNotRegistered)
        return Reply::error(kRegisterRefused, "该访客授权已登记或已失效");
    state.status[*id] = kRegistered;
    (*auth)["statusEnum"] = kRegistered;
    // The visits are keyed by the uid of the steward making the call, and each new one is inserted
    // at the front, so the newest comes first.
    auto& visits = state.visits[call.uid];
    visits.insert(visits.begin(), recordRow(*auth));
    return Reply::ok();
}

// Registered visits come before the steward's fixture history, which is appended unchanged and
// without the status overlay. Using operator[] leaves an empty entry for a uid that has no visits.
Reply visitorHistory(Call& call, VisitorState& state) {
    std::vector<platform::Json> rows = state.visits[call.uid];
    if (const auto& byUid = section(call, "history"); byUid.is_object())
        if (auto it = byUid.find(call.uid); it != byUid.end() && it->is_array())
            rows.insert(rows.end(), it->begin(), it->end());
    return page(call, rows);
}

// Lists every fixture authorisation in fixture order, with the current status, whichever steward
// is signed in.
Reply queryVisitorAuth(Call& call, VisitorState& state) {
    std::vector<platform::Json> rows;
    if (const auto& auths = section(call, "visitorAuths"); auths.is_array())
        for (const auto& auth : auths)
            if (auth.is_object())
                if (auto current = authorisation(call, state, auth.value("id", std::int64_t{0})))
                    rows.push_back(recordRow(*current));
    return page(call, rows);
}

// Answers the whole fixture row, not only the record fields, with its status overlaid.
Reply getVisitorAuth(Call& call, VisitorState& state) {
    const auto id = integerParam(call.params, "id");
    if (!id) return Reply::error(code::badParams);
    auto auth = authorisation(call, state, *id);
    if (!auth) return Reply::error(kNoSuchVisitor, "访客授权不存在");
    return Reply::ok({{"visitorAuth", *auth}});
}

} // namespace

// One VisitorState is shared by the five stateful methods through the shared_ptr that their
// lambdas capture, so it lives as long as the table keeps them. parse needs no state.
void addVisitorMethods(MethodTable& table) {
    auto state = std::make_shared<VisitorState>();
    table.add("property.qrCode.parse", Access::SignedIn, parse);
    table.add("property.steward.visitorAuthService.visitorInfo", Access::SignedIn,
              [state](Call& call) { return visitorInfo(call, *state); });
    table.add("property.steward.visitorAuthService.register", Access::SignedIn,
              [state](Call& call) { return registerVisit(call, *state); });
    table.add("property.steward.visitorAuthService.visitorHistory", Access::SignedIn,
              [state](Call& call) { return visitorHistory(call, *state); });
    table.add("property.visitorAuth.queryVisitorAuth", Access::SignedIn,
              [state](Call& call) { return queryVisitorAuth(call, *state); });
    table.add("property.visitorAuth.getVisitorAuth", Access::SignedIn,
              [state](Call& call) { return getVisitorAuth(call, *state); });
}

} // namespace devserver
