// A page's own dialogs and file inputs in the app's web page screen: a confirm answered 确定 by a
// tap goes on as the page asks, and a file input takes a photo from the album through the action
// sheet and the system picker the forms use, which the page then reads.
#include "WebPageFixture.h"

#include "host/ScriptCommand.h"
#include "host/ScriptRunner.h"
#include "platform/foundation/AppData.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/PickerAnswering.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PhotoFixtures.h"
#include "tests/support/TempDir.h"
#include "web/WebPagePictures.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

using namespace vuvar;
using namespace vuvar::test;

namespace {

// The page: a button that asks a confirm, and a photo input; what the page got goes into the
// title, the photo's name, size and the first two bytes of the file.
constexpr const char* kPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>问</title></head><body style='margin:0'>"
    "<button id='ask' style='display:block;width:200px;height:60px' onclick=\"document.title = "
    "confirm('确定要提交吗？') ? '提交了' : '没提交'\">提交</button>"
    "<input id='photo' type='file' accept='image/*' style='display:block;width:200px;height:60px' "
    "onchange=\"const f = this.files[0]; f.arrayBuffer().then(b => { const v = new Uint8Array(b); "
    "document.title = f.name + ':' + f.size + ':' + v[0].toString(16) + v[1].toString(16) })\">"
    "<button id='alert' style='display:block;width:200px;height:60px' onclick=\"alert('已保存'); "
    "document.title = '看过了'\">保存</button>"
    "<button id='name' style='display:block;width:200px;height:60px' onclick=\"document.title = "
    "String(prompt('您的名字', '王'))\">名字</button>"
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
    // Until the page has gone on from its question (its title is no longer 问): whether its title
    // is that then.
    ::testing::AssertionResult titleIs(platform::WebView& web, const std::string& title) {
        if (auto went =
                support::waitUntil([&] { return web.title() != "问"; }, "the page to go on", kPatience);
            !went)
            return went;
        if (web.title() == title) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the page got " << web.title() << ", not " << title;
    }

    // The page's question put back (its title 问 again) by a script, and until the view has heard of
    // it: the title reaches the view after the script's result, and until then the last answer
    // would pass for the next one.
    void askAgain(platform::WebView& web, const std::string& script) {
        ASSERT_EQ(run(web, script), "ready");
        ASSERT_TRUE(
            support::waitUntil([&] { return web.title() == "问"; }, "the page's question", kPatience));
    }

    // The photo input's picture from the album's first photo: the action sheet, the picker; until
    // the page has read it.
    void pickFromAlbum(platform::WebView& web) {
        ASSERT_NO_FATAL_FAILURE(
            askAgain(web, "document.title = '问'; document.getElementById('photo').value = ''; 'ready'"));
        ASSERT_TRUE(window->tap(centreOf(web, "photo")));
        ASSERT_TRUE(support::waitUntil([&] { return shows("从相册选择") || web.title() != "问"; },
                                       "the action sheet", kPatience));
        ASSERT_TRUE(window->tapViewWithText("从相册选择")) << web.title();
        transition();
        auto picker = platform::PickerAnswering::visiblePicker();
        ASSERT_TRUE(picker) << "the album's picker shows";
        ASSERT_EQ(picker->pickPositions({1}), "");
        transition();
        ASSERT_TRUE(support::waitUntil([&] { return web.title() != "问"; }, "the photo", kPatience));
    }
    // The number of the latest pick whose folder is kept (0 for none).
    static int latestPick() {
        int latest = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(WebPagePictures::folder(), ec))
            latest = std::max(latest, std::atoi(entry.path().filename().c_str()));
        return latest;
    }

    support::LoopbackServer pages{[](httplib::Server& routes) {
        routes.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPage, "text/html; charset=utf-8");
        });
        routes.Get("/other", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<!DOCTYPE html><html><head><meta charset='utf-8'><title>别页</title></head></html>",
                "text/html; charset=utf-8");
        });
    }};
};

TEST_F(PagePictureTest, AConfirmAnsweredByATapGoesOn) {
    auto screen = openPage();
    ASSERT_TRUE(screen);
    auto web = screen->webView();
    ASSERT_TRUE(window->tap(centreOf(*web, "ask")));
    ASSERT_TRUE(support::waitUntil(
        [&] { return !platform::AlertView::visibleAlerts().empty() || web->title() != "问"; }, "the confirm",
        kPatience));
    ASSERT_FALSE(platform::AlertView::visibleAlerts().empty())
        << "the page went on without it: " << web->title();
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

// What shows for a page's file input goes with the page: the action sheet when its screen is
// closed, the album's picker when the page leaves for another.
TEST_F(PagePictureTest, TheChoiceGoesWithItsPage) {
    support::writeCameraRoll(1);
    const struct {
        const char* name;
        bool picker; // 从相册选择 tapped first
        bool closeScreen;
    } cases[] = {
        {"the action sheet, its screen closed", false, true},
        {"the album's picker, the page left", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openPage();
        ASSERT_TRUE(screen);
        std::weak_ptr<platform::WebView> web = screen->webView();
        ASSERT_TRUE(window->tap(centreOf(*screen->webView(), "photo")));
        ASSERT_TRUE(support::waitUntil([&] { return shows("从相册选择"); }, "the action sheet", kPatience));
        if (c.picker) {
            ASSERT_TRUE(window->tapViewWithText("从相册选择"));
            transition();
            ASSERT_TRUE(platform::PickerAnswering::visiblePicker());
        }
        if (c.closeScreen) {
            navigation->popViewControllerAnimated(true);
            screen.reset();
            transition();
            ASSERT_FALSE(web.lock()) << "the page's view has gone";
        } else {
            ASSERT_EQ(run(*web.lock(), "location.href = '/other'; 'left'"), "left");
            ASSERT_TRUE(support::waitUntil([&] { return web.lock()->title() == "别页"; }, "the other page",
                                           kPatience));
            transition();
        }
        EXPECT_TRUE(platform::ActionSheet::visibleActionSheets().empty()) << "the action sheet goes";
        EXPECT_FALSE(platform::PickerAnswering::visiblePicker()) << "the picker goes";
        if (!c.closeScreen) {
            navigation->popViewControllerAnimated(false);
            transition();
        }
    }
}

// A picture for a page is written only inside the data folder: what another program put on its
// way (a link to a folder elsewhere, a folder of its own holding links) is removed, never written
// through, and the page still gets its picture.
TEST_F(PagePictureTest, APictureIsWrittenOnlyInsideTheDataFolder) {
    namespace fs = std::filesystem;
    support::writeCameraRoll(1);
    support::TempDir elsewhere("vuvar-elsewhere");
    const fs::path outsideFile = elsewhere.path() / "kept.txt";
    const fs::path outsideFolder = elsewhere.path() / "folder";
    auto screen = openPage();
    ASSERT_TRUE(screen);
    auto web = screen->webView();
    ASSERT_NO_FATAL_FAILURE(pickFromAlbum(*web));
    const fs::path folder = WebPagePictures::folder();
    const struct {
        const char* name;
        std::function<void(int next)> plant;
    } cases[] = {
        {"the pictures' folder is a link",
         [&](int) {
             fs::remove_all(folder);
             fs::create_directory_symlink(outsideFolder, folder);
         }},
        {"the temporary folder is a link",
         [&](int) {
             fs::remove_all(folder.parent_path());
             fs::create_directory_symlink(outsideFolder, folder.parent_path());
         }},
        {"the next pick's folder is a link",
         [&](int next) { fs::create_directory_symlink(outsideFolder, folder / std::to_string(next)); }},
        {"the next pick's folder holds links",
         [&](int next) {
             fs::create_directories(folder / std::to_string(next));
             fs::create_symlink(outsideFile, folder / std::to_string(next) / "photo.jpg");
             fs::create_symlink(outsideFile, folder / std::to_string(next) / "photo.jpg.part");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(outsideFolder);
        std::ofstream(outsideFile) << "kept";
        const int next = latestPick() + 1;
        ASSERT_GT(next, 1);
        c.plant(next);
        ASSERT_NO_FATAL_FAILURE(pickFromAlbum(*web));
        EXPECT_TRUE(web->title().starts_with("photo.jpg:") && web->title().ends_with(":ffd8"))
            << web->title();
        EXPECT_TRUE(fs::is_empty(outsideFolder)) << "nothing written elsewhere";
        std::ifstream kept(outsideFile);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
        const fs::path written = folder / std::to_string(next) / "photo.jpg";
        for (fs::path step = written; step != platform::appDataDir(); step = step.parent_path())
            EXPECT_FALSE(fs::is_symlink(step)) << step;
        EXPECT_TRUE(fs::is_regular_file(written));
    }
}

// The headless driver answers a page's dialogs as any alert: once the page's button is tapped,
// `settle` ends as soon as the dialog shows (the page waits for the steward then, not the engine
// for the page), and `tap` (after `type` for a prompt) answers it.
TEST_F(PagePictureTest, TheHeadlessDriverAnswersAPagesDialogsWithTap) {
    auto screen = openPage();
    ASSERT_TRUE(screen);
    auto web = screen->webView();
    const struct {
        const char* button;
        const char* message;
        const char* answer;
        const char* title;
    } cases[] = {
        {"ask", "确定要提交吗？", "tap 取消", "没提交"},
        {"alert", "已保存", "tap 确定", "看过了"},
        {"name", "您的名字", "type 师傅\ntap 确定", "王师傅"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NO_FATAL_FAILURE(askAgain(*web, "document.title = '问'; 'ready'"));
        const auto at = centreOf(*web, c.button);
        const auto script = parseScript("tap " + std::to_string(at.x) + " " + std::to_string(at.y) +
                                        "\nsettle\nexpect " + c.message + "\n" + c.answer + "\nsettle\n");
        ASSERT_FALSE(script.error) << script.error->describe();
        std::ostringstream said;
        ScriptRunner::Options options;
        options.err = &said;
        options.out = &said;
        // Bounds of a page that does not answer: far more than a dialog takes to show. Only the
        // `settle` while the dialog shows (line 2) must end at once; the page's going on after the
        // answer may take longer on a loaded machine, and the test waits for it below.
        options.settleLimit = options.finishLimit = options.replyLimit = platform::Duration(15);
        ScriptRunner runner(options);
        EXPECT_EQ(runner.run(script.commands), ScriptRunner::kSucceeded);
        EXPECT_EQ(said.str().find("line 2:"), std::string::npos)
            << "the driver waited for the page while its dialog showed: " << said.str();
        EXPECT_TRUE(titleIs(*web, c.title));
    }
}

} // namespace
