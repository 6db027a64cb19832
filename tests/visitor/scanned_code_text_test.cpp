// The text of a scanned code's bytes: UTF-8 as it is, GBK and the rest of GB18030 converted,
// anything else none.
#include "visitor/ScannedCodeText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using vuvar::scannedCodeText;

TEST(ScannedCodeText, UnicodeAsItIsGb18030ConvertedAnythingElseNone) {
    struct Row {
        const char* comment;
        std::string bytes;
        std::optional<std::string> text;
    };
    const Row rows[] = {
        {"ASCII", "VP7001-3F9A2C", "VP7001-3F9A2C"},
        {"UTF-8 Chinese", "访客通行证", "访客通行证"},
        {"nothing", "", ""},
        {"GBK Chinese", "\xb7\xc3\xbf\xcd", "访客"},
        {"GBK after ASCII", "No.\xd5\xc5", "No.张"},
        {"a four-byte GB18030 sequence", "\x81\x30\x81\x30", "\xc2\x80"},
        {"a byte no encoding here has", "\xff", std::nullopt},
        {"a GBK lead byte cut off at the end", "ab\xb7", std::nullopt},
        {"bytes that start no character", "\xff\xfe\x80\x01", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        EXPECT_EQ(scannedCodeText(row.bytes), row.text);
    }
}
