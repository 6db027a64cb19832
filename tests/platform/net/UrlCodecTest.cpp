#include "platform/net/UrlCodec.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(UrlCodec, PercentEscapeKeepsOnlyAlphanumericsAndTheKeptCharacters) {
    struct Case {
        std::string text;
        std::string keep;
        std::string escaped;
    } cases[] = {
        {"AZaz09-._~", "-._~", "AZaz09-._~"},
        {"a b+c", "-._~", "a%20b%2Bc"},
        {"&=/?#%", "-._~", "%26%3D%2F%3F%23%25"},
        {"张", "-._~", "%E5%BC%A0"},
        {std::string("\x00\x01\n\x7f\xff", 5), "-._~", "%00%01%0A%7F%FF"},
        {"a/b:c", "/:", "a/b:c"},
        {"-._~", "", "%2D%2E%5F%7E"},
        {"", "-._~", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(percentEscape(c.text, c.keep), c.escaped);
        EXPECT_EQ(percentUnescape(c.escaped), c.text);
    }
}

TEST(UrlCodec, PercentUnescapeLeavesMalformedEscapesAsTheyAre) {
    struct Case {
        std::string text;
        bool plusAsSpace;
        std::string plain;
    } cases[] = {
        {"%41%6a", false, "Aj"},     {"100%", false, "100%"},   {"%4", false, "%4"},
        {"%zz%4g", false, "%zz%4g"}, {"%%41", false, "%A"},     {"a+b", false, "a+b"},
        {"a+b%2B", true, "a b+"},    {"%E4%BD%A0", true, "你"}, {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(percentUnescape(c.text, c.plusAsSpace), c.plain);
    }
}

TEST(UrlCodec, FormEncodeEscapesNamesAndValuesAndDecodesBack) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        Fields fields;
        std::string body;
    } cases[] = {
        {{}, ""},
        {{{"a", "1"}}, "a=1"},
        {{{"a", ""}, {"b", "x y"}}, "a=&b=x%20y"},
        {{{"a&b", "c=d"}, {"p", "/x+1"}}, "a%26b=c%3Dd&p=%2Fx%2B1"},
        {{{"name", "张三"}, {"ctl", "\t\r\n"}}, "name=%E5%BC%A0%E4%B8%89&ctl=%09%0D%0A"},
        {{{"k", "v"}, {"k", "w"}}, "k=v&k=w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(formEncode(c.fields), c.body);
        EXPECT_EQ(formDecode(c.body), c.fields);
    }
}

TEST(UrlCodec, FormDecodeReadsWhatBrowsersSend) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(formDecode("a=x+y&&flag&b=%zz&=v"),
              (Fields{{"a", "x y"}, {"flag", ""}, {"b", "%zz"}, {"", "v"}}));
}
