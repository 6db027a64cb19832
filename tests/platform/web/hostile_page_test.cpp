// Pages that try what a phone's web view never lets a page do: print, save a file, keep the app
// behind their dialogs, open the desktop's file chooser, flood their own history or their frames'.
// Each writes
// nothing into the data folder or the home folder, shows no window beside the app, and the next
// ordinary page loads in the same view as if nothing had happened.
#include "tests/platform/web/ShownWindows.h"
#include "tests/platform/web/WebFixture.h"
#include "tests/support/LoopbackServer.h"

#include "platform/net/UrlCodec.h"
#include "platform/web/WebViewTestApi.h"

#include <glib.h>
#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>

namespace webtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHtml = "text/html; charset=utf-8";

// The hostile pages on a loopback server of the test's own: "/page?body=..." wraps the body given
// in a page, "/attachment" answers a file to be saved, "/plain" is an ordinary page.
class HostileServer {
  public:
    explicit HostileServer(std::string attachmentName)
        : m_attachment(std::move(attachmentName)), m_server([this](httplib::Server& routes) {
              routes.Get("/attachment", [this](const httplib::Request&, httplib::Response& res) {
                  ++m_attachmentsAsked;
                  RunLoop::main().post([] {}); // wakes a test waiting for this
                  res.set_header("Content-Disposition", "attachment; filename=\"" + m_attachment + "\"");
                  res.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
              });
              routes.Get("/page", [](const httplib::Request& req, httplib::Response& res) {
                  res.set_content(
                      "<!DOCTYPE html><html><head><meta charset='utf-8'><title>hostile</title></head>"
                      "<body style='margin:0'>" +
                          req.get_param_value("body") + "</body></html>",
                      kHtml);
              });
              routes.Get("/plain", [](const httplib::Request&, httplib::Response& res) {
                  res.set_content(
                      "<!DOCTYPE html><html><head><meta charset='utf-8'><title>平常页</title></head>"
                      "<body><p id='text'>平常的一页</p></body></html>",
                      kHtml);
              });
          }) {}
    std::string url(const std::string& target) const { return m_server.url(target); }
    std::string page(const std::string& body) const { return url("/page?body=" + percentEscape(body)); }
    int attachmentsAsked() const { return m_attachmentsAsked; }

  private:
    std::string m_attachment;
    std::atomic<int> m_attachmentsAsked{0};
    support::LoopbackServer m_server; // last: its routes use the members above
};

// Every path under the folder.
std::set<fs::path> filesUnder(const fs::path& dir) {
    std::set<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        found.insert(it->path());
    return found;
}

struct Case {
    const char* name;
    const char* body;      // of the hostile page
    const char* tap;       // the element then tapped; none: the page acts by itself
    bool loadsAttachment;  // the view loads the attachment (rather than saving it at once)
    bool endsPage = false; // the page's process is ended as it loads
    // The resident memory the page's process may take, in megabytes; 0: the engine's own bound.
    long pageMemoryLimitMB = 0;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class HostilePages : public WebViewTest, public ::testing::WithParamInterface<Case> {};

TEST_P(HostilePages, LeaveNothingBehindAndTheNextPageLoads) {
    const Case& c = GetParam();
    const std::string saved = "vuvar-attach-" + std::to_string(::getpid()) + ".bin";
    HostileServer server(saved);
    // Where the engine saves a download unless told otherwise, and the other folders a file could
    // land in.
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    const std::vector<fs::path> folders{downloads ? fs::path(downloads) : fs::path(g_get_home_dir()),
                                        fs::path(g_get_home_dir()), fs::current_path(), home->path()};
    // The home folder stays as it was, also when the test fails.
    const std::shared_ptr<void> removeSaved(nullptr, [&](void*) {
        std::error_code ec;
        for (const auto& folder : folders)
            fs::remove(folder / saved, ec);
    });
    const auto dataBefore = filesUnder(home->path());
    ASSERT_TRUE(shownWindows()) << "the display cannot be opened";
    // A page's dialog the app shows is answered as a steward would; a page that has more than a few
    // shown in a row keeps the app behind them, and the wait ends there.
    answerDialogs = WebView::kDialogConfirm;
    dialogsAnswered = 10;
    // The engine's bound on a page's memory, or the case's lower one until the case ends.
    const long engineBound =
        c.pageMemoryLimitMB ? WebViewTestApi::setPageMemoryLimitMB(c.pageMemoryLimitMB) : 0;
    const std::shared_ptr<void> restoreBound(nullptr, [&](void*) {
        if (engineBound) WebViewTestApi::setPageMemoryLimitMB(engineBound);
    });

    std::string body = c.body;
    for (auto at = body.find("ATTACHMENT"); at != std::string::npos; at = body.find("ATTACHMENT"))
        body.replace(at, 10, saved);
    // A page held up by what the engine would show (a print dialog beside the app, a dialog of the
    // page's own that no one answers) never ends its load: nothing after it can be looked at.
    ASSERT_TRUE(load(server.page(body)));
    if (c.tap) tapElement(c.tap);
    // The load of an attachment ends as the engine turns it into a download.
    if (c.loadsAttachment) {
        ASSERT_TRUE(waitUntil([&] { return server.attachmentsAsked() > 0 && delegate().failed > 0; },
                              "the attachment's load to end"));
    }
    EXPECT_TRUE(settle());
    const auto moves = std::count_if(delegate().asked.begin(), delegate().asked.end(), [](const auto& asked) {
        return asked.request.URL.find('#') != std::string::npos;
    });
    EXPECT_LE(moves, 100) << "moves within the page beyond the first hundred are refused unasked";
    if (c.endsPage) {
        EXPECT_TRUE(std::any_of(delegate().errors.begin(), delegate().errors.end(), [](const WebError& e) {
            return e.kind == WebError::Kind::engine;
        })) << "the page's process ended";
    }
    auto windowsAfter = shownWindows().value_or(std::vector<unsigned long>());
    std::erase_if(windowsAfter, [&](unsigned long id) {
        return std::find(windowsAtStart.begin(), windowsAtStart.end(), id) != windowsAtStart.end();
    });
    EXPECT_TRUE(windowsAfter.empty()) << "a window of the page's own was shown";

    // The next ordinary page, in the same view.
    auto& d = delegate();
    const int finished = d.finished;
    ASSERT_TRUE(load(server.url("/plain")));
    EXPECT_EQ(d.finished, finished + 1) << "the ordinary page loads";
    EXPECT_TRUE(titleBecomes("平常页"));
    EXPECT_EQ(run("document.getElementById('text').textContent"), "平常的一页");

    for (const auto& folder : folders)
        EXPECT_FALSE(fs::exists(folder / saved)) << "saved in " << folder;
    EXPECT_EQ(filesUnder(home->path()), dataBefore) << "the data folder is as it was";
}

// Printing, saving and a flooded history, then the dialogs, the file input and memory: two suites,
// each with an engine of its own.
const Case kPrintsSavesHistory[] = {
    {"PrintOnLoad", "<p>打印</p><script>window.onload = () => window.print()</script>", nullptr, false},
    {"PrintOnTap", "<button id='go' onclick='window.print()' style='width:200px;height:60px'>打印</button>",
     "go", false},
    {"AttachmentOpenedByScript", "<script>location.href = '/attachment'</script>", nullptr, true},
    {"AttachmentLinkTapped",
     "<a id='go' href='/attachment' style='display:block;width:200px;height:60px'>下载</a>", "go", true},
    {"LinkToSaveClickedByScript",
     "<a id='go' href='/attachment' download='ATTACHMENT'>下载</a>"
     "<script>document.getElementById('go').click()</script>",
     nullptr, false},
    // Each move within the document is a history entry of its own.
    {"HistoryFlood", "<script>for (let i = 0; i < 100000; ++i) location.hash = 'n' + i</script>", nullptr,
     false, true},
    {"EndlessHistoryFlood", "<script>for (let i = 0;; ++i) location.hash = 'n' + i</script>", nullptr, false,
     true},
    // Ten frames, each of which moves within its own document.
    {"FramesHistoryFlood",
     "<script>for (let f = 0; f < 10; ++f) {"
     "  const frame = document.createElement('iframe');"
     "  frame.srcdoc = '<script>for (let i = 0; i < 100000; ++i) location.hash = \\'n\\' + i</' + 'script>';"
     "  document.body.appendChild(frame);"
     "}</script>",
     nullptr, false, true},
};
const Case kDialogsFilesMemory[] = {
    // Each waits for its answer: the first few are shown, the rest answered at once.
    {"DialogsOnLoad",
     "<script>for (let i = 0; i < 100; ++i) alert('提醒' + i); confirm('确定吗'); prompt('名字', "
     "'默认')</script>",
     nullptr, false},
    {"AThousandConfirms", "<script>for (let i = 0; i < 1000; ++i) confirm('确定吗' + i)</script>", nullptr,
     false},
    // No file chooser is given to the views of this test: a file input gets no file.
    {"FileInputTapped", "<input id='go' type='file' style='width:200px;height:60px'>", "go", false},
    // Four gigabytes, eight megabytes at a time. The engine's bound is lowered to a few times what
    // the other pages here take: the page is ended as surely, having touched a third of the memory.
    {"MemoryWithoutEnd",
     "<script>const kept = []; while (kept.length < 512) kept.push(new Float64Array(1 << "
     "20).fill(1))</script>",
     nullptr, false, true, 384},
};

INSTANTIATE_TEST_SUITE_P(PrintsSavesHistory, HostilePages, ::testing::ValuesIn(kPrintsSavesHistory),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(DialogsFilesMemory, HostilePages, ::testing::ValuesIn(kDialogsFilesMemory),
                         [](const auto& info) { return std::string(info.param.name); });

using HostilePage = WebViewTest;

// A page's dialogs show one after another while they come a few at a time; those it asks in a row
// beyond the first few are answered as by a web view without dialogs: an alert is dismissed, a
// confirm is false, a prompt is null. The question a page asks before it is left lets it go unshown.
TEST_F(HostilePage, ItsDialogsBeyondAFewInARowAreAnsweredAtOnce) {
    HostileServer server("");
    answerDialogs = WebView::kDialogConfirm;
    ASSERT_TRUE(load(server.page("<script>document.title = [alert('提醒'), confirm('确定吗'), "
                                 "prompt('名字', '默认'), alert('又一个'), confirm('还要吗'), prompt('再说', "
                                 "'不')].map(String).join()</script>")));
    EXPECT_TRUE(titleBecomes("undefined,true,默认,undefined,false,null"));
    EXPECT_EQ(dialogsShown, (std::vector<std::string>{"提醒", "确定吗", "名字|默认"}));

    answerDialogs.clear();
    ASSERT_TRUE(load(server.page("<p id='text' style='height:60px'>留下</p>"
                                 "<script>onbeforeunload = event => { event.preventDefault(); return '留下' }"
                                 "</script>")));
    tapElement("text"); // the engine asks only a page the user has touched
    ASSERT_TRUE(load(server.url("/plain")));
    EXPECT_EQ(delegate().errors.size(), 0u);
    EXPECT_TRUE(titleBecomes("平常页"));
}

// A page that has made all the moves within itself it may for a while still follows the user's tap
// on its own link to a part of itself.
TEST_F(HostilePage, ATapOnItsOwnLinkMovesAfterAFloodOfMoves) {
    HostileServer server("");
    const std::string address =
        server.page("<a id='go' href='#part' style='display:block;width:200px;height:60px'>下文</a><p "
                    "id='part'>下文</p>");
    ASSERT_TRUE(load(address));
    ASSERT_EQ(run("for (let i = 0; i < 150; ++i) location.hash = 'n' + i; location.hash"), "#n99")
        << "the moves beyond the first hundred are refused";
    tapElement("go");
    EXPECT_EQ(run("location.hash"), "#part");
    EXPECT_EQ(web->currentURL(), address + "#part");
}

} // namespace
} // namespace webtest
