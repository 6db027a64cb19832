// The web pages under /h5/: files of the fixture folder with the server's other name filled in,
// the redirect chain one hop at a time, the large page, and nothing outside the page folder.
#include "tests/devserver/client.h"
#include "tests/support/DevServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using devserver_test::Client;

// The machine's time zone (TZ) for one scope, as the app's device would have it; the server is
// started inside the scope, so no other thread reads the zone while it changes.
class MachineZone {
  public:
    explicit MachineZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~MachineZone() {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    MachineZone(const MachineZone&) = delete;
    MachineZone& operator=(const MachineZone&) = delete;

  private:
    std::optional<std::string> m_old;
};

TEST(WebPages, ServesThePagesOfTheFixtureFolderAsHtml) {
    auto dev = support::DevServer::start();
    Client client{*dev};
    struct Case {
        const char* path;
        const char* title;
    };
    for (const Case& c :
         {Case{"/h5/share.html", "<title>分享页</title>"}, Case{"/h5/links.html", "<title>链接页</title>"},
          Case{"/h5/property/marketcoupons/bill.html", "<title>我的账单</title>"},
          Case{"/h5/property/yqts/yqts.html?share=1&accessToken=t", "<title>邀请同事加入</title>"},
          Case{"/h5/app/v-caption.html", "<title>相关说明</title>"},
          Case{"/h5/advert.html", "<title>社区广告</title>"}}) {
        SCOPED_TRACE(c.path);
        auto res = client.http.Get(c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(res->body.find(c.title), std::string::npos);
    }
}

TEST(WebPages, AFramedPageNamesTheServerByItsOtherName) {
    auto dev = support::DevServer::start();
    Client client{*dev};
    const std::string port = std::to_string(dev->server().port());
    struct Case {
        std::string host;
        std::string frameHost;
    };
    for (const Case& c :
         {Case{"127.0.0.1:" + port, "localhost:" + port}, Case{"localhost:" + port, "127.0.0.1:" + port}}) {
        SCOPED_TRACE(c.host);
        auto res = client.http.Get("/h5/frame.html", {{"Host", c.host}});
        ASSERT_TRUE(res);
        EXPECT_NE(res->body.find("src=\"http://" + c.frameHost + "/h5/framed.html\""), std::string::npos)
            << res->body;
        EXPECT_EQ(res->body.find("{otherHost}"), std::string::npos);
    }
}

TEST(WebPages, ARedirectChainGoesOneHopAtATime) {
    auto dev = support::DevServer::start();
    Client client{*dev};
    std::string path = "/h5/redirect/3";
    for (const char* next : {"/h5/redirect/2", "/h5/redirect/1", "/h5/redirected.html"}) {
        auto res = client.http.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 302);
        EXPECT_EQ(res->get_header_value("Location"), next);
        path = next;
    }
    auto landed = client.http.Get(path);
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->status, 200);
    EXPECT_NE(landed->body.find("<title>跳转到达</title>"), std::string::npos);
}

TEST(WebPages, EachStoredReportAndNoticeHasAPageOfItsOwn) {
    const MachineZone china("Asia/Shanghai");
    auto dev = support::DevServer::start();
    Client client{*dev};
    const std::string pictures = "http://" + dev->host() + "/pictures/";
    struct Case {
        std::string path;
        std::vector<std::string> shown; // in the page's text, in order
    } cases[] = {
        // A listed report: its title, time (in the machine's zone), text and picture.
        {"/h5/report.html?id=12",
         {"<title>第12期管家报告</title>", "2025-12-05 13:46", "本周小区工作汇报第12期",
          "<img src=\"" + pictures + "post_3.png\">"}},
        {"/h5/report.html?id=11", {"<title>第11期管家报告</title>", "本周小区工作汇报第11期"}},
        // A report only the detail screen reads, with its five pictures.
        {"/h5/report.html?id=9001",
         {"<title>十二月园区巡查报告</title>", "2025-12-11 04:53", "发现两处照明故障",
          "<img src=\"" + pictures + "detail_roof.png\">"}},
        // A listed notice, whose time is a text, and one with HTML and a script that never runs.
        {"/h5/notice.html?id=11",
         {"<title>管理公示第11号</title>", "2025-12-05 13:46", "<p>公示内容第11号</p>"}},
        {"/h5/notice.html?id=9101",
         {"<title>关于春节期间物业服务安排的公告</title>", "2025-07-03 09:05",
          "<img src=\"" + pictures + "detail_sun.png\"", "祝大家新春快乐"}},
        // No title: the kind's name.
        {"/h5/notice.html?id=9103", {"<title>管理公示</title>", "无标题的公示内容"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto res = client.http.Get(c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Security-Policy"), "script-src 'none'; object-src 'none'");
        std::size_t at = 0;
        for (const auto& text : c.shown) {
            at = res->body.find(text, at);
            EXPECT_NE(at, std::string::npos) << text << " in " << res->body;
            if (at == std::string::npos) break;
        }
    }
    // Posts the server does not keep, and identifiers that are none.
    for (const char* path : {"/h5/report.html?id=77", "/h5/report.html?id=11x", "/h5/report.html",
                             "/h5/notice.html?id=12345", "/h5/notice.html?id=-1"}) {
        SCOPED_TRACE(path);
        auto res = client.http.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
    }
}

// Report 12 was created at 05:46:40 UTC on 5 December 2025. Its page tells that time as the app
// beside it does: in the device's zone, whatever that is, on either side of midnight.
TEST(WebPages, AReportsPageShowsItsTimeInTheMachinesZone) {
    const struct {
        const char* zone;
        const char* shown;
    } cases[] = {
        {"UTC", "2025-12-05 05:46"},
        {"Asia/Shanghai", "2025-12-05 13:46"},
        {"Asia/Kolkata", "2025-12-05 11:16"},
        {"Europe/Berlin", "2025-12-05 06:46"},
        {"America/New_York", "2025-12-05 00:46"},
        {"Pacific/Honolulu", "2025-12-04 19:46"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const MachineZone zone(c.zone);
        auto dev = support::DevServer::start();
        Client client{*dev};
        auto res = client.http.Get("/h5/report.html?id=12");
        ASSERT_TRUE(res);
        EXPECT_NE(res->body.find(std::string("<div id=\"time\">") + c.shown + "</div>"), std::string::npos)
            << res->body;
    }
}

TEST(WebPages, TheLargePageIsAbout200KB) {
    auto dev = support::DevServer::start();
    Client client{*dev};
    auto res = client.http.Get("/h5/large.html");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_GT(res->body.size(), 180u * 1024);
    EXPECT_LT(res->body.size(), 240u * 1024);
}

TEST(WebPages, ServeNothingOutsideThePageFolder) {
    auto dev = support::DevServer::start();
    Client client{*dev};
    for (const char* path : {"/h5/../stewards.json", "/h5/%2e%2e/stewards.json", "/h5/..%2fstewards.json",
                             "/h5/.hidden.html", "/h5/property/", "/h5/property", "/h5/missing.html",
                             "/h5//etc/passwd", "/h5/%2Fetc%2Fpasswd", "/h5/redirect/0x1"}) {
        SCOPED_TRACE(path);
        auto res = client.http.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body.find("staffNo"), std::string::npos);
        EXPECT_EQ(res->body.find("root:"), std::string::npos);
    }
}

} // namespace
