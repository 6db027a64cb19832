// Pages that try what a phone's web view never lets a page do: print, save a file, flood its own
// history. Each writes nothing into the data folder or the home folder, shows no window beside the
// app, and the next ordinary page loads in the same view as if nothing had happened.
#include "tests/platform/web/ShownWindows.h"
#include "tests/platform/web/WebFixture.h"

#include "platform/net/UrlCodec.h"

#include <glib.h>
#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

namespace webtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHtml = "text/html; charset=utf-8";

// The hostile pages on a loopback server of the test's own: "/page?body=..." wraps the body given
// in a page, "/attachment" answers a file to be saved, "/plain" is an ordinary page.
class HostileServer {
  public:
    explicit HostileServer(std::string attachmentName) : m_attachment(std::move(attachmentName)) {
        m_server.Get("/attachment", [this](const httplib::Request&, httplib::Response& res) {
            ++m_attachmentsAsked;
            RunLoop::main().post([] {}); // wakes a test waiting for this
            res.set_header("Content-Disposition", "attachment; filename=\"" + m_attachment + "\"");
            res.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
        });
        m_server.Get("/page", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("<!DOCTYPE html><html><head><meta charset='utf-8'><title>hostile</title></head>"
                            "<body style='margin:0'>" +
                                req.get_param_value("body") + "</body></html>",
                            kHtml);
        });
        m_server.Get("/plain", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<!DOCTYPE html><html><head><meta charset='utf-8'><title>平常页</title></head>"
                            "<body><p id='text'>平常的一页</p></body></html>",
                            kHtml);
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~HostileServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + target;
    }
    std::string page(const std::string& body) const { return url("/page?body=" + percentEscape(body)); }
    int attachmentsAsked() const { return m_attachmentsAsked; }

  private:
    httplib::Server m_server;
    std::string m_attachment;
    std::atomic<int> m_attachmentsAsked{0};
    int m_port = 0;
    std::thread m_thread;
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
    const char* body;     // of the hostile page
    const char* tap;      // the element then tapped; none: the page acts by itself
    bool loadsAttachment; // the view loads the attachment (rather than saving it at once)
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
    const auto windowsBefore = shownWindows();
    ASSERT_TRUE(windowsBefore) << "the display cannot be opened";

    std::string body = c.body;
    for (auto at = body.find("ATTACHMENT"); at != std::string::npos; at = body.find("ATTACHMENT"))
        body.replace(at, 10, saved);
    // A page whose print holds it up never ends its load: what it showed is looked at all the same.
    EXPECT_TRUE(load(server.page(body)));
    if (c.tap) tapElement(c.tap);
    // The load of an attachment ends as the engine turns it into a download.
    if (c.loadsAttachment)
        ASSERT_TRUE(waitUntil([&] { return server.attachmentsAsked() > 0 && delegate().failed > 0; },
                              "the attachment's load to end"));
    EXPECT_TRUE(settle());
    auto windowsAfter = shownWindows().value_or(std::vector<unsigned long>());
    std::erase_if(windowsAfter, [&](unsigned long id) {
        return std::find(windowsBefore->begin(), windowsBefore->end(), id) != windowsBefore->end();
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

const Case kCases[] = {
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
     false},
    {"EndlessHistoryFlood", "<script>for (let i = 0;; ++i) location.hash = 'n' + i</script>", nullptr, false},
};

INSTANTIATE_TEST_SUITE_P(, HostilePages, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace webtest
