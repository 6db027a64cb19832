// What residents bring to the steward: complaints and suggestions
// (property.steward.suggestionService.suggestions, detail, saveReply) from suggestions.json, and
// questions to the steward (property.steward.majordomoQuestion.findQuestions, reply,
// residentCertificationInfo) from questions.json and residents.json. Replies stay in the server's
// memory for its lifetime, so the next list and detail show them. Every steward sees the same
// requests and questions.
#include "devserver/MethodTable.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace devserver {

namespace {

// The most pictures one complaint reply may carry; a seventh or sixth image makes the whole reply
// refused rather than trimmed.
constexpr std::size_t kMaxReplyPictures = 5;

// Replies given while the server runs, kept apart from the fixtures and merged into fresh copies
// of them on every list, detail and reply call; they are only ever appended.
struct RequestState {
    std::map<std::int64_t, std::vector<platform::Json>> suggestionReplies; // by request id
    std::map<std::int64_t, std::vector<platform::Json>> questionReplies;   // by questionId
};

// Gives -1 for a missing or non-integer field, so such rows match no whole-number filter or lookup
// that asks for a real identifier.
std::int64_t idOf(const platform::Json& row, const char* key) {
    auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<std::int64_t>() : -1;
}

// One page of rows ("pageIndex" from 1, "pageSize" at least 1); nullopt for bad paging fields.
std::optional<platform::Json> pageOf(const Call& call, const std::vector<platform::Json>& rows) {
    // Absent paging fields mean the first page of ten; present ones must be whole numbers.
    auto field = [&](const char* name, std::int64_t fallback) -> std::int64_t {
        // A present field that is not a whole number becomes -1, which the check below refuses
        // like a page of 0.
        if (!call.params.contains(name)) return fallback;
        return wholeNumber(call.params, name).value_or(-1);
    };
    const auto page = field("pageIndex", 1);
    const auto size = field("pageSize", 10);
    if (page < 1 || size < 1) return std::nullopt;
    auto infos = platform::Json::array();
    // The start is capped at a billion so a far-off page reads as past the end and comes back
    // empty; e.g. pageIndex 3, pageSize 10 starts at row 20 and takes rows 20 to 29.
    const auto first = static_cast<std::size_t>(std::min<std::int64_t>((page - 1) * size, 1'000'000'000));
    for (auto i = first; i < rows.size() && i < first + static_cast<std::size_t>(size); ++i)
        infos.push_back(rows[i]);
    return infos;
}

// A reply's "images": at most `limit` objects whose "imageUrl" is the hash of an upload of this
// server; the stored pictures point at the store. nullopt when one of them is not such a picture.
std::optional<platform::Json> uploadedPictures(const Call& call, std::size_t limit) {
    auto images = platform::Json::array();
    auto it = call.params.find("images");
    // No "images", or null, is a reply without pictures, not an error.
    if (it == call.params.end() || it->is_null()) return images;
    if (!it->is_array() || it->size() > limit) return std::nullopt;
    for (const auto& image : *it) {
        if (!image.is_object() || !image.contains("imageUrl") || !image["imageUrl"].is_string())
            return std::nullopt;
        const auto hash = image["imageUrl"].get<std::string>();
        // Every hash must name an object the store already holds, so only pictures uploaded to
        // this server can be attached.
        if (hash.empty() || !call.objects || !call.objects->find(hash)) return std::nullopt;
        const auto address = "http://" + call.host + "/store/" + hash;
        images.push_back({{"tempUrl", address}, {"imageUrl", address}});
    }
    return images;
}

// A non-empty "content" text, as sent.
std::optional<std::string> contentOf(const Call& call) {
    auto it = call.params.find("content");
    if (it == call.params.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return std::nullopt;
    return it->get<std::string>();
}

// ---- complaints and suggestions ----

// The requests as the fixture has them, with the replies given here appended and the state
// turned to replied once there is one.
std::vector<platform::Json> suggestionsOf(const Call& call, const RequestState& state) {
    std::vector<platform::Json> rows;
    // The fixture is copied afresh on each call, so merging replies never changes the stored
    // fixture and a restart forgets them.
    const auto fixture = withHost(call.store.fixture("suggestions"), call.host);
    if (!fixture.is_array()) return rows;
    for (auto row : fixture) {
        // Replies are added in the order they were saved, after any the fixture already had.
        if (auto added = state.suggestionReplies.find(idOf(row, "id"));
            added != state.suggestionReplies.end()) {
            if (!row.contains("replies") || !row["replies"].is_array())
                row["replies"] = platform::Json::array();
            for (const auto& reply : added->second)
                row["replies"].push_back(reply);
            // Any reply given here marks the request as replied, whatever status the fixture gave
            // it.
            row["status"] = 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Reply suggestions(Call& call, const RequestState& state) {
    // "type" is required and picks the kind of request; filtering comes before paging, so page 1
    // holds the first ten rows of that type only.
    const auto type = wholeNumber(call.params, "type");
    if (!type) return Reply::error(code::badParams);
    std::vector<platform::Json> rows;
    for (auto& row : suggestionsOf(call, state))
        if (idOf(row, "type") == *type) rows.push_back(std::move(row));
    auto infos = pageOf(call, rows);
    if (!infos) return Reply::error(code::badParams);
    return Reply::ok({{"infos", *infos}});
}

Reply suggestionDetail(Call& call, const RequestState& state) {
    // The detail includes the replies merged in, so a reply shows up here right after saveReply.
    const auto id = wholeNumber(call.params, "suggestionId");
    if (!id) return Reply::error(code::badParams);
    for (auto& row : suggestionsOf(call, state))
        if (idOf(row, "id") == *id) return Reply::ok(std::move(row));
    return Reply::error(code::badParams, "投诉建议不存在");
}

Reply saveSuggestionReply(Call& call, RequestState& state) {
    const auto id = wholeNumber(call.params, "suggestionId");
    const auto content = contentOf(call);
    if (!id || !content) return Reply::error(code::badParams);
    // Every check runs before the reply is kept, so a missing request or a bad picture stores
    // nothing.
    const auto rows = suggestionsOf(call, state);
    if (std::none_of(rows.begin(), rows.end(), [&](const auto& row) { return idOf(row, "id") == *id; }))
        return Reply::error(code::badParams, "投诉建议不存在");
    const auto images = uploadedPictures(call, kMaxReplyPictures);
    if (!images) return Reply::error(code::badParams, "图片不存在");
    platform::Json reply{{"content", *content}, {"createTime", call.now * 1000}, {"images", *images}};
    // Keyed by the requested id, which the check above proved belongs to a request in the fixture.
    state.suggestionReplies[*id].push_back(reply);
    // The answer echoes the text and the picture addresses rather than the stored row, and says
    // "回复成功" instead of the usual success text.
    return Reply{code::ok, "回复成功", {{"suggestionId", *id}, {"content", *content}, {"images", *images}}};
}

// ---- questions to the steward ----

bool isStaffLine(const platform::Json& line) {
    // Only a true boolean or a non-zero number marks a staff line; a text such as "1" does not.
    auto it = line.find("isStaff");
    return it != line.end() &&
           ((it->is_boolean() && it->get<bool>()) || (it->is_number() && it->get<double>() != 0));
}

std::vector<platform::Json> questionsOf(const Call& call, const RequestState& state) {
    std::vector<platform::Json> rows;
    const auto fixture = withHost(call.store.fixture("questions"), call.host);
    if (!fixture.is_array()) return rows;
    for (auto row : fixture) {
        // A question without a replies array gets an empty one, so replies from this server can
        // always be appended.
        if (!row.contains("replies") || !row["replies"].is_array()) row["replies"] = platform::Json::array();
        if (auto added = state.questionReplies.find(idOf(row, "questionId"));
            added != state.questionReplies.end())
            for (const auto& reply : added->second)
                row["replies"].push_back(reply);
        const auto& lines = row["replies"];
        // Recomputed from the lines, so a question moves from the isReply 0 list to the 1 list
        // once a staff line, including one added by replyQuestion, is present.
        row["isReply"] = std::any_of(lines.begin(), lines.end(), isStaffLine) ? 1 : 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

Reply findQuestions(Call& call, const RequestState& state) {
    const auto replied = wholeNumber(call.params, "isReply");
    // Only 0 or 1 is accepted; anything else, or a missing field, is a parameter error.
    if (!replied || *replied < 0 || *replied > 1) return Reply::error(code::badParams);
    std::vector<platform::Json> rows;
    for (auto& row : questionsOf(call, state))
        if (idOf(row, "isReply") == *replied) rows.push_back(std::move(row));
    auto infos = pageOf(call, rows);
    if (!infos) return Reply::error(code::badParams);
    return Reply::ok({{"infos", *infos}});
}

Reply replyQuestion(Call& call, RequestState& state) {
    const auto id = wholeNumber(call.params, "questionId");
    const auto content = contentOf(call);
    if (!id || !content) return Reply::error(code::badParams);
    const auto rows = questionsOf(call, state);
    auto question = std::find_if(rows.begin(), rows.end(),
                                 [&](const auto& row) { return idOf(row, "questionId") == *id; });
    if (question == rows.end()) return Reply::error(code::badParams, "问题不存在");
    // Only an explicit canReply of 0 refuses; a question without that field gives -1 and can be
    // answered.
    if (idOf(*question, "canReply") == 0) return Reply::error(code::badParams, "该问题不能回复");
    const auto* steward = call.store.stewardByUid(call.uid);
    // A uid with no steward record still replies, with an empty replyName; replyToName falls back
    // to "" when the question has no nickname.
    platform::Json line{{"createTime", call.now * 1000},
                        {"content", *content},
                        {"replyName", steward ? steward->name : std::string()},
                        {"replyToName", question->value("nickname", "")},
                        {"isStaff", 1}};
    // Marked as staff, so the next findQuestions lists this question as replied.
    state.questionReplies[*id].push_back(line);
    return Reply::ok({{"infos", line}});
}

// The resident behind a uid; a uid the fixture does not know gets a reply without "infos".
Reply residentCertificationInfo(Call& call) {
    auto uid = call.params.find("uid");
    // The uid must be sent as a text, matching the keys of the residents fixture.
    if (uid == call.params.end() || !uid->is_string()) return Reply::error(code::badParams);
    const auto residents = withHost(call.store.fixture("residents"), call.host);
    if (residents.is_object())
        if (auto it = residents.find(uid->get<std::string>()); it != residents.end())
            return Reply::ok({{"infos", *it}});
    // An unknown uid, or a residents fixture that is not an object, still succeeds, just without
    // "infos".
    return Reply::ok();
}

} // namespace

void addRequestMethods(MethodTable& table) {
    // One state shared by every handler registered here and kept alive by their captures; handlers
    // run with the server's mutex held, so the maps need no lock of their own.
    auto state = std::make_shared<RequestState>();
    table.add("property.steward.suggestionService.suggestions", Access::SignedIn,
              [state](Call& call) { return suggestions(call, *state); });
    table.add("property.steward.suggestionService.detail", Access::SignedIn,
              [state](Call& call) { return suggestionDetail(call, *state); });
    table.add("property.steward.suggestionService.saveReply", Access::SignedIn,
              [state](Call& call) { return saveSuggestionReply(call, *state); });
    table.add("property.steward.majordomoQuestion.findQuestions", Access::SignedIn,
              [state](Call& call) { return findQuestions(call, *state); });
    table.add("property.steward.majordomoQuestion.reply", Access::SignedIn,
              [state](Call& call) { return replyQuestion(call, *state); });
    table.add("property.steward.majordomoQuestion.residentCertificationInfo", Access::SignedIn,
              [](Call& call) { return residentCertificationInfo(call); });
}

} // namespace devserver
