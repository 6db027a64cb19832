#pragma once
// One published post by its identifier, wherever the server keeps it: the posts the lists show
// (Store::posts: the fixture lists and everything published since) and the posts only the detail
// screens ask for (detail_reports.json, detail_notices.json). The detail methods and the posts'
// web pages both read them here, so a post just published has its details and its page at once.
#include "devserver/Store.h"

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

enum class PostKind { report, notice };

// The post with its addresses pointing back at this server ("{host}" and "{pictures}" filled in
// with `host`), or none for an identifier the server does not know. Call with the store's lock held.
std::optional<platform::Json> storedPost(Store& store, PostKind kind, std::int64_t id,
                                         const std::string& host);

// The value with every "{pictures}" in its texts made the address of this server's pictures.
platform::Json pointedHere(const platform::Json& value, const std::string& host);

} // namespace devserver
