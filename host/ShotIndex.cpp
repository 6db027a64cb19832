/*
 * Keeps the list of tour pictures for one folder and writes it out as index.json and index.html.
 * The constructor loads any index.json already there, each add() updates the list in memory and
 * rewrites both files from it, and page() builds the HTML from the list's current order.
 */
#include "host/ShotIndex.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Strings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vuvar {

namespace {

// Percent-escapes first, then HTML-escapes the result. For example, "a b.png" gives "a%20b.png",
// because the space (0x20) becomes '%' followed by hex[2] and hex[0].
std::string escapedPath(const std::string& file) {
    // A relative link: characters that would end the attribute or start a query are escaped.
    std::string out;
    for (unsigned char c : file) {
        if (c == '"' || c == '#' || c == '?' || c == '%' || c == ' ' || c < 0x20) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return platform::htmlEscaped(out);
}

} // namespace

ShotIndex::ShotIndex(std::filesystem::path folder) : m_folder(std::move(folder)) {
    // A missing or unparseable file, or JSON that is not an array, leaves the list empty. An item
    // without a string "file" is skipped, and a non-string or absent "title" becomes empty.
    std::ifstream in(m_folder / "index.json");
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto list = platform::parseJson(text.str());
    if (!list || !list->is_array()) return;
    for (const auto& item : *list) {
        if (!item.is_object()) continue;
        auto file = item.find("file");
        auto title = item.find("title");
        if (file == item.end() || !file->is_string()) continue;
        m_entries.push_back({file->get<std::string>(),
                             title != item.end() && title->is_string() ? title->get<std::string>() : ""});
    }
}

bool ShotIndex::add(const std::string& file, const std::string& title) {
    // A picture taken again under an existing name only has its title replaced and keeps its
    // position; a new name goes to the end.
    auto same =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.file == file; });
    if (same != m_entries.end())
        same->title = title;
    else
        m_entries.push_back({file, title});
    platform::Json list = platform::Json::array();
    for (const auto& e : m_entries)
        list.push_back({{"file", e.file}, {"title", e.title}});
    // The list is written first; if that fails, the && stops before the page is written and false
    // is returned.
    return platform::writeFileAtomically(m_folder / "index.json", list.dump(1), 0644) &&
           platform::writeFileAtomically(pagePath(), page(), 0644);
}

std::string ShotIndex::page() const {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"zh-Hans\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>vuvar</title>\n<style>\n"
        "body { font-family: sans-serif; background: #eee; margin: 16px; }\n"
        "figure { display: inline-block; vertical-align: top; margin: 8px; text-align: center; }\n"
        "img { width: 300px; border: 1px solid #999; background: #fff; }\n"
        "figcaption { margin-top: 4px; } .name { color: #777; font-size: small; }\n"
        "</style>\n</head>\n<body>\n";
    // Captions are numbered from 1 in list order, so a replaced picture keeps its number.
    int number = 0;
    for (const auto& e : m_entries) {
        html += "<figure><a href=\"" + escapedPath(e.file) + "\"><img src=\"" + escapedPath(e.file) +
                "\" alt=\"" + platform::htmlEscaped(e.title) + "\"></a><figcaption>" +
                std::to_string(++number) + ". " + platform::htmlEscaped(e.title) +
                "<br><span class=\"name\">" + platform::htmlEscaped(e.file) +
                "</span></figcaption></figure>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

} // namespace vuvar
