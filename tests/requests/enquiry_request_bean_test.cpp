// The bean of a new public enquiry writes the parameters the server's method reads: the text and
// each picture as an object of its own.
#include "requests/ReqSendCommalityEnquire.h"

#include <gtest/gtest.h>

namespace vuvar {
namespace {

TEST(NewEnquiryBean, WritesTheTextAndEachPicture) {
    ReqSendCommalityEnquire bean;
    bean.content = "楼道灯坏了";
    ImageModel picture;
    picture.imageUrl = "http://h/a.jpg";
    picture.width = 640;
    picture.height = 480;
    bean.images.push_back(picture);
    auto params = platform::toJson(bean);
    EXPECT_EQ(params["content"], "楼道灯坏了");
    ASSERT_EQ(params["images"].size(), 1u);
    EXPECT_EQ(params["images"][0]["imageUrl"], "http://h/a.jpg");
    EXPECT_EQ(params["images"][0]["width"], 640);
    // A picture field without a value is left out, not sent as null.
    EXPECT_FALSE(params["images"][0].contains("tempUrl"));
}

} // namespace
} // namespace vuvar
