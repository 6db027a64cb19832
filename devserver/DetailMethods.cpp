// What the detail screens read and change: a steward report with its likes and comments
// (property.steward.reportService.loadReport, queryLike, doLike, queryComment, doComment), a
// management notice (manageNoticeService.loadNotice), the sign-ups of a recruitment
// (recruitmentService.findSignUpByRid), and the public enquiries with their replies
// (property.stewardComplaintAdvice.getData, complaintAdvice.findReplys,
// complaintAdviceReply.saveData).
//
// Reports and notices are every post the server keeps (storedPost: the lists' posts, those
// published since the start, and the detail fixtures). Likes and comments start from
// detail_reports.json, the rest from signups.json and enquiries.json. Likes, comments and replies
// change a copy of them that lives as long as the server, so the next list shows them. Picture
// addresses in these files begin with "{pictures}", which the answers turn into this server's
// pictures folder.
#include "devserver/MethodTable.h"
#include "devserver/Posts.h"

#include <algorithm>
#include <memory>

namespace devserver {

namespace {

using platform::Json;

// Per-server state: made from the fixtures on first use, then changed by the methods.
struct DetailState {
    bool loaded = false;
    Json comments = Json::object(); // report id text -> comments, newest first
    Json likes = Json::object();    // report id text -> likers
    Json enquiries = Json::array();
    Json replies = Json::object(); // enquiry id text -> replies, newest first
    std::int64_t nextReplyId = 1;

    void load(const Store& store) {
        if (loaded) return;
        loaded = true;
        if (const auto* file = store.fixture("detail_reports"); file && file->is_object()) {
            comments = file->value("comments", Json::object());
            likes = file->value("likes", Json::object());
        }
        if (const auto* file = store.fixture("enquiries"); file && file->is_object()) {
            enquiries = file->value("enquiries", Json::array());
            replies = file->value("replies", Json::object());
        }
        for (const auto& [id, list] : replies.items())
            for (const auto& row : list)
                nextReplyId = std::max(nextReplyId, row.value("id", std::int64_t(0)) + 1);
    }
};

// The page "pageIndex" (from 1) of "pageSize" rows; refused for anything but positive numbers.
std::optional<Json> pageOf(const Json& rows, const Json& params, const std::string& host) {
    const auto page = wholeNumber(params, "pageIndex");
    const auto size = wholeNumber(params, "pageSize");
    if (!page || !size || *page < 1 || *size < 1) return std::nullopt;
    Json infos = Json::array();
    if (rows.is_array()) {
        const auto total = static_cast<std::int64_t>(rows.size());
        if (*page - 1 <= total / *size)
            for (auto i = (*page - 1) * *size; i < std::min(total, *page * *size); ++i)
                infos.push_back(rows[static_cast<std::size_t>(i)]);
    }
    return Json{{"infos", pointedHere(infos, host)}};
}

Reply paged(const Json& rows, const Call& call) {
    auto page = pageOf(rows, call.params, call.host);
    return page ? Reply::ok(std::move(*page)) : Reply::error(code::badParams);
}

Json* enquiryById(DetailState& state, std::int64_t id) {
    for (auto& row : state.enquiries)
        if (row.value("id", std::int64_t(-1)) == id) return &row;
    return nullptr;
}

Reply noReport() {
    return Reply::error(code::badParams, "报告不存在");
}

// ---- steward reports ----

// The report with "liked" as this steward's own mark.
Reply loadReport(Call& call, DetailState& state) {
    const auto id = wholeNumber(call.params, "reportId");
    auto report = id ? storedPost(call.store, PostKind::report, *id, call.host) : std::nullopt;
    if (!report) return noReport();
    Json answer = std::move(*report);
    const Json& likers = state.likes[std::to_string(*id)];
    answer["liked"] = std::any_of(likers.begin(), likers.end(),
                                  [&](const Json& liker) { return liker.value("accoutId", "") == call.uid; })
                          ? 1
                          : 0;
    return Reply::ok(std::move(answer));
}

// The list the report of "reportId" has in `byReport` (made empty on first use); none for a
// report the server does not know.
Json* listOfReport(const Call& call, Json& byReport) {
    const auto id = wholeNumber(call.params, "reportId");
    if (!id || !storedPost(call.store, PostKind::report, *id, call.host)) return nullptr;
    Json& list = byReport[std::to_string(*id)];
    if (!list.is_array()) list = Json::array();
    return &list;
}

// A text parameter that is present and not empty (blanks count as text).
std::optional<std::string> nonEmptyText(const Json& params, const char* name) {
    auto it = params.find(name);
    if (it == params.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return std::nullopt;
    return it->get<std::string>();
}

Reply queryLike(Call& call, DetailState& state) {
    Json* likers = listOfReport(call, state.likes);
    return likers ? paged(*likers, call) : noReport();
}

// likeType 1 adds the steward to the likers (once), 2 takes the like back.
Reply doLike(Call& call, DetailState& state) {
    Json* likers = listOfReport(call, state.likes);
    if (!likers) return noReport();
    const auto likeType = wholeNumber(call.params, "likeType");
    if (!likeType || (*likeType != 1 && *likeType != 2)) return Reply::error(code::badParams);
    Json kept = Json::array();
    for (const auto& liker : *likers)
        if (liker.value("accoutId", "") != call.uid) kept.push_back(liker);
    if (*likeType == 1)
        kept.push_back({{"accoutId", call.uid}, {"portrait", ""}, {"nickname", stewardName(call)}});
    *likers = std::move(kept);
    return Reply::ok();
}

Reply queryComment(Call& call, DetailState& state) {
    Json* comments = listOfReport(call, state.comments);
    return comments ? paged(*comments, call) : noReport();
}

// A comment goes first in the list, as the steward wrote it (only an absent or empty text is refused).
Reply doComment(Call& call, DetailState& state) {
    Json* comments = listOfReport(call, state.comments);
    if (!comments) return noReport();
    const auto content = nonEmptyText(call.params, "commentContent");
    if (!content) return Reply::error(code::badParams, "请输入评论内容");
    comments->insert(
        comments->begin(),
        Json{{"commentCustomer", {{"portrait", ""}, {"nickname", stewardName(call)}, {"accoutId", call.uid}}},
             {"commentTime", call.now * 1000},
             {"commentContent", *content}});
    return Reply{code::ok, "评论成功", Json::object()};
}

// ---- management notices ----

Reply loadNotice(Call& call) {
    const auto id = wholeNumber(call.params, "noticeId");
    auto notice = id ? storedPost(call.store, PostKind::notice, *id, call.host) : std::nullopt;
    if (!notice) return Reply::error(code::badParams, "公告不存在");
    return Reply::ok({{"manageNotice", std::move(*notice)}});
}

// ---- recruitment sign-ups ----

// "recruitmentId" as a number or its text; an unknown recruitment has no sign-ups.
Reply findSignUpByRid(Call& call) {
    const auto id = wholeNumber(call.params, "recruitmentId");
    if (!id) return Reply::error(code::badParams);
    const auto* byRecruitment = call.store.fixture("signups");
    Json rows = Json::array();
    if (byRecruitment && byRecruitment->is_object())
        rows = byRecruitment->value(std::to_string(*id), Json::array());
    return paged(rows, call);
}

// ---- public enquiries ----

Reply getEnquiries(Call& call, DetailState& state) {
    return paged(state.enquiries, call);
}

Reply findReplys(Call& call, DetailState& state) {
    const auto id = wholeNumber(call.params, "id");
    if (!id || !enquiryById(state, *id)) return Reply::error(code::badParams, "问询不存在");
    return paged(state.replies[std::to_string(*id)], call);
}

// The steward's reply goes first and marks the enquiry answered.
Reply saveReply(Call& call, DetailState& state) {
    const auto id = wholeNumber(call.params, "pasteId");
    Json* enquiry = id ? enquiryById(state, *id) : nullptr;
    if (!enquiry) return Reply::error(code::badParams, "问询不存在");
    const auto content = nonEmptyText(call.params, "content");
    if (!content) return Reply::error(code::badParams, "请输入回复内容");
    const auto isSteward = wholeNumber(call.params, "isSteward").value_or(0);
    Json& list = state.replies[std::to_string(*id)];
    if (!list.is_array()) list = Json::array();
    list.insert(list.begin(), Json{{"id", state.nextReplyId++},
                                   {"isSteward", isSteward},
                                   {"content", *content},
                                   {"replyer", stewardName(call)},
                                   {"portrait", ""},
                                   {"replyerId", call.uid},
                                   {"createTime", call.now * 1000},
                                   {"pasteId", *id}});
    if (isSteward == 1) (*enquiry)["isReply"] = 1;
    return Reply{code::ok, "回复成功", Json::object()};
}

} // namespace

void addDetailMethods(MethodTable& table) {
    auto state = std::make_shared<DetailState>();
    // Each handler sees the fixtures as the server loaded them, changed by what came before.
    auto with = [state](Reply (*handler)(Call&, DetailState&)) {
        return [state, handler](Call& call) {
            state->load(call.store);
            return handler(call, *state);
        };
    };
    table.add("property.steward.reportService.loadReport", Access::SignedIn, with(loadReport));
    table.add("property.steward.reportService.queryLike", Access::SignedIn, with(queryLike));
    table.add("property.steward.reportService.doLike", Access::SignedIn, with(doLike));
    table.add("property.steward.reportService.queryComment", Access::SignedIn, with(queryComment));
    table.add("property.steward.reportService.doComment", Access::SignedIn, with(doComment));
    table.add("property.steward.manageNoticeService.loadNotice", Access::SignedIn, loadNotice);
    table.add("property.steward.recruitmentService.findSignUpByRid", Access::SignedIn, findSignUpByRid);
    table.add("property.stewardComplaintAdvice.getData", Access::SignedIn, with(getEnquiries));
    table.add("property.complaintAdvice.findReplys", Access::SignedIn, with(findReplys));
    table.add("property.complaintAdviceReply.saveData", Access::SignedIn, with(saveReply));
}

} // namespace devserver
