// What a steward publishes to their communities and the lists that show it: steward reports
// (property.steward.reportService.saveReport / query), management notices
// (manageNoticeService.saveManageNotice / query), community-window posts
// (homeviewTitleService.saveHomeviewTitle / query) and live-room news
// (liveroomNewsService.saveLiveroomNews / query). The rows live in the store's posts (Store::posts,
// started from reports.json, manage_notices.json, homeviews.json and liverooms.json); a published post
// goes in front, so it heads the next list of each community it went to.
//
// A publication names communities of the steward's own ("communityIds", decimal identifiers joined
// by ","), and every picture key's hash must name an object of the object store: anything else is
// refused with a data error and stores nothing.
#include "devserver/MethodTable.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr int kThumbLength = 32; // characters of the text a report's row shows

struct Kind {
    const char* posts;     // Store::posts name
    const char* imageKeys; // the parameter with the picture keys, or null for none
};
constexpr Kind kReports{"reports", "reportImgKeys"};
constexpr Kind kNotices{"manage_notices", nullptr};
constexpr Kind kHomeviews{"homeviews", "homeviewImgKeys"};
constexpr Kind kLiverooms{"liverooms", "liveroomImgKeys"};

Reply refused(std::string message) {
    return Reply::error(code::badParams, std::move(message));
}

// A text parameter, or none when it is missing or not a text.
std::optional<std::string> textParam(const Call& call, const char* name) {
    auto it = call.params.find(name);
    if (it == call.params.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// "12,7" -> {12, 7}, when every identifier is one of the steward's communities (as their community
// list gives them); none otherwise.
std::optional<std::vector<std::int64_t>> communitiesAsked(const Call& call) {
    const auto text = textParam(call, "communityIds");
    if (!text || text->empty()) return std::nullopt;
    std::vector<std::int64_t> own;
    if (const auto* byUid = call.store.fixture("communities"); byUid && byUid->is_object())
        if (auto rows = byUid->find(call.uid); rows != byUid->end() && rows->is_array())
            for (const auto& row : *rows)
                if (row.is_object() && row.contains("communityId") && row["communityId"].is_number_integer())
                    own.push_back(row["communityId"].get<std::int64_t>());
    std::vector<std::int64_t> ids;
    std::size_t from = 0;
    while (from <= text->size()) {
        const auto comma = std::min(text->find(',', from), text->size());
        const auto id = wholeNumber(text->substr(from, comma - from));
        if (!id || std::find(own.begin(), own.end(), *id) == own.end()) return std::nullopt;
        if (std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
        from = comma + 1;
    }
    return ids;
}

// The addresses of the stored pictures the keys name ([{"imageUrl": hash}, ...]), in order; none
// when the keys are malformed or a hash names no stored object.
std::optional<platform::Json> picturesOf(const Call& call, const char* name) {
    auto keys = call.params.find(name);
    if (keys == call.params.end() || !keys->is_array() || !call.objects) return std::nullopt;
    auto urls = platform::Json::array();
    for (const auto& key : *keys) {
        if (!key.is_object()) return std::nullopt;
        auto hash = key.find("imageUrl");
        if (hash == key.end() || !hash->is_string() || hash->get<std::string>().empty()) return std::nullopt;
        const auto text = hash->get<std::string>();
        // Only the store's own names: no path can reach past its folder.
        if (!std::all_of(text.begin(), text.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }) ||
            !call.objects->find(text))
            return std::nullopt;
        urls.push_back("http://" + call.host + "/store/" + text);
    }
    return urls;
}

// The first `count` characters of a UTF-8 text (whole characters only).
std::string firstCharacters(const std::string& text, int count) {
    std::size_t at = 0;
    for (int n = 0; n < count && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// What every publication carries: its communities and a text. The row gets its identifier, the
// communities and the creation time (milliseconds, as the kind's list gives it).
struct Publication {
    std::vector<std::int64_t> communities;
    std::string title;
    std::string content;
    platform::Json pictures = platform::Json::array();
};

std::optional<Reply> readPublication(const Call& call, const Kind& kind, bool needsTitle, Publication& out) {
    auto communities = communitiesAsked(call);
    if (!communities) return refused("请选择小区");
    out.communities = std::move(*communities);
    auto title = textParam(call, "title");
    auto content = textParam(call, "content");
    if (!title || (needsTitle && isBlank(*title))) return refused("请输入标题");
    if (!content || isBlank(*content)) return refused("请输入内容");
    out.title = std::move(*title);
    out.content = std::move(*content);
    if (kind.imageKeys) {
        auto pictures = picturesOf(call, kind.imageKeys);
        if (!pictures) return refused("图片不存在");
        out.pictures = std::move(*pictures);
    }
    return std::nullopt;
}

std::int64_t nextId(const platform::Json& rows) {
    std::int64_t last = 0;
    for (const auto& row : rows)
        if (row.is_object())
            if (auto id = row.find("id"); id != row.end() && id->is_number_integer())
                last = std::max(last, id->get<std::int64_t>());
    return last + 1;
}

Reply store(Call& call, const Kind& kind, platform::Json row, const Publication& post) {
    auto& rows = call.store.posts(kind.posts);
    const auto id = nextId(rows);
    row["id"] = id;
    row["communityIds"] = post.communities;
    rows.insert(rows.begin(), std::move(row));
    return Reply::ok({{"id", id}});
}

Reply saveReport(Call& call) {
    Publication post;
    if (auto refusal = readPublication(call, kReports, true, post)) return *refusal;
    if (post.pictures.empty()) return refused("必须上传一张图片!");
    const auto id = nextId(call.store.posts(kReports.posts));
    return store(call, kReports,
                 {{"title", post.title},
                  {"content", post.content},
                  {"contentThumb", firstCharacters(post.content, kThumbLength)},
                  {"browseTimes", 0},
                  {"isAudited", "0"},
                  {"createTime", call.now * 1000},
                  {"imgUrls", post.pictures},
                  {"imgThumbUrl", post.pictures.front()},
                  {"reportUserPositon", stewardName(call)},
                  {"liked", 0},
                  {"detailUrl", "http://{host}/h5/report.html?id=" + std::to_string(id)}},
                 post);
}

Reply saveManageNotice(Call& call) {
    Publication post;
    if (auto refusal = readPublication(call, kNotices, true, post)) return *refusal;
    const auto id = nextId(call.store.posts(kNotices.posts));
    return store(call, kNotices,
                 {{"title", post.title},
                  {"content", post.content},
                  {"contentThumb", textParam(call, "contentThumb").value_or("")},
                  {"browseTimes", 0},
                  // The notice list gives its times as decimal texts.
                  {"createTime", std::to_string(call.now * 1000)},
                  {"detailUrl", "http://{host}/h5/notice.html?id=" + std::to_string(id)}},
                 post);
}

Reply saveHomeviewTitle(Call& call) {
    Publication post;
    if (auto refusal = readPublication(call, kHomeviews, true, post)) return *refusal;
    return store(call, kHomeviews,
                 {{"title", post.title},
                  {"content", post.content},
                  {"createTime", call.now * 1000},
                  {"viewImgKeyUrls", post.pictures}},
                 post);
}

Reply saveLiveroomNews(Call& call) {
    Publication post;
    if (auto refusal = readPublication(call, kLiverooms, false, post)) return *refusal;
    // The news has no title of its own: its row shows who published it.
    return store(call, kLiverooms,
                 {{"title", post.title.empty() ? stewardName(call) : post.title},
                  {"content", post.content},
                  {"createTime", call.now * 1000},
                  {"newsImgKeyUrls", post.pictures},
                  {"portrait", ""}},
                 post);
}

// One page of the kind's rows that went to the community ("communityId", 0 for the steward's
// default community), newest first.
Reply query(Call& call, const Kind& kind) {
    auto community = call.params.find("communityId");
    auto pageParam = call.params.find("pageIndex");
    auto sizeParam = call.params.find("pageSize");
    auto id = community == call.params.end() ? std::nullopt : wholeNumber(*community);
    // 0: the app has no current community yet (nothing has chosen one): the steward's default.
    if (id == 0)
        if (const Steward* steward = call.store.stewardByUid(call.uid)) id = steward->defaultCommunityId;
    const auto page =
        pageParam == call.params.end() ? std::optional<std::int64_t>(1) : wholeNumber(*pageParam);
    const auto size =
        sizeParam == call.params.end() ? std::optional<std::int64_t>(10) : wholeNumber(*sizeParam);
    if (!id || !page || !size || *page < 1 || *size < 1) return Reply::error(code::badParams);
    const platform::Json wanted = *id;
    auto infos = platform::Json::array();
    std::int64_t index = 0;
    for (const auto& row : call.store.posts(kind.posts)) {
        auto ids = row.is_object() ? row.find("communityIds") : row.end();
        if (!row.is_object() || ids == row.end() || !ids->is_array() ||
            std::find(ids->begin(), ids->end(), wanted) == ids->end())
            continue;
        if (index / *size == *page - 1) infos.push_back(row);
        ++index;
    }
    return Reply::ok({{"infos", withHost(&infos, call.host)}});
}

} // namespace

void addPublishMethods(MethodTable& table) {
    table.add("property.steward.reportService.saveReport", Access::SignedIn, saveReport);
    table.add("property.steward.reportService.query", Access::SignedIn,
              [](Call& call) { return query(call, kReports); });
    table.add("property.steward.manageNoticeService.saveManageNotice", Access::SignedIn, saveManageNotice);
    table.add("property.steward.manageNoticeService.query", Access::SignedIn,
              [](Call& call) { return query(call, kNotices); });
    table.add("property.steward.homeviewTitleService.saveHomeviewTitle", Access::SignedIn, saveHomeviewTitle);
    table.add("property.steward.homeviewTitleService.query", Access::SignedIn,
              [](Call& call) { return query(call, kHomeviews); });
    table.add("property.steward.liveroomNewsService.saveLiveroomNews", Access::SignedIn, saveLiveroomNews);
    table.add("property.steward.liveroomNewsService.query", Access::SignedIn,
              [](Call& call) { return query(call, kLiverooms); });
}

} // namespace devserver
