// The steward's messages: paging, counts, read marks and deletions kept for the next list.
#include "tests/devserver/client.h"

#include <gtest/gtest.h>

using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using platform::Json;

namespace {

const char* kMessageList = "property.steward.pushService.findMsgList";
const char* kCount = "property.steward.pushService.loadMsgCount";
const char* kRead = "property.steward.pushService.alertReceiveStatus";
const char* kDelete = "property.steward.pushService.deleteMsg";

class MessageMethods : public devserver_test::SignedInTest {
  protected:
    // Fetches one page and returns the msgUid of each row in list order. The page index is sent as
    // text and the size as a number.
    std::vector<std::string> page(int index, int size) {
        auto reply = call(kMessageList, {{"pageIndex", std::to_string(index)}, {"pageSize", size}});
        EXPECT_EQ(codeOf(reply), 0) << reply;
        std::vector<std::string> ids;
        for (const auto& row : reply["data"]["infos"])
            ids.push_back(row["msg"]["msgUid"].get<std::string>());
        return ids;
    }
    // Returns the msgCount object, which holds the total, read and unread counts.
    Json counts() {
        auto reply = call(kCount, Json::object());
        EXPECT_EQ(codeOf(reply), 0) << reply;
        return reply["data"]["msgCount"];
    }
};

} // namespace

// The steward has twelve messages, m01 to m12, in that order. Pages of 10 give 10, then 2, then
// none. A page index given as letters is refused with 1400. createTime, msgType and openType must
// arrive as JSON numbers.
TEST_F(MessageMethods, ListsTheStewardsMessagesInPages) {
    EXPECT_EQ(page(1, 10), (std::vector<std::string>{"m01", "m02", "m03", "m04", "m05", "m06", "m07", "m08",
                                                     "m09", "m10"}));
    EXPECT_EQ(page(2, 10), (std::vector<std::string>{"m11", "m12"}));
    EXPECT_TRUE(page(3, 10).empty());
    EXPECT_EQ(codeOf(call(kMessageList, {{"pageIndex", "x"}, {"pageSize", 10}})), 1400);
    auto row = call(kMessageList, {{"pageIndex", "1"}, {"pageSize", 1}})["data"]["infos"][0];
    EXPECT_TRUE(row["cmd"]["openType"].is_number());
    EXPECT_TRUE(row["msg"]["createTime"].is_number());
    EXPECT_TRUE(row["msg"]["msgType"].is_number());
}

// The steward starts with 12 messages, 3 of them read. Marking m01 and m02 read leaves 7 unread,
// and the answer lists only the ids that exist. Deleting m01, m05 twice and an unknown id answers
// m01 and m05 once each. m01 was read and m05 unread, so 10 messages remain, 4 read and 6 unread,
// and the list now starts at m02.
TEST_F(MessageMethods, ReadMarksAndDeletionsLastAndOnlyNamedIdsAreAnswered) {
    EXPECT_EQ(counts(), (Json{{"msgCount", 12}, {"readedCount", 3}, {"notReadCount", 9}}));

    auto read = call(kRead, {{"msgIds", {"m01", "m02", "nope"}}});
    ASSERT_EQ(codeOf(read), 0) << read;
    EXPECT_EQ(read["data"]["infos"], (Json{"m01", "m02"}));
    auto rows = call(kMessageList, {{"pageIndex", "1"}, {"pageSize", 2}})["data"]["infos"];
    EXPECT_EQ(rows[0]["msg"]["isRead"], 1);
    EXPECT_EQ(rows[1]["msg"]["isRead"], 1);
    EXPECT_EQ(counts()["notReadCount"], 7);

    auto gone = call(kDelete, {{"msgIds", {"m01", "m05", "m05", "zzz"}}});
    ASSERT_EQ(codeOf(gone), 0) << gone;
    EXPECT_EQ(gone["data"]["infos"], (Json{"m01", "m05"}));
    EXPECT_EQ(page(1, 3), (std::vector<std::string>{"m02", "m03", "m04"}));
    EXPECT_EQ(counts(), (Json{{"msgCount", 10}, {"readedCount", 4}, {"notReadCount", 6}}));
    // A deleted message can be neither deleted nor read again.
    EXPECT_EQ(call(kDelete, {{"msgIds", {"m01"}}})["data"]["infos"], Json::array());
}

// Each malformed msgIds is refused by both the read method and the delete method. The malformed
// forms are: missing, a single string, an empty array, and an array of numbers. The unread count
// staying at 9 shows that none was applied.
TEST_F(MessageMethods, RefusesMalformedIdsAndStrangers) {
    for (const auto& ids : {Json(), Json("m01"), Json::array(), Json{1, 2}}) {
        SCOPED_TRACE(ids.dump());
        Json params = Json::object();
        // A null entry in the list stands for leaving msgIds out entirely.
        if (!ids.is_null()) params["msgIds"] = ids;
        EXPECT_EQ(codeOf(call(kRead, params)), 1400);
        EXPECT_EQ(codeOf(call(kDelete, params)), 1400);
    }
    EXPECT_EQ(counts()["notReadCount"], 9);
    // Signed with the fixture's key but carrying no accessToken, the list call is answered 1104.
    EXPECT_EQ(codeOf(client->get(Client::signedCall(kMessageList, {{"pageIndex", "1"}}, key))), 1104);
}
