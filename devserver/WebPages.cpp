/*
 * Serves the app's /h5/ pages on the httplib server. It builds report and notice pages from what
 * the lookup callback returns, answers the redirect chains and the bridge-link redirect, sends one
 * large page that is made once, and serves other files from the fixture folder's h5/ directory.
 * httplib tries GET routes in the order they were added, so the catch-all "/h5/(.+)" is added
 * last; added earlier, it would take report.html, large.html and the rest as file names. Every
 * text taken from a post is HTML-escaped except a notice's content, and post pages carry a policy
 * that blocks scripts.
 */
#include "devserver/WebPages.h"

#include "platform/foundation/Strings.h"

#include <httplib.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace devserver {

namespace {

constexpr const char* htmlType = "text/html; charset=utf-8";
// 2000 rows at about 100 bytes each come to the 200 KB or so that the header promises for
// /h5/large.html.
constexpr int kLargePageRows = 2000; // about 100 bytes a row

// Only names of files under h5/: plain segments, none hidden, none going up.
bool isPagePath(const std::string& path) {
    if (path.empty() || path.size() > 1024) return false;
    std::istringstream segments(path);
    std::string segment;
    while (std::getline(segments, segment, '/')) {
        if (segment.empty() || segment.front() == '.') return false;
        for (char c : segment)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
                return false;
    }
    return path.back() != '/';
}

// 127.0.0.1 and localhost: a browser counts them as two hosts.
std::string otherHost(const httplib::Request& req) {
    std::string host = req.get_header_value("Host");
    auto colon = host.rfind(':');
    std::string port = colon == std::string::npos ? "" : host.substr(colon);
    return (host.rfind("127.0.0.1", 0) == 0 ? "localhost" : "127.0.0.1") + port;
}

// The next search starts after the inserted text, so a replacement that contains `what` is not
// expanded again.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

void notFound(httplib::Response& res) {
    res.status = 404;
    res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>404</title></head>"
                    "<body><p>没有这个页面</p></body></html>",
                    htmlType);
}

// Called once, when the route is added. The lambda holds the result, so every request gets the
// same string.
std::string largePage() {
    std::ostringstream page;
    page << "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>大页面</title>"
            "<style>body{margin:0;font-family:sans-serif}header{height:80px;background:#35abe8}"
            "p{margin:0;padding:4px 16px;font-size:14px}</style></head><body><header></header>";
    for (int row = 1; row <= kLargePageRows; ++row)
        page << "<p>第 " << row << " 行：社区服务中心的通知与公告，物业费与停车费的账单。</p>\n";
    page << "</body></html>";
    return page.str();
}

std::string textOf(const platform::Json& post, const char* name) {
    auto it = post.find(name);
    return it != post.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A creation time in milliseconds (a number or its decimal text) as the company's pages show it:
// "2025-12-05 14:00", in the machine's time zone, which is the device's zone the app writes its own
// date texts in, so that a page and the screen around it tell the same time. Empty for anything
// else.
std::string timeOf(const platform::Json& post) {
    auto it = post.find("createTime");
    if (it == post.end()) return {};
    std::int64_t ms = 0;
    if (it->is_number_integer()) {
        ms = it->get<std::int64_t>();
    } else if (it->is_string()) {
        const auto& text = it->get_ref<const std::string&>();
        if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
            return {};
        ms = std::stoll(text);
    } else {
        return {};
    }
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    if (!localtime_r(&seconds, &parts)) return {};
    char shown[32];
    std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M", &parts);
    return shown;
}

// The page of one post: a report's text is plain text, a notice's is the HTML its publisher gave.
std::string postPage(PostKind kind, const platform::Json& post) {
    const std::string title = textOf(post, "title");
    const std::string content = textOf(post, "content");
    std::ostringstream page;
    page << "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>"
         << platform::htmlEscaped(title.empty() ? (kind == PostKind::report ? "管家报告" : "管理公示")
                                                : title)
         << "</title><style>body{margin:0;padding:16px;font-family:sans-serif;color:#333333}"
            "h1{margin:0 0 8px;font-size:20px}#time{margin-bottom:12px;font-size:12px;color:#999999}"
            "#text{font-size:16px;line-height:1.6;white-space:pre-wrap;overflow-wrap:break-word}"
            "img{display:block;max-width:100%;margin-top:12px}</style></head><body>"
         << "<h1 id=\"title\">" << platform::htmlEscaped(title) << "</h1><div id=\"time\">" << timeOf(post)
         << "</div>"
         << "<div id=\"text\">" << (kind == PostKind::report ? platform::htmlEscaped(content) : content)
         << "</div>";
    if (auto pictures = post.find("imgUrls"); pictures != post.end() && pictures->is_array())
        for (const auto& picture : *pictures)
            if (picture.is_string())
                page << "<img src=\"" << platform::htmlEscaped(picture.get<std::string>()) << "\">";
    page << "</body></html>";
    return page.str();
}

// "id" of the query as a whole number, or none.
std::optional<std::int64_t> idOf(const httplib::Request& req) {
    const std::string text = req.get_param_value("id");
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

} // namespace

// Each route is a regex with the dot escaped. The request's Host header goes to the lookup, so the
// post can be answered with this server's address.
void addWebPages(httplib::Server& http, const std::string& dataDir, PostLookup post) {
    for (const auto& [path, kind] : {std::pair{"/h5/report\\.html", PostKind::report},
                                     std::pair{"/h5/notice\\.html", PostKind::notice}}) {
        // The init-capture copies `kind` because a C++17 lambda cannot capture a structured
        // binding.
        http.Get(path, [post, kind = kind](const httplib::Request& req, httplib::Response& res) {
            const auto id = idOf(req);
            auto found = id ? post(kind, *id, req.get_header_value("Host")) : std::nullopt;
            if (!found || !found->is_object()) return notFound(res);
            // What a steward wrote is shown, never run.
            res.set_header("Content-Security-Policy", "script-src 'none'; object-src 'none'");
            res.set_content(postPage(kind, *found), htmlType);
        });
    }
    // The regex allows 1 to 3 digits, so N is at most 999. /h5/redirect/3 leads to 2, then 1, then
    // /h5/redirected.html, which makes three redirects. Both 0 and 1 go straight to the end page.
    http.Get(R"(/h5/redirect/(\d{1,3}))", [](const httplib::Request& req, httplib::Response& res) {
        const int hops = std::stoi(req.matches[1].str());
        res.set_redirect(hops > 1 ? "/h5/redirect/" + std::to_string(hops - 1) : "/h5/redirected.html", 302);
    });
    // A redirect that ends at a bridge link (which the app must not act on).
    http.Get("/h5/redirect-app", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("APP://%7B%22linkPageCode%22%3A%22P0004%22%7D", 302);
    });
    http.Get("/h5/large\\.html", [page = largePage()](const httplib::Request&, httplib::Response& res) {
        res.set_content(page, htmlType);
    });
    // The file path is joined before isPagePath runs, but it is used only after the check passes.
    // The error_code overload makes a missing or unreadable file a 404 rather than an exception.
    // "{otherHost}" is replaced in every file served, whatever its type.
    http.Get("/h5/(.+)", [dataDir](const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.matches[1].str();
        const auto file = std::filesystem::path(dataDir) / "h5" / path;
        std::error_code ec;
        if (!isPagePath(path) || !std::filesystem::is_regular_file(file, ec)) return notFound(res);
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) return notFound(res);
        std::string page = bytes.str();
        replaceAll(page, "{otherHost}", otherHost(req));
        res.set_content(page, htmlType);
    });
}

} // namespace devserver
