// account.authority.getkey, property.login.doLogin, property.login.doLogout.
#include "devserver/MethodTable.h"

namespace devserver {

namespace {

// An absent name gives nullopt; a present one gives whatever jsonText makes of its value.
std::optional<std::string> textParam(const platform::Json& params, const char* name) {
    auto it = params.find(name);
    return it == params.end() ? std::nullopt : platform::jsonText(*it);
}

Reply getkey(Call& call) {
    auto key = call.store.issueKey(call.now);
    return Reply::ok({{"ver", "1.0"},
                      {"timestamp", call.now},
                      {"session_key", key.key},
                      {"session_secret", key.secret},
                      {"expire_time", key.expireTime},
                      {"create_time", call.now}});
}

Reply doLogin(Call& call) {
    auto staffNo = textParam(call.params, "staffNo");
    auto password = textParam(call.params, "password");
    // Both fields are required before any steward is looked up.
    if (!staffNo || !password) return Reply::error(code::badParams);
    Steward* steward = call.store.stewardByStaffNo(*staffNo);
    // An unknown staff number and a wrong password give the same error, so the reply does not
    // reveal which staff numbers exist.
    if (!steward || steward->password != *password) return Reply::error(code::wrongPassword);
    // The count is raised before the reply is built, so the answer includes this sign-in.
    ++steward->loginCount;
    return Reply::ok({{"uid", steward->uid},
                      {"accessToken", call.store.issueAccessToken(steward->uid, call.now)},
                      {"loginCount", steward->loginCount}});
}

Reply doLogout(Call& call) {
    // The reply is ok whatever revokeToken does with the token.
    call.store.revokeToken(call.accessToken);
    return Reply::ok();
}

} // namespace

// Each method is registered under its wire name together with the access level its calls must
// meet.
void addAccountMethods(MethodTable& table) {
    table.add("account.authority.getkey", Access::Unsigned, getkey);
    table.add("property.login.doLogin", Access::Signed, doLogin);
    table.add("property.login.doLogout", Access::SignedIn, doLogout);
}

} // namespace devserver
