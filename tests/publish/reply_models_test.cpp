// The models no screen fills yet still read the reply keys the server sends, under their own
// field names ("id" into ID), so a screen that starts using one gets the fields it expects.
#include "publish/CommunityStewardReplyModel.h"
#include "publish/CommuntiyNoticeCoverModel.h"
#include "publish/RealNameModel.h"

#include <gtest/gtest.h>

namespace vuvar {
namespace {

TEST(UnusedPublishModels, ReadTheKeysTheServerSends) {
    auto reply = platform::fromJson<CommunityStewardReplyModel>(
        platform::parseJson(
            R"({"createTime": 1700000000000, "content": "已处理", "replyName": "王管家", "isStaff": true})")
            .value());
    EXPECT_EQ(reply.createTime, 1700000000000.0);
    EXPECT_EQ(reply.content, "已处理");
    EXPECT_EQ(reply.replyName, "王管家");
    EXPECT_TRUE(reply.isStaff);

    auto cover = platform::fromJson<CommuntiyNoticeCoverModel>(
        platform::parseJson(R"({"id": "42", "cover": "http://h/c.jpg", "title": "停水通知"})").value());
    EXPECT_EQ(cover.ID, 42);
    EXPECT_EQ(cover.cover, "http://h/c.jpg");
    EXPECT_EQ(cover.title, "停水通知");

    auto person = platform::fromJson<RealNameModel>(
        platform::parseJson(
            R"({"id": 7, "idCard": "110101199001011234", "uid": "u7", "userName": "李四", "cardNum": "A1",
            "phoneNum": "13800138000", "createTime": 1700000000})")
            .value());
    EXPECT_EQ(person.ID, 7);
    EXPECT_EQ(person.userName, "李四");
    EXPECT_EQ(person.phoneNum, "13800138000");
    EXPECT_EQ(person.createTime, 1700000000.0);
    // Absent keys stay absent or empty rather than taking a made-up value.
    auto empty = platform::fromJson<RealNameModel>(platform::Json::object());
    EXPECT_FALSE(empty.ID.has_value());
    EXPECT_TRUE(empty.idCard.empty());
}

} // namespace
} // namespace vuvar
