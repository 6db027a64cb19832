// The steward's messages: the list in pages (property.steward.pushService.findMsgList), the counts
// (loadMsgCount), marking read (alertReceiveStatus) and deleting (deleteMsg). The rows come from
// messages.json by uid, their web links on this server; read marks and deletions stay in the
// server's memory for its lifetime, so the next list shows them.
#include "devserver/MethodTable.h"

#include <algorithm>
#include <memory>
#include <set>

namespace devserver {

namespace {

// Per-server changes to the fixture, by uid.
struct MessageState {
    std::map<std::string, std::set<std::string>> read;
    std::map<std::string, std::set<std::string>> deleted;
};

std::string uidOf(const platform::Json& row) {
    if (!row.is_object()) return {};
    auto msg = row.find("msg");
    if (msg == row.end() || !msg->is_object()) return {};
    auto uid = msg->find("msgUid");
    return uid != msg->end() && uid->is_string() ? uid->get<std::string>() : std::string();
}

// The steward's rows in fixture order, without the deleted ones and with the read marks applied.
platform::Json messagesOf(const Call& call, MessageState& state) {
    auto rows = platform::Json::array();
    // Only the steward's own rows are copied with the host in place.
    const platform::Json* byUid = call.store.fixture("messages");
    if (!byUid || !byUid->is_object()) return rows;
    auto it = byUid->find(call.uid);
    if (it == byUid->end() || !it->is_array()) return rows;
    const platform::Json own = withHost(&*it, call.host);
    const auto& deleted = state.deleted[call.uid];
    const auto& read = state.read[call.uid];
    for (auto row : own) {
        const auto uid = uidOf(row);
        if (deleted.count(uid)) continue;
        if (!uid.empty() && read.count(uid)) row["msg"]["isRead"] = 1;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool isRead(const platform::Json& row) {
    const auto& msg = row.at("msg");
    auto flag = msg.find("isRead");
    return flag != msg.end() && flag->is_number_integer() && flag->get<std::int64_t>() == 1;
}

// A whole number given as a number or as its decimal text, or the fallback.
std::int64_t integerParam(const platform::Json& params, const char* name, std::int64_t fallback) {
    auto it = params.find(name);
    if (it == params.end()) return fallback;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_string()) {
        try {
            std::size_t used = 0;
            const auto value = std::stoll(it->get<std::string>(), &used);
            if (used == it->get<std::string>().size()) return value;
        } catch (const std::exception&) {
        }
    }
    return -1;
}

// "msgIds": a non-empty array of texts; anything else is refused.
bool msgIdsOf(const Call& call, std::vector<std::string>& ids) {
    auto it = call.params.find("msgIds");
    if (it == call.params.end() || !it->is_array() || it->empty()) return false;
    for (const auto& id : *it) {
        if (!id.is_string()) return false;
        ids.push_back(id.get<std::string>());
    }
    return true;
}

Reply findMsgList(Call& call, MessageState& state) {
    const auto page = integerParam(call.params, "pageIndex", 1);
    const auto size = integerParam(call.params, "pageSize", 10);
    if (page < 1 || size < 1) return Reply::error(code::badParams);
    const auto rows = messagesOf(call, state);
    auto infos = platform::Json::array();
    const auto total = static_cast<std::int64_t>(rows.size());
    if ((page - 1) <= total / size)
        for (auto i = (page - 1) * size; i < std::min(total, page * size); ++i)
            infos.push_back(rows[static_cast<std::size_t>(i)]);
    return Reply::ok({{"infos", infos}});
}

Reply loadMsgCount(Call& call, MessageState& state) {
    const auto rows = messagesOf(call, state);
    const auto read = std::count_if(rows.begin(), rows.end(), isRead);
    const auto total = static_cast<std::int64_t>(rows.size());
    return Reply::ok({{"msgCount",
                       {{"msgCount", total},
                        {"readedCount", static_cast<std::int64_t>(read)},
                        {"notReadCount", total - static_cast<std::int64_t>(read)}}}});
}

// Marks read, or deletes, those of the identifiers the steward has; the reply names them.
Reply changeMessages(Call& call, MessageState& state, bool remove) {
    std::vector<std::string> ids;
    if (!msgIdsOf(call, ids)) return Reply::error(code::badParams);
    std::set<std::string> known;
    for (const auto& row : messagesOf(call, state))
        known.insert(uidOf(row));
    auto& marks = remove ? state.deleted[call.uid] : state.read[call.uid];
    auto infos = platform::Json::array();
    for (const auto& id : ids)
        if (!id.empty() && known.erase(id)) {
            marks.insert(id);
            infos.push_back(id);
        }
    return Reply::ok({{"infos", infos}});
}

} // namespace

void addMessageMethods(MethodTable& table) {
    auto state = std::make_shared<MessageState>();
    table.add("property.steward.pushService.findMsgList", Access::SignedIn,
              [state](Call& call) { return findMsgList(call, *state); });
    table.add("property.steward.pushService.loadMsgCount", Access::SignedIn,
              [state](Call& call) { return loadMsgCount(call, *state); });
    table.add("property.steward.pushService.alertReceiveStatus", Access::SignedIn,
              [state](Call& call) { return changeMessages(call, *state, false); });
    table.add("property.steward.pushService.deleteMsg", Access::SignedIn,
              [state](Call& call) { return changeMessages(call, *state, true); });
}

} // namespace devserver
