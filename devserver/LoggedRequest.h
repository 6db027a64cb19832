#pragma once
// What the server saw of one service call and what it answered, for tests to inspect.
#include <map>
#include <optional>
#include <string>

namespace devserver {

struct LoggedRequest {
    std::string method;                        // the service method ("" when the request named none)
    std::string verb;                          // "GET" or "POST"
    std::string rawQuery;                      // the URL query as received, still escaped
    std::string rawBody;                       // the POST body as received, its first 16 KB
    std::map<std::string, std::string> fields; // decoded fields (the first of each name)
    bool signatureValid = false;               // signed with a known connect key and the sign matches
    std::optional<int> code;                   // the reply code; empty when a hook dropped or answered raw
};

} // namespace devserver
