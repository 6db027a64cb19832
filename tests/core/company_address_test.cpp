// The one rule for the access token on web pages: only the company's own http(s) addresses get it,
// escaped, before the fragment, and an address that carries one keeps it.
#include "tests/support/app/CoreTest.h"

#include "core/CompanyAddress.h"

using namespace vuvar;
using namespace vuvar::test;

namespace {

// These match what companyHosts derives from the root domain set in the last test.
const std::vector<std::string> kHosts = {"api.vuvar.example", "www.vuvar.example"};
// The token holds a space, a slash, a plus and an equals sign, so every case also checks
// percent-escaping; kEscaped is the query item expected.
const std::string kToken = "T k/+=";
const std::string kEscaped = "accessToken=T%20k%2F%2B%3D";

} // namespace

// Each address is checked twice: addressWithAccessToken must give the expected text, and
// isCompanyAddress must agree with the company flag. The cases cover joining with "?" or "&",
// placement before the fragment, detecting an existing token even when escaped, and host forms
// that only look like the company's.
TEST(CompanyAddress, TokenGoesOnlyToTheCompanysHosts) {
    struct Case {
        const char* name;
        std::string address;
        bool company;
        std::string loaded; // "" stands for the address unchanged
    };
    const Case cases[] = {
        {"API host", "http://api.vuvar.example/h5/a.html", true,
         "http://api.vuvar.example/h5/a.html?" + kEscaped},
        {"web host, https, with a query", "https://www.vuvar.example/h5/a.html?share=1", true,
         "https://www.vuvar.example/h5/a.html?share=1&" + kEscaped},
        {"host in capitals", "HTTP://WWW.Vuvar.Example/a", true, "HTTP://WWW.Vuvar.Example/a?" + kEscaped},
        {"the scheme's own port", "http://www.vuvar.example:80/a", true,
         "http://www.vuvar.example:80/a?" + kEscaped},
        {"no path", "http://www.vuvar.example", true, "http://www.vuvar.example?" + kEscaped},
        {"query already ends in ?", "http://www.vuvar.example/a?", true,
         "http://www.vuvar.example/a?" + kEscaped},
        // Before the fragment, whatever the fragment holds.
        {"fragment", "http://www.vuvar.example/a?x=1#top", true,
         "http://www.vuvar.example/a?x=1&" + kEscaped + "#top"},
        {"fragment with a question mark", "http://www.vuvar.example/a#p?q", true,
         "http://www.vuvar.example/a?" + kEscaped + "#p?q"},
        {"token named only in the fragment", "http://www.vuvar.example/a#accessToken=x", true,
         "http://www.vuvar.example/a?" + kEscaped + "#accessToken=x"},
        {"token named only in a value", "http://www.vuvar.example/a?next=accessToken", true,
         "http://www.vuvar.example/a?next=accessToken&" + kEscaped},
        // An address that carries a token keeps it.
        {"existing token", "http://www.vuvar.example/a?accessToken=old", true, ""},
        {"existing token after another item", "http://www.vuvar.example/a?x=1&accessToken=old#f", true, ""},
        {"existing escaped token name", "http://www.vuvar.example/a?access%54oken=old", true, ""},
        // Not the company's.
        {"other host", "http://evil.example/a", false, ""},
        {"host ending with the company's name", "http://notwww.vuvar.example/a", false, ""},
        {"company's name in front of another host", "http://www.vuvar.example.evil.example/a", false, ""},
        {"userinfo", "http://www.vuvar.example@evil.example/a", false, ""},
        {"userinfo with the port", "http://www.vuvar.example:80@evil.example/a", false, ""},
        {"backslash before the userinfo sign", "http://evil.example\\@www.vuvar.example/a", false, ""},
        {"company host in the query", "http://evil.example/?@www.vuvar.example", false, ""},
        {"other port", "http://www.vuvar.example:8080/a", false, ""},
        {"other scheme", "ftp://www.vuvar.example/a", false, ""},
        {"script", "javascript:location='http://www.vuvar.example/'", false, ""},
        {"no scheme", "www.vuvar.example/a", false, ""},
        {"about:blank", "about:blank", false, ""},
        {"empty", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.address);
        // An empty `loaded` is replaced by the address itself, so foreign and already-tokened
        // addresses expect their input back.
        const std::string expected = c.loaded.empty() ? c.address : c.loaded;
        EXPECT_EQ(addressWithAccessToken(c.address, kToken, kHosts), expected);
        EXPECT_EQ(isCompanyAddress(c.address, kHosts), c.company);
    }
}

// A configured host can carry a port, and only that exact port matches; an address with no port or
// another port gets no token.
TEST(CompanyAddress, PortsAreComparedAsConfigured) {
    const std::vector<std::string> hosts = {"127.0.0.1:8080"};
    EXPECT_EQ(addressWithAccessToken("http://127.0.0.1:8080/a", "t", hosts),
              "http://127.0.0.1:8080/a?accessToken=t");
    EXPECT_EQ(addressWithAccessToken("http://127.0.0.1/a", "t", hosts), "http://127.0.0.1/a");
    EXPECT_EQ(addressWithAccessToken("http://127.0.0.1:9090/a", "t", hosts), "http://127.0.0.1:9090/a");
}

// An absent token and an empty token both leave even a company address unchanged.
TEST(CompanyAddress, WithoutATokenEveryAddressStaysAsItIs) {
    for (const auto& token : {std::optional<std::string>(), std::optional<std::string>("")})
        EXPECT_EQ(addressWithAccessToken("http://www.vuvar.example/a", token, kHosts),
                  "http://www.vuvar.example/a");
}

class CompanyAddressOfTheSession : public CoreTest {};

// The overloads without hosts or token read the run session's access token and derive the hosts
// from the chosen root domain. Choosing another root domain changes which hosts count.
TEST_F(CompanyAddressOfTheSession, UsesTheHeldTokenAndTheChosenServersHosts) {
    KZQAPIUrl::sharedInstance().setRootDomain("api.vuvar.example");
    EXPECT_EQ(companyHosts(), kHosts);
    EXPECT_EQ(addressWithAccessToken("http://www.vuvar.example/a"), "http://www.vuvar.example/a")
        << "no token before a sign-in";
    RunSession::shared().setAccessToken("abc");
    EXPECT_EQ(addressWithAccessToken("http://www.vuvar.example/a"),
              "http://www.vuvar.example/a?accessToken=abc");
    EXPECT_EQ(addressWithAccessToken("http://api.vuvar.example/a"),
              "http://api.vuvar.example/a?accessToken=abc");

    // Another server chosen: its hosts are the company's now.
    KZQAPIUrl::sharedInstance().setRootDomain("127.0.0.1:8080");
    EXPECT_TRUE(isCompanyAddress("http://127.0.0.1:8080/h5/x"));
    EXPECT_FALSE(isCompanyAddress("http://www.vuvar.example/a"));
}
