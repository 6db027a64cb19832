#include "devserver/WebPages.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace devserver {

namespace {

constexpr const char* htmlType = "text/html; charset=utf-8";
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

} // namespace

void addWebPages(httplib::Server& http, const std::string& dataDir) {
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
