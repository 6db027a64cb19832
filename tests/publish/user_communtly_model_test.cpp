// The resident's house record, as the element of a resident record's certification list.
#include "publish/UserCommuntlyModel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vuvar;
using platform::Json;

namespace {

// The shape of the resident record that lists them.
struct Certifications {
    // The member is read from the reply key with the same spelling; the string in fields() must
    // match the server's key exactly.
    std::vector<UserCommuntlyModel> userCetificationInfos;
    // fields() gives fromJson the key-to-member table. As the second test shows, a vector of
    // models is read element by element, each through that model's own fields.
    static constexpr auto fields() {
        return std::tuple{platform::field("userCetificationInfos", &Certifications::userCetificationInfos)};
    }
};

} // namespace

TEST(UserCommuntlyModel, FieldsAreReadByTheirNamesAndIdIntoID) {
    // The types are mixed on purpose. The string ids "41" and "9001" are read as numbers,
    // customerId 77 is read as the string "77", and the unknown key is ignored.
    const Json reply = {{"id", "41"},           {"ownerPhone", "13800000000"},
                        {"lateAddress", "1栋"}, {"uid", "u1"},
                        {"buildName", "一期"},  {"isOwner", 1},
                        {"roomName", "1-101"},  {"ownerName", "王"},
                        {"roomId", "9001"},     {"commnityName", "花园"},
                        {"customerId", 77},     {"ownerIdCard", "X"},
                        {"roomCode", "R101"},   {"unknown", true}};
    const auto model = platform::fromJson<UserCommuntlyModel>(reply);
    EXPECT_EQ(model.ID, 41);
    EXPECT_EQ(model.ownerPhone, "13800000000");
    EXPECT_EQ(model.lateAddress, "1栋");
    EXPECT_EQ(model.uid, "u1");
    EXPECT_EQ(model.buildName, "一期");
    EXPECT_EQ(model.isOwner, 1);
    EXPECT_EQ(model.roomName, "1-101");
    EXPECT_EQ(model.ownerName, "王");
    EXPECT_EQ(model.roomId, 9001);
    EXPECT_EQ(model.commnityName, "花园");
    EXPECT_EQ(model.customerId, "77");
    EXPECT_EQ(model.ownerIdCard, "X");
    EXPECT_EQ(model.roomCode, "R101");

    // Keys match case for case, so "ID" is not "id" and the member stays empty.
    EXPECT_EQ(platform::fromJson<UserCommuntlyModel>(Json{{"ID", 41}}).ID, std::nullopt);
}

TEST(UserCommuntlyModel, IsTheElementOfTheCertificationList) {
    const Json reply = {
        {"userCetificationInfos", Json::array({{{"id", 1}, {"roomCode", "A"}}, {{"id", 2}}})}};
    const auto list = platform::fromJson<Certifications>(reply).userCetificationInfos;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ID, 1);
    EXPECT_EQ(list[0].roomCode, "A");
    EXPECT_EQ(list[1].ID, 2);
    // The second element has no roomCode, so it reads as an empty string, while its id still fills
    // ID.
    EXPECT_EQ(list[1].roomCode, "");
}
