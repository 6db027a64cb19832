// Complaints and suggestions, and questions to the steward: paging by type and reply state, the
// detail, replies that the next list and detail show, and replies whose pictures must be uploads.
#include "tests/devserver/client.h"

#include <gtest/gtest.h>

using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using platform::Json;

namespace {

// Method names of the suggestion and question services as the dev server routes them.
const char* kSuggestions = "property.steward.suggestionService.suggestions";
const char* kDetail = "property.steward.suggestionService.detail";
const char* kSaveSuggestionReply = "property.steward.suggestionService.saveReply";
const char* kQuestions = "property.steward.majordomoQuestion.findQuestions";
const char* kReply = "property.steward.majordomoQuestion.reply";
const char* kResident = "property.steward.majordomoQuestion.residentCertificationInfo";

class RequestMethods : public devserver_test::SignedInTest {
  protected:
    // Collects the given key from each row of data.infos. The questions list needs questionId
    // instead of id.
    std::vector<std::int64_t> ids(const Json& reply, const char* key = "id") {
        std::vector<std::int64_t> out;
        for (const auto& row : reply["data"]["infos"])
            out.push_back(row[key].get<std::int64_t>());
        return out;
    }
    // A picture uploaded to the server's store; its hash.
    std::string uploadPicture() {
        // Unlike the publication tests, the hash is read from the hash field of the upload reply.
        // An empty string comes back when there is no response, which callers check.
        auto reply = call("base.QiniuService.getToken", Json::object());
        httplib::MultipartFormDataItems items{
            {"token", reply["data"]["infos"]["uploadToken"].get<std::string>(), "", ""},
            {"file", "\x89PNG picture bytes", "photo.png", "image/png"}};
        auto res = client->http.Post("/store/upload", items);
        EXPECT_TRUE(res && res->status == 200);
        return res ? platform::parseJson(res->body).value().value("hash", "") : "";
    }
};

TEST_F(RequestMethods, ListsComplaintsAndSuggestionsByTypeInPages) {
    // Type 1 holds the seeded ids 501 to 512 in order: ten on page one, two on page two, none on
    // page three.
    auto first = call(kSuggestions, {{"type", 1}, {"pageIndex", "1"}, {"pageSize", 10}});
    ASSERT_EQ(codeOf(first), 0) << first;
    EXPECT_EQ(ids(first), (std::vector<std::int64_t>{501, 502, 503, 504, 505, 506, 507, 508, 509, 510}));
    auto second = call(kSuggestions, {{"type", 1}, {"pageIndex", "2"}, {"pageSize", 10}});
    EXPECT_EQ(ids(second), (std::vector<std::int64_t>{511, 512}));
    EXPECT_EQ(ids(call(kSuggestions, {{"type", 1}, {"pageIndex", "3"}, {"pageSize", 10}})),
              std::vector<std::int64_t>{});
    // The type may also be given as text: "2" lists 601 to 603.
    EXPECT_EQ(ids(call(kSuggestions, {{"type", "2"}, {"pageIndex", "1"}, {"pageSize", 10}})),
              (std::vector<std::int64_t>{601, 602, 603}));
    // A missing type, or a page that is not a whole number from 1, is refused.
    const std::pair<const char*, Json> refused[] = {
        {"no type", Json::object({{"pageIndex", "1"}})},
        {"a page that is not a number", Json::object({{"type", 1}, {"pageIndex", "x"}})},
        {"page 0", Json::object({{"type", 1}, {"pageIndex", "0"}})},
        {"a size of 0", Json::object({{"type", 1}, {"pageIndex", "1"}, {"pageSize", 0}})},
    };
    // Each case must get a nonzero code; which code is not checked.
    for (const auto& [what, params] : refused) {
        SCOPED_TRACE(what);
        EXPECT_NE(codeOf(call(kSuggestions, params)), 0);
    }
}

TEST_F(RequestMethods, AReplyWithUploadedPicturesShowsInTheNextListAndDetail) {
    const auto hash = uploadPicture();
    ASSERT_FALSE(hash.empty());
    // The picture is given in the {imageUrl: hash} object form that replies require.
    auto saved = call(kSaveSuggestionReply,
                      {{"suggestionId", 503}, {"content", "已安排维修"}, {"images", {{{"imageUrl", hash}}}}});
    ASSERT_EQ(codeOf(saved), 0) << saved;
    EXPECT_EQ(saved["msg_cn"], "回复成功");
    EXPECT_EQ(saved["data"]["suggestionId"], 503);
    EXPECT_EQ(saved["data"]["content"], "已安排维修");

    auto detail = call(kDetail, {{"suggestionId", 503}});
    ASSERT_EQ(codeOf(detail), 0) << detail;
    // The saved reply marks the suggestion with status 1.
    EXPECT_EQ(detail["data"]["status"], 1);
    ASSERT_EQ(detail["data"]["replies"].size(), 1u);
    const auto picture = detail["data"]["replies"][0]["images"][0]["imageUrl"].get<std::string>();
    // The detail turns the stored hash into a URL on the dev host under /store/.
    EXPECT_EQ(picture, "http://" + dev->host() + "/store/" + hash);
    auto list = call(kSuggestions, {{"type", 1}, {"pageIndex", "1"}, {"pageSize", 10}});
    // Index 2 of the first type-1 page is 503, since that page lists 501 to 510 in order.
    EXPECT_EQ(list["data"]["infos"][2]["status"], 1);
}

TEST_F(RequestMethods, RefusesRepliesItCannotKeep) {
    const auto hash = uploadPicture();
    // Six entries, one more than the five pictures a reply may carry.
    Json six = Json::array();
    for (int i = 0; i < 6; ++i)
        six.push_back({{"imageUrl", hash}});
    // "feed" is hex but names no upload, and a bare hash string lacks the object form.
    struct Case {
        const char* what;
        Json params;
    } cases[] = {
        {"no such request", {{"suggestionId", 999}, {"content", "好"}}},
        {"no text", {{"suggestionId", 503}, {"content", ""}}},
        {"a hash the store does not hold",
         {{"suggestionId", 503}, {"content", "好"}, {"images", {{{"imageUrl", "feed"}}}}}},
        {"more than five pictures", {{"suggestionId", 503}, {"content", "好"}, {"images", six}}},
        {"a picture that is not an object", {{"suggestionId", 503}, {"content", "好"}, {"images", {hash}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(codeOf(call(kSaveSuggestionReply, c.params)), 0);
    }
    // After the refused replies, 503 still has status 0. The -1 default makes a missing status
    // fail as well.
    EXPECT_EQ(call(kDetail, {{"suggestionId", 503}})["data"].value("status", -1), 0);
    EXPECT_NE(codeOf(call(kDetail, {{"suggestionId", 999}})), 0);
}

TEST_F(RequestMethods, AnsweredQuestionsMoveToTheRepliedPage) {
    // Seeded open questions span two pages, with 701 first and 711, 712 on page two; answered ones
    // are 751 and 752.
    auto open = call(kQuestions, {{"isReply", 0}, {"pageIndex", "1"}, {"pageSize", 10}});
    ASSERT_EQ(codeOf(open), 0) << open;
    EXPECT_EQ(ids(open, "questionId").front(), 701);
    EXPECT_EQ(ids(call(kQuestions, {{"isReply", 0}, {"pageIndex", "2"}, {"pageSize", 10}}), "questionId"),
              (std::vector<std::int64_t>{711, 712}));
    EXPECT_EQ(ids(call(kQuestions, {{"isReply", 1}, {"pageIndex", "1"}, {"pageSize", 10}}), "questionId"),
              (std::vector<std::int64_t>{751, 752}));

    // Answering 701 returns the reply with isStaff 1. It moves 701 off the open list, so 702 then
    // leads it, and puts 701 first on the answered list.
    auto reply = call(kReply, {{"questionId", 701}, {"content", "下周一开始"}});
    ASSERT_EQ(codeOf(reply), 0) << reply;
    EXPECT_EQ(reply["data"]["infos"]["content"], "下周一开始");
    EXPECT_EQ(reply["data"]["infos"]["isStaff"], 1);
    EXPECT_EQ(
        ids(call(kQuestions, {{"isReply", 0}, {"pageIndex", "1"}, {"pageSize", 10}}), "questionId").front(),
        702);
    EXPECT_EQ(ids(call(kQuestions, {{"isReply", 1}, {"pageIndex", "1"}, {"pageSize", 10}}), "questionId"),
              (std::vector<std::int64_t>{701, 751, 752}));
    // A question that may not be answered, or none at all, is refused.
    EXPECT_NE(codeOf(call(kReply, {{"questionId", 704}, {"content", "好"}})), 0);
    EXPECT_NE(codeOf(call(kReply, {{"questionId", 999}, {"content", "好"}})), 0);
    // Empty content is refused even for a question that may be answered.
    EXPECT_NE(codeOf(call(kReply, {{"questionId", 702}, {"content", ""}})), 0);
}

TEST_F(RequestMethods, TheResidentCardOfAKnownResidentOnly) {
    // The uid goes as text; this known resident has three addresses.
    auto known = call(kResident, {{"uid", "30002"}});
    ASSERT_EQ(codeOf(known), 0) << known;
    EXPECT_EQ(known["data"]["infos"]["addresses"].size(), 3u);
    // An unknown uid is not an error: code 0 with no infos. Only a missing uid is refused.
    auto unknown = call(kResident, {{"uid", "39999"}});
    ASSERT_EQ(codeOf(unknown), 0) << unknown;
    EXPECT_FALSE(unknown["data"].contains("infos"));
    EXPECT_NE(codeOf(call(kResident, Json::object())), 0);
}

} // namespace
