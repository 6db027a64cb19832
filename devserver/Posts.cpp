/*
 * Looks up a report or management notice by id and returns a copy whose addresses point at this
 * server. The store's listed posts are searched first, then the detail fixtures. Detail reports
 * sit in an array under "reports"; detail notices sit in an object keyed by the id's decimal text.
 * In the returned copy, withHost replaces "{host}" and pointedHere replaces "{pictures}" with this
 * server's pictures folder.
 */
#include "devserver/Posts.h"

#include "devserver/MethodTable.h"

#include <cstring>

namespace devserver {

namespace {

// Stands for this server's pictures folder in the fixtures' texts.
constexpr const char* kPicturesMark = "{pictures}";

const platform::Json* listedPost(Store& store, PostKind kind, std::int64_t id) {
    for (const auto& row : store.posts(kind == PostKind::report ? "reports" : "manage_notices"))
        if (row.is_object() && row.value("id", std::int64_t(-1)) == id) return &row;
    return nullptr;
}

const platform::Json* detailPost(const Store& store, PostKind kind, std::int64_t id) {
    if (kind == PostKind::report) {
        const auto* file = store.fixture("detail_reports");
        if (!file || !file->is_object() || !file->contains("reports") || !(*file)["reports"].is_array())
            return nullptr;
        for (const auto& row : (*file)["reports"])
            if (row.is_object() && row.value("id", std::int64_t(-1)) == id) return &row;
        return nullptr;
    }
    const auto* file = store.fixture("detail_notices");
    const std::string key = std::to_string(id);
    // For example, id 12 is looked up under the key "12".
    if (!file || !file->is_object() || !file->contains(key) || !(*file)[key].is_object()) return nullptr;
    return &(*file)[key];
}

} // namespace

std::optional<platform::Json> storedPost(Store& store, PostKind kind, std::int64_t id,
                                         const std::string& host) {
    const platform::Json* row = listedPost(store, kind, id);
    if (!row) row = detailPost(store, kind, id);
    if (!row) return std::nullopt;
    // The host is filled in first, and then the pictures marks are replaced.
    return pointedHere(withHost(row, host), host);
}

platform::Json pointedHere(const platform::Json& value, const std::string& host) {
    // Working on the dumped text replaces every mark in every string at any depth, in a single
    // pass.
    std::string text = value.dump();
    const std::string folder = "http://" + host + "/pictures";
    // The next search starts after the inserted address, so a host that itself contains the mark
    // cannot make the loop run forever.
    for (auto at = text.find(kPicturesMark); at != std::string::npos;
         at = text.find(kPicturesMark, at + folder.size()))
        text.replace(at, std::strlen(kPicturesMark), folder);
    // Only the insides of strings changed, and only to the folder's address: the text parses as
    // the value did.
    return platform::parseJson(text).value_or(value);
}

} // namespace devserver
