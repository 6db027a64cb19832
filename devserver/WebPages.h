#pragma once
// The web pages the app opens, under /h5/: the fixture folder's h5/ files, where "{otherHost}"
// stands for this server under its other name (127.0.0.1 and localhost are two hosts to a
// browser, so a page can hold a frame from another host), and two made here: /h5/redirect/N,
// a chain of N redirects ending at /h5/redirected.html, /h5/redirect-app, a redirect to an "APP://"
// link, and /h5/large.html, a page of about 200 KB.
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

void addWebPages(httplib::Server& http, const std::string& dataDir);

} // namespace devserver
