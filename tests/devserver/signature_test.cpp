/*
 * Checks request signing against a worked example. signingText joins the signed fields as
 * key=value pairs with &, in the order shown. It leaves out sign and unsigned fields such as
 * other. The signature is the MD5 hex of that text with the secret appended. The server's
 * signatureFor and the test client's signFields must give the same value. Also checks naturalLess,
 * which compares digit runs by value, and parseForm, which decodes form bodies and fails on broken
 * percent escapes.
 */
#include "devserver/FormCodec.h"
#include "devserver/Signature.h"
#include "tests/devserver/client.h"

#include <gtest/gtest.h>

using devserver_test::Fields;

namespace {

// The sign field is present but must stay out of its own signing text.
const Fields workedExample{{"appInfo", "com.vuvar.steward_iOS_1.0.0"},
                           {"method", "property.login.doLogin"},
                           {"params", R"({"loginType":104,"password":"pw","staffNo":"S1"})"},
                           {"session_key", "K"},
                           {"timestamp", "1765000000"},
                           {"ver", "1.0"},
                           {"sign", "not signed itself"}};

// The params JSON is placed raw, with no percent encoding.
const char* const workedText = "appInfo=com.vuvar.steward_iOS_1.0.0&method=property.login.doLogin&params="
                               R"({"loginType":104,"password":"pw","staffNo":"S1"})"
                               "&session_key=K&timestamp=1765000000&ver=1.0";

TEST(Signature, SignsTheWorkedExample) {
    EXPECT_EQ(devserver::signingText(workedExample), workedText);
    const std::string expected = platform::md5Hex(std::string(workedText) + "SECRET");
    EXPECT_EQ(devserver::signatureFor(workedExample, "SECRET"), expected);
    EXPECT_EQ(devserver_test::signFields(workedExample, "SECRET"), expected);
}

// The text leaves out the unsigned other field and adds nothing for signed fields that are absent.
TEST(Signature, LeavesOutAbsentFields) {
    EXPECT_EQ(devserver::signingText({{"method", "m"}, {"session_key", "K"}, {"other", "x"}}),
              "method=m&session_key=K");
}

// "a02" sorts before "a3" because 2 < 3. A prefix sorts first, and equal strings are not less.
TEST(Signature, NaturalOrderComparesDigitRunsByValue) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {{"a2", "a10", true}, {"a10", "a2", false}, {"a02", "a3", true},  {"abc", "abd", true},
                 {"ab", "abc", true}, {"abc", "ab", false}, {"x=1", "x=1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(devserver::naturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(FormCodec, DecodesEscapesAndRejectsBrokenOnes) {
    // + decodes to a space and %XX to its byte. The empty segment between && yields no field, and
    // c without = gets an empty value.
    auto fields = devserver::parseForm("a=1+2&b=%7B%22x%22%3A%22%5C%2F%22%7D&&c&d=");
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (devserver::FormFields{{"a", "1 2"}, {"b", R"({"x":"\/"})"}, {"c", ""}, {"d", ""}}));
    // A truncated or non-hex escape, in a value or in a key, fails the whole parse.
    for (const char* broken : {"a=%", "a=%4", "a=%zz", "%G1=x"})
        EXPECT_FALSE(devserver::parseForm(broken)) << broken;
}

} // namespace
