#pragma once
// The web pages the app opens, under /h5/: the fixture folder's h5/ files, where "{otherHost}"
// stands for this server under its other name (127.0.0.1 and localhost are two hosts to a
// browser, so a page can hold a frame from another host), and two made here: /h5/redirect/N,
// a chain of N redirects ending at /h5/redirected.html, /h5/redirect-app, a redirect to an "APP://"
// link, /h5/large.html, a page of about 200 KB, and the page of each report and notice the server
// keeps: /h5/report.html?id=N and /h5/notice.html?id=N show the post itself (its title, time, text
// and pictures), also one published a moment ago. No page runs a script of the post's.
#include "devserver/Posts.h"

#include <functional>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

// A post as storedPost answers it, read under the server's lock.
using PostLookup =
    std::function<std::optional<platform::Json>(PostKind kind, std::int64_t id, const std::string& host)>;

void addWebPages(httplib::Server& http, const std::string& dataDir, PostLookup post);

} // namespace devserver
