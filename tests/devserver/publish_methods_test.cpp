// Publishing reports, notices, window posts and live-room news: what is published heads the next
// list of each community it went to, lists come in pages per community, and a publication naming
// a picture the object store does not hold, or a community that is not the steward's, is refused
// and stores nothing.
#include "tests/devserver/client.h"

#include "platform/foundation/Digest.h"

#include <gtest/gtest.h>
#include <httplib.h>

using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using platform::Json;

namespace {

// Describes one publishable kind by its save and list method names. imageKeys is the parameter
// that carries the kind's pictures, and its name is also how the tests below tell the kinds apart.
struct Kind {
    const char* save;
    const char* query;
    const char* imageKeys; // null: the kind has no pictures
};
// Order matters: the tests reach kinds by index, with kKinds[0] the reports, kKinds[1] the
// notices, kKinds[2] the window posts and kKinds[3] the live-room news.
const Kind kKinds[] = {
    {"property.steward.reportService.saveReport", "property.steward.reportService.query", "reportImgKeys"},
    {"property.steward.manageNoticeService.saveManageNotice", "property.steward.manageNoticeService.query",
     nullptr},
    {"property.steward.homeviewTitleService.saveHomeviewTitle", "property.steward.homeviewTitleService.query",
     "homeviewImgKeys"},
    {"property.steward.liveroomNewsService.saveLiveroomNews", "property.steward.liveroomNewsService.query",
     "liveroomImgKeys"},
};

class PublishMethods : public devserver_test::SignedInTest {
  protected:
    Json post(const std::string& method, Json params) { return call(method, std::move(params), "POST"); }
    // Fetches one page of up to ten rows and checks that the reply code is 0. pageIndex goes as
    // text while pageSize goes as a number.
    Json page(const Kind& kind, std::int64_t community, int index = 1) {
        auto reply = call(
            kind.query, {{"communityId", community}, {"pageIndex", std::to_string(index)}, {"pageSize", 10}});
        EXPECT_EQ(codeOf(reply), 0) << reply;
        return reply["data"]["infos"];
    }
    // Uploads the bytes to the object store; its hash.
    std::string stored(const std::string& bytes) {
        // Gets an upload token, then posts the bytes as a multipart form. The returned hash is the
        // SHA-1 of the bytes computed here, not read from the reply, so the checks hold only if
        // the store names uploads by that hash.
        auto granted = post("base.QiniuService.getToken", Json::object());
        const auto uploadToken = granted["data"]["infos"].value("uploadToken", "");
        httplib::MultipartFormDataItems items{{"token", uploadToken, "", ""},
                                              {"file", bytes, "photo.png", "image/png"}};
        auto res = client->http.Post("/store/upload", items);
        EXPECT_TRUE(res && res->status == 200);
        return platform::sha1Hex(bytes);
    }
    // Builds save parameters. Kinds with pictures get an array of {imageUrl: hash} objects under
    // their own key. The notice kind, which has none, gets a contentThumb instead.
    Json publication(const Kind& kind, const std::string& communityIds,
                     const std::vector<std::string>& hashes) {
        Json params = {{"communityIds", communityIds}, {"title", "新标题"}, {"content", "新内容"}};
        if (kind.imageKeys) {
            params[kind.imageKeys] = Json::array();
            for (const auto& hash : hashes)
                params[kind.imageKeys].push_back({{"imageUrl", hash}});
        } else {
            params["contentThumb"] = "新内容";
        }
        return params;
    }
};

} // namespace

// Publishes each kind to "3002,3001" and expects it as the first row in both lists. communityIds
// comes back as numbers in the order given.
TEST_F(PublishMethods, WhatIsPublishedHeadsTheListOfEachOfItsCommunities) {
    const auto hash = stored("picture one");
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.save);
        const auto before3002 = page(kind, 3002).size();
        auto reply = post(kind.save, publication(kind, "3002,3001", {hash}));
        ASSERT_EQ(codeOf(reply), 0) << reply;
        for (std::int64_t community : {3001, 3002}) {
            auto first = page(kind, community).at(0);
            EXPECT_EQ(first["id"], reply["data"]["id"]) << community;
            EXPECT_EQ(first["content"], "新内容");
            EXPECT_EQ(first["communityIds"], (Json{3002, 3001}));
        }
        // The 3002 first page grows by one until it is full: 4 rows before gives 5 after, while 10
        // before stays 10.
        EXPECT_EQ(page(kind, 3002).size(), std::min<std::size_t>(before3002 + 1, 10));
        auto first = page(kind, 3001).at(0);
        // Uploaded pictures come back as URLs on the dev host under /store/ followed by the hash.
        const std::string picture = "http://" + dev->host() + "/store/" + hash;
        // The imageKeys name picks out the report kind, whose rows also carry an audit flag, a
        // numeric creation time and a link to its page.
        if (kind.imageKeys && std::string(kind.imageKeys) == "reportImgKeys") {
            EXPECT_EQ(first["imgUrls"], Json::array({picture}));
            EXPECT_EQ(first["imgThumbUrl"], picture);
            EXPECT_EQ(first["isAudited"], "0");
            EXPECT_TRUE(first["createTime"].is_number());
            // rfind at position 0 is a starts-with check, so the link may carry more after the
            // page path.
            EXPECT_EQ(
                first["detailUrl"].get<std::string>().rfind("http://" + dev->host() + "/h5/report.html", 0),
                0u);
        } else if (!kind.imageKeys) {
            EXPECT_TRUE(first["createTime"].is_string()) << "the notice list gives its times as texts";
            EXPECT_EQ(first["contentThumb"], "新内容");
        } else {
            EXPECT_EQ(
                first[std::string(kind.imageKeys) == "homeviewImgKeys" ? "viewImgKeyUrls" : "newsImgKeyUrls"],
                Json::array({picture}));
        }
    }
    // The live-room news has no title: its row names who published it.
    EXPECT_EQ(post(kKinds[3].save, {{"communityIds", "3001"},
                                    {"title", ""},
                                    {"content", "x"},
                                    {"liveroomImgKeys", {{{"imageUrl", hash}}}}})["code"],
              0);
    // Read from 3001 because the post above went only there.
    EXPECT_EQ(page(kKinds[3], 3001).at(0)["title"], "王管家");
}

// The counts rely on the seeded reports of community 3001: twelve in all, ten on page one with id
// 12 first, and two on page two.
TEST_F(PublishMethods, ListsComeInPagesPerCommunity) {
    auto reports = page(kKinds[0], 3001);
    ASSERT_EQ(reports.size(), 10u);
    EXPECT_EQ(reports[0]["id"], 12);
    EXPECT_EQ(page(kKinds[0], 3001, 2).size(), 2u);
    EXPECT_TRUE(page(kKinds[0], 3001, 3).empty());
    EXPECT_TRUE(page(kKinds[0], 3003).empty()) << "a community without reports";
    EXPECT_TRUE(page(kKinds[0], 3004).empty()) << "nobody's community";
    // Community 0 must give exactly the same first page as 3001.
    EXPECT_EQ(page(kKinds[0], 0), reports) << "no current community yet: the steward's default";
    EXPECT_EQ(page(kKinds[1], 3001, 2).size(), 1u);
    // Seeded pictures are served from /pictures/ rather than from the upload store.
    EXPECT_EQ(reports[0]["imgThumbUrl"], "http://" + dev->host() + "/pictures/post_3.png");
    // Both refusals use code 1400, the same code the publication checks expect.
    EXPECT_EQ(codeOf(post(kKinds[0].query, {{"communityId", 3001}, {"pageIndex", "x"}})), 1400);
    EXPECT_EQ(codeOf(post(kKinds[0].query, {{"pageIndex", "1"}})), 1400) << "no community";
}

TEST_F(PublishMethods, RefusesUnknownPicturesStrangeCommunitiesAndBlankTexts) {
    const auto hash = stored("picture two");
    struct Case {
        const char* what;
        std::string communityIds;
        std::vector<std::string> hashes;
        bool picturesOnly; // the kinds without pictures take it
    };
    // The first case mixes a held hash with a 40-digit hex name the store lacks, so one bad
    // picture among good ones is enough to refuse. The community cases run for all four kinds.
    const Case cases[] = {
        {"a hash the store does not hold", "3001", {hash, "0123456789abcdef0123456789abcdef01234567"}, true},
        {"a name that is no hash", "3001", {"../stewards.json"}, true},
        {"a community that is not the steward's", "3001,3004", {hash}, false},
        {"no community", "", {hash}, false},
        {"a malformed list", "3001,,3002", {hash}, false},
    };
    for (const auto& kind : kKinds)
        for (const auto& c : cases) {
            // Picture cases are skipped for the notice kind, which takes no pictures.
            if (c.picturesOnly && !kind.imageKeys) continue;
            SCOPED_TRACE(std::string(kind.save) + ": " + c.what);
            // Comparing the whole first page before and after shows that a refused save left no
            // row behind.
            const auto before = page(kind, 3001);
            EXPECT_EQ(codeOf(post(kind.save, publication(kind, c.communityIds, c.hashes))), 1400);
            EXPECT_EQ(page(kind, 3001), before) << "nothing stored";
        }
    auto blank = publication(kKinds[0], "3001", {hash});
    // Content made only of whitespace counts as blank.
    blank["content"] = " \t";
    EXPECT_EQ(codeOf(post(kKinds[0].save, blank)), 1400);
    // A report with an empty picture array is refused, so a report needs at least one picture.
    auto noPicture = publication(kKinds[0], "3001", {});
    EXPECT_EQ(codeOf(post(kKinds[0].save, noPicture)), 1400);
    // Picture entries must be objects with imageUrl; bare hash strings are refused.
    auto keyNotObject = publication(kKinds[2], "3001", {});
    keyNotObject["homeviewImgKeys"] = Json::array({hash});
    EXPECT_EQ(codeOf(post(kKinds[2].save, keyNotObject)), 1400);
}

TEST_F(PublishMethods, APostJustPublishedHasItsDetailsAndItsPage) {
    const auto hash = stored("picture of the report");
    const std::string picture = "http://" + dev->host() + "/store/" + hash;
    struct Case {
        const Kind& kind;
        const char* load;   // the detail method
        const char* idName; // its parameter
        const char* page;
    } cases[] = {
        {kKinds[0], "property.steward.reportService.loadReport", "reportId", "/h5/report.html?id="},
        {kKinds[1], "property.steward.manageNoticeService.loadNotice", "noticeId", "/h5/notice.html?id="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        auto params = publication(c.kind, "3001", {hash});
        // Markup in the title and a line break in the content show that the detail keeps text as
        // sent while the page escapes it.
        params["title"] = "<b>停水</b>通知";
        params["content"] = "明天停水。\n请储水。";
        auto reply = post(c.kind.save, params);
        ASSERT_EQ(codeOf(reply), 0) << reply;
        const auto id = reply["data"]["id"].get<std::int64_t>();

        auto detail = call(c.load, {{c.idName, id}});
        ASSERT_EQ(codeOf(detail), 0) << detail;
        // Report details put the fields directly under data; notice details put them under
        // data.manageNotice.
        const Json shown = c.kind.imageKeys ? detail["data"] : detail["data"]["manageNotice"];
        EXPECT_EQ(shown["id"], id);
        EXPECT_EQ(shown["title"], "<b>停水</b>通知");
        EXPECT_EQ(shown["content"], "明天停水。\n请储水。");

        auto res = client->http.Get(c.page + std::to_string(id));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
        // The page forbids scripts and plugins through its policy header.
        EXPECT_EQ(res->get_header_value("Content-Security-Policy"), "script-src 'none'; object-src 'none'");
        // The title appears escaped inside <title>, so the markup is shown as text.
        EXPECT_NE(res->body.find("<title>&lt;b&gt;停水&lt;/b&gt;通知</title>"), std::string::npos)
            << res->body;
        EXPECT_NE(res->body.find("明天停水。\n请储水。"), std::string::npos);
        // Only the report, the kind with pictures, must show an img tag with the picture URL; the
        // notice page must not.
        EXPECT_EQ(res->body.find("<img src=\"" + picture + "\">") != std::string::npos,
                  c.kind.imageKeys != nullptr)
            << res->body;
    }
}
