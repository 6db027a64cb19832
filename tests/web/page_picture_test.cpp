// A page's own dialogs and file inputs in the app's web page screen: a confirm answered 确定 by a
// tap goes on as the page asks, and a file input takes a photo from the album through the action
// sheet and the system picker the forms use, which the page then reads.
#include "WebPageFixture.h"

#include "platform/services/ImagePickerController.h"
#include "platform/services/PickerAnswering.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PhotoFixtures.h"
#include "web/WebPagePictures.h"

#include <httplib.h>

#include <filesystem>

using namespace vuvar;
using namespace vuvar::test;

namespace {

// The page: a button that asks a confirm, and a photo input; what the page got goes into the
// title, the photo's name, size and the first two bytes of the file.
constexpr const char* kPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>问</title></head><body style='margin:0'>"
    "<button id='ask' style='width:200px;height:60px' onclick=\"document.title = "
    "confirm('确定要提交吗？') ? '提交了' : '没提交'\">提交</button>"
    "<input id='photo' type='file' accept='image/*' style='display:block;width:200px;height:60px' "
    "onchange=\"const f = this.files[0]; f.arrayBuffer().then(b => { const v = new Uint8Array(b); "
    "document.title = f.name + ':' + f.size + ':' + v[0].toString(16) + v[1].toString(16) })\">"
    "</body></html>";

class PagePictureTest : public WebPageTest {
  protected:
    void SetUp() override {
        WebPageTest::SetUp();
        platform::PhotoLibrary::reset();
        platform::ImagePickerController::reset();
        WebPagePictures::install();
    }
    void TearDown() override {
        platform::WebView::setFileChooser(nullptr);
        WebPageTest::TearDown();
    }
    std::shared_ptr<KZQPlainWebViewController> openPage() { return open(pages.url("/page")); }
    // Until the page's title is that.
    ::testing::AssertionResult titleIs(platform::WebView& web, const std::string& title) {
        return support::waitUntil([&] { return web.title() == title; }, "the title " + title, kPatience);
    }

    support::LoopbackServer pages{[](httplib::Server& routes) {
        routes.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPage, "text/html; charset=utf-8");
        });
    }};
};

TEST_F(PagePictureTest, AConfirmAnsweredByATapGoesOn) {
    auto screen = openPage();
    ASSERT_TRUE(screen);
    auto web = screen->webView();
    ASSERT_TRUE(window->tap(centreOf(*web, "ask")));
    ASSERT_TRUE(support::waitUntil([] { return !platform::AlertView::visibleAlerts().empty(); },
                                   "the confirm", kPatience));
    EXPECT_TRUE(shows("确定要提交吗？"));
    ASSERT_TRUE(window->tapViewWithText("确定"));
    EXPECT_TRUE(titleIs(*web, "提交了"));
}

TEST_F(PagePictureTest, APhotoPickedFromTheAlbumReachesThePage) {
    support::writeCameraRoll(2);
    auto screen = openPage();
    ASSERT_TRUE(screen);
    auto web = screen->webView();
    ASSERT_TRUE(window->tap(centreOf(*web, "photo")));
    ASSERT_TRUE(support::waitUntil([&] { return shows("从相册选择"); }, "the action sheet", kPatience));
    EXPECT_TRUE(shows("拍照"));
    EXPECT_TRUE(shows("取消"));
    ASSERT_TRUE(window->tapViewWithText("从相册选择"));
    transition();
    auto picker = platform::PickerAnswering::visiblePicker();
    ASSERT_TRUE(picker) << "the album's picker shows";
    ASSERT_EQ(picker->pickPositions({1}), "");
    transition();
    // The page reads a JPEG file of the photo.
    ASSERT_TRUE(
        support::waitUntil([&] { return web->title().starts_with("photo.jpg:"); }, "the photo", kPatience))
        << web->title();
    EXPECT_TRUE(web->title().ends_with(":ffd8")) << web->title();
    EXPECT_FALSE(platform::PickerAnswering::visiblePicker()) << "the picker has gone";
    EXPECT_FALSE(std::filesystem::is_empty(WebPagePictures::folder())) << "the file the page reads";

    // Given up, the input gets nothing and asks again next time.
    ASSERT_TRUE(window->tap(centreOf(*web, "photo")));
    ASSERT_TRUE(support::waitUntil([&] { return shows("取消"); }, "the action sheet", kPatience));
    ASSERT_TRUE(window->tapViewWithText("取消"));
    transition();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(web->title().starts_with("photo.jpg:")) << "the photo picked before stays";
}

} // namespace
