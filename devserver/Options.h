#pragma once
// How a stand-in server is set up.
#include <chrono>
#include <cstddef>
#include <string>

namespace devserver {

// Connections kept open at once unless a server is set up with another number.
inline constexpr std::size_t kDefaultMaxConnections = 4096;

// The largest form a service call may carry (413 beyond): what the app's largest form makes with
// its inputs full. A publication carries two texts the steward types (a title and a content), each
// of at most 64 KiB of UTF-8, and a byte of text becomes at most eight bytes of form: a control
// character is written "\u00XX" in the call's JSON, whose backslash the form escapes as "%5C"
// (a Chinese character, three bytes, becomes nine). 64 KiB more hold the rest of the form: the
// communities, the picture keys, the session fields and the signature.
inline constexpr std::size_t kServiceCallFormLimit = 2 * 8 * 64 * 1024 + 64 * 1024;

struct Options {
    // Fixture folder: stewards.json, pictures/, notices/ ...
    std::string dataDir = VUVAR_DEVSERVER_DATA_DIR;
    // Where the object store keeps uploaded files; empty means "uploads" in the fixture folder.
    std::string uploadDir;
    // 0 picks a free port.
    int port = 0;
    // The server's clock is the real time plus this offset.
    std::chrono::seconds clockOffset{0};
    // A signed request's timestamp may be this far from the server's clock, either way.
    std::chrono::seconds timestampWindow{600};
    // Largest file the object store accepts (413 beyond).
    std::size_t uploadLimit = 20 * 1024 * 1024;
    // Requests answered at the same time (each is read whole before it takes a worker).
    int workers = 32;
    // Connections kept open at once, at most half the descriptors the process may open (the rest
    // are for files); with all of them taken, a new one takes the place of the one that has waited
    // longest for its request.
    std::size_t maxConnections = kDefaultMaxConnections;
    // A connection whose client sends nothing for this long is closed.
    std::chrono::seconds readTimeout{5};
    // A request's head arrives whole within this, however it trickles in; its body within this
    // again and the time its size takes at 64 KB a second.
    std::chrono::seconds headDeadline{10};
    // How many of the latest service calls the request log keeps.
    std::size_t requestLogLength = 500;
    // The update notice the server announces: a file name in notices/ without ".json"
    // ("forced"); empty announces none.
    std::string notice;
};

} // namespace devserver
