#include "platform/net/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace platform;

TEST(Url, ReadsTheHostAsABrowserWouldOrRefusesTheAddress) {
    struct Case {
        const char* url;
        std::optional<std::string> host; // none: refused
        std::optional<std::string> port;
        std::string user;
    } cases[] = {
        {"http://a.example/p?q=1#f", "a.example", std::nullopt, ""},
        {"HTTPS://A.Example:8443", "A.Example", "8443", ""},
        // Userinfo is not the host.
        {"http://company@evil.example/", "evil.example", std::nullopt, "company"},
        {"http://company:8080@evil.example/", "evil.example", std::nullopt, "company"},
        // The authority ends at "?" and "#", whatever follows.
        {"http://evil.example?@company/", "evil.example", std::nullopt, ""},
        {"http://evil.example#@company/", "evil.example", std::nullopt, ""},
        // libcurl would say "company" here, a browser loads "evil.example".
        {"http://evil.example\\@company/", std::nullopt, std::nullopt, ""},
        {"http://comp\tany/", std::nullopt, std::nullopt, ""},
        {"http://company/\n", std::nullopt, std::nullopt, ""},
        {" http://company/", std::nullopt, std::nullopt, ""},
        // No scheme, or no host.
        {"about:blank", std::nullopt, std::nullopt, ""},
        {"company/page", std::nullopt, std::nullopt, ""},
        {"javascript:alert(1)", std::nullopt, std::nullopt, ""},
        {"", std::nullopt, std::nullopt, ""},
        {"http://company:99999/", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto parts = parseUrl(c.url);
        ASSERT_EQ(parts.has_value(), c.host.has_value());
        if (!parts) continue;
        EXPECT_EQ(parts->host, *c.host);
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(parts->user, c.user);
    }
}

TEST(Url, SplitsPathQueryAndFragment) {
    auto parts = parseUrl("Http://a.example/h5/页?x=%20&y#top?z");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "http");
    EXPECT_EQ(parts->path, "/h5/页");
    EXPECT_EQ(parts->query, "x=%20&y");
    EXPECT_EQ(parts->fragment, "top?z");

    auto bare = parseUrl("http://a.example");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->query, std::nullopt);
    EXPECT_EQ(bare->fragment, std::nullopt);
    EXPECT_EQ(defaultPort("http"), "80");
    EXPECT_EQ(defaultPort("https"), "443");
    EXPECT_EQ(defaultPort("ftp"), "");
}
