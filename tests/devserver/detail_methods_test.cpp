// The detail screens' methods: a report's likes and comments, a notice, recruitment sign-ups and
// public enquiries with their replies; likes, comments and replies kept for the next list.
#include "tests/devserver/client.h"

#include <gtest/gtest.h>

using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using platform::Json;

namespace {

// Method names passed to the fixture's call. The tests depend on the server's records for reports
// 9001, 9002 and 12, notices 9101 and 11, recruitments 31 and 32, and enquiries 7001 and 7002.
const char* kLoadReport = "property.steward.reportService.loadReport";
const char* kQueryLike = "property.steward.reportService.queryLike";
const char* kDoLike = "property.steward.reportService.doLike";
const char* kQueryComment = "property.steward.reportService.queryComment";
const char* kDoComment = "property.steward.reportService.doComment";
const char* kLoadNotice = "property.steward.manageNoticeService.loadNotice";
const char* kSignUps = "property.steward.recruitmentService.findSignUpByRid";
const char* kEnquiries = "property.stewardComplaintAdvice.getData";
const char* kReplies = "property.complaintAdvice.findReplys";
const char* kSaveReply = "property.complaintAdviceReply.saveData";
// The code that every case in RefusesUnknownSubjectsAndBadPaging must answer. The other files
// compare with the same number written out.
constexpr int kBadParams = 1400;

class DetailMethods : public devserver_test::SignedInTest {
  protected:
    // Expects code 0 and returns only the reply's data member. On a non-zero code the EXPECT
    // records the failure with the method and the whole reply, but the test goes on with whatever
    // data holds.
    Json ok(const std::string& method, Json params) {
        auto reply = call(method, std::move(params));
        EXPECT_EQ(codeOf(reply), 0) << method << ": " << reply;
        return reply["data"];
    }
    // Counts the rows in a list reply's infos array, so each paging case needs only its expected
    // number.
    std::size_t count(const std::string& method, Json params) {
        return ok(method, std::move(params))["infos"].size();
    }
    // Asks for a single page of 9999 rows so that every like of the report comes back in one
    // reply. It collects the account ids in the order the server lists them, under the field name
    // accoutId as the server sends it.
    std::vector<std::string> likers(std::int64_t report) {
        std::vector<std::string> ids;
        const Json rows =
            ok(kQueryLike, {{"reportId", report}, {"pageIndex", 1}, {"pageSize", 9999}})["infos"];
        for (const auto& row : rows)
            ids.push_back(row["accoutId"].get<std::string>());
        return ids;
    }
};

// The server pages rows ten at a time. Report 9001 has 12 comments, so page 1 gives 10, page 2 the
// remaining 2, and page 3 none. Recruitment 31 has 13 sign-ups, which come as 10 and then 3. Page
// indexes and recruitment ids are given both as text and as numbers, and both forms must be read.
TEST_F(DetailMethods, PagesAnswerTenAtATimeWithTextOrNumberPageIndexes) {
    struct Case {
        const char* method;
        Json params;
        std::size_t rows;
    } cases[] = {
        {kQueryComment, {{"reportId", 9001}, {"pageIndex", "1"}, {"pageSize", 10}}, 10},
        {kQueryComment, {{"reportId", 9001}, {"pageIndex", "2"}, {"pageSize", 10}}, 2},
        {kQueryComment, {{"reportId", 9001}, {"pageIndex", "3"}, {"pageSize", 10}}, 0},
        {kQueryComment, {{"reportId", 9002}, {"pageIndex", "1"}, {"pageSize", 10}}, 0},
        {kSignUps, {{"recruitmentId", "31"}, {"pageIndex", "1"}, {"pageSize", 10}}, 10},
        {kSignUps, {{"recruitmentId", 31}, {"pageIndex", "2"}, {"pageSize", 10}}, 3},
        {kSignUps, {{"recruitmentId", "32"}, {"pageIndex", "1"}, {"pageSize", 10}}, 0},
        {kSignUps, {{"recruitmentId", "77"}, {"pageIndex", "1"}, {"pageSize", 10}}, 0},
        {kEnquiries, {{"pageIndex", "1"}, {"pageSize", 999}}, 3},
        {kReplies, {{"id", 7001}, {"pageIndex", "2"}, {"pageSize", 10}}, 2},
        {kReplies, {{"id", 7002}, {"pageIndex", "1"}, {"pageSize", 10}}, 0},
    };
    for (const auto& c : cases) {
        // One EXPECT serves every case, so the trace adds the method and its dumped parameters to
        // any failure.
        SCOPED_TRACE(std::string(c.method) + " " + c.params.dump());
        EXPECT_EQ(count(c.method, c.params), c.rows);
    }
}

// Each case must answer kBadParams. The cases are: an unknown report, notice, recruitment or
// enquiry id; a missing id; a report id given as letters; a like type other than 1 or 2; an empty
// or missing comment or reply text; and a page index of 0.
TEST_F(DetailMethods, RefusesUnknownSubjectsAndBadPaging) {
    struct Case {
        const char* method;
        Json params;
    } cases[] = {
        {kLoadReport, {{"reportId", 777}}},
        {kLoadReport, Json::object()},
        {kQueryLike, {{"reportId", "abc"}, {"pageIndex", 1}, {"pageSize", 10}}},
        {kDoLike, {{"reportId", 9001}, {"likeType", 3}}},
        {kDoComment, {{"reportId", 9001}, {"commentContent", ""}}},
        {kDoComment, {{"reportId", 9001}}},
        {kLoadNotice, {{"noticeId", 777}}},
        {kSignUps, {{"recruitmentId", "31"}, {"pageIndex", "0"}, {"pageSize", 10}}},
        {kSignUps, {{"pageIndex", "1"}, {"pageSize", 10}}},
        {kReplies, {{"id", 1}, {"pageIndex", "1"}, {"pageSize", 10}}},
        {kSaveReply, {{"pasteId", 7001}, {"content", ""}, {"isSteward", 1}}},
        {kSaveReply, {{"pasteId", 1}, {"content", "x"}, {"isSteward", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.params.dump());
        EXPECT_EQ(codeOf(call(c.method, c.params)), kBadParams);
    }
}

// Report 9001 starts unliked by this steward, with likes from a1 and a2, while report 9002 is
// already liked. likeType 1 appends the steward's id 20001 after the existing likers. likeType 2
// removes only that entry, and the report's liked flag follows each step.
TEST_F(DetailMethods, ALikeIsTheStewardsOwnAndCanBeTakenBack) {
    EXPECT_EQ(ok(kLoadReport, {{"reportId", 9001}})["liked"], 0);
    EXPECT_EQ(ok(kLoadReport, {{"reportId", 9002}})["liked"], 1);
    EXPECT_EQ(likers(9001), (std::vector<std::string>{"a1", "a2"}));

    ok(kDoLike, {{"reportId", 9001}, {"likeType", 1}});
    ok(kDoLike, {{"reportId", 9001}, {"likeType", 1}}); // twice: still one like
    EXPECT_EQ(likers(9001), (std::vector<std::string>{"a1", "a2", "20001"}));
    EXPECT_EQ(ok(kLoadReport, {{"reportId", 9001}})["liked"], 1);

    ok(kDoLike, {{"reportId", 9001}, {"likeType", 2}});
    EXPECT_EQ(likers(9001), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(ok(kLoadReport, {{"reportId", 9001}})["liked"], 0);
}

// A comment of only spaces is accepted and kept exactly as typed, not trimmed. On report 9002,
// which had no comments, it becomes the first row of page 1 under the signed-in steward's
// nickname.
TEST_F(DetailMethods, ACommentComesFirstAsTyped) {
    auto reply = call(kDoComment, {{"reportId", 9002}, {"commentContent", "  "}});
    EXPECT_EQ(codeOf(reply), 0);
    EXPECT_EQ(reply["msg_cn"], "评论成功");
    auto first = ok(kQueryComment, {{"reportId", 9002}, {"pageIndex", "1"}, {"pageSize", 10}})["infos"];
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["commentContent"], "  ");
    EXPECT_EQ(first[0]["commentCustomer"]["nickname"], "王管家");
}

TEST_F(DetailMethods, AStewardsReplyComesFirstAndMarksTheEnquiryAnswered) {
    // Reads the isReply flag of the second enquiry in the full list. While the flag is absent,
    // value() gives a null Json, which is what the first EXPECT compares against.
    auto isReply = [&](std::size_t index) {
        return ok(kEnquiries, {{"pageIndex", "1"}, {"pageSize", 999}})["infos"][index].value("isReply",
                                                                                             Json());
    };
    EXPECT_EQ(isReply(1), Json());
    // A steward's reply to enquiry 7002 sets that enquiry's flag to 1. The enquiry's reply list
    // then holds just this reply, marked as the steward's and carrying the steward's name as
    // replyer.
    ok(kSaveReply, {{"pasteId", 7002}, {"content", "明年一月开始"}, {"isSteward", 1}});
    EXPECT_EQ(isReply(1), 1);
    auto rows = ok(kReplies, {{"id", 7002}, {"pageIndex", "1"}, {"pageSize", 10}})["infos"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["content"], "明年一月开始");
    EXPECT_EQ(rows[0]["isSteward"], 1);
    EXPECT_EQ(rows[0]["replyer"], "王管家");
}

TEST_F(DetailMethods, EveryListedPostHasItsDetails) {
    // The reports and notices the lists show, not only those kept for the detail screens.
    auto report = ok(kLoadReport, {{"reportId", 12}});
    EXPECT_EQ(report["title"], "第12期管家报告");
    // Picture paths kept on the record come back as full http addresses on the host the test
    // server listens on.
    EXPECT_EQ(report["imgUrls"][0], "http://" + dev->host() + "/pictures/post_3.png");
    EXPECT_EQ(report["liked"], 0);
    EXPECT_EQ(count(kQueryLike, {{"reportId", 12}, {"pageIndex", 1}, {"pageSize", 10}}), 0u);
    ok(kDoComment, {{"reportId", 12}, {"commentContent", "好"}});
    EXPECT_EQ(count(kQueryComment, {{"reportId", 12}, {"pageIndex", 1}, {"pageSize", 10}}), 1u);
    // The notice id is sent as text here, while other tests send numbers, so both forms must be
    // accepted.
    auto notice = ok(kLoadNotice, {{"noticeId", "11"}})["manageNotice"];
    EXPECT_EQ(notice["title"], "管理公示第11号");
    EXPECT_EQ(notice["content"], "<p>公示内容第11号</p>");
    // createTime is compared with a quoted string, so the server must send it as text rather than
    // as a JSON number.
    EXPECT_EQ(notice["createTime"], "1764913600000");
}

// Two kinds of picture path are rewritten to this server's address: a report's imgUrls, and a
// picture inside a notice's HTML content. For the notice, the check only looks for the path, not
// the full address.
TEST_F(DetailMethods, PicturePathsBecomeAddressesOnThisServer) {
    auto report = ok(kLoadReport, {{"reportId", 9001}});
    const std::string picture = report["imgUrls"][0];
    EXPECT_EQ(picture, "http://" + dev->host() + "/pictures/detail_sky.png");
    auto notice = ok(kLoadNotice, {{"noticeId", 9101}})["manageNotice"];
    EXPECT_EQ(notice["title"], "关于春节期间物业服务安排的公告");
    EXPECT_NE(notice["content"].get<std::string>().find("/pictures/detail_sun.png"), std::string::npos);
}

} // namespace
