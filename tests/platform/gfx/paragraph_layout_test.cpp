// An edited text laid out a paragraph at a time: where its caret stands and what a point falls on
// are what one layout of the whole text gives, for any number of lines and any length, and an edit
// measures only the paragraph it changed; one line of any length, laid out in pieces side by side.
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/LineLayout.h"
#include "platform/gfx/ParagraphLayout.h"
#include "platform/gfx/ParagraphLayoutTestApi.h"
#include "platform/gfx/TextLayout.h"
#include "tests/support/ChineseText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace platform;

namespace {

TextStyle wrapped(TextAlignment alignment = TextAlignment::left) {
    TextStyle style;
    style.font = Font::system(15);
    style.alignment = alignment;
    style.lineBreakMode = LineBreakMode::wordWrap;
    style.numberOfLines = 0;
    return style;
}

// `count` lines "第N行 ..." of about `bytes` bytes each, joined by line breaks.
std::string numberedLines(int count, std::size_t bytes = 32) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        std::string line = "第" + std::to_string(i) + "行 text";
        while (line.size() < bytes - 1)
            line += 'x';
        text += line;
        if (i < count) text += '\n';
    }
    return text;
}

// One line, never wrapped, as a field sets its text.
TextStyle oneLine() {
    TextStyle style;
    style.font = Font::system(15);
    style.lineBreakMode = LineBreakMode::clip;
    return style;
}

// A paragraph of words with no line break, `bytes` long.
std::string words(std::size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "word" + std::to_string(i % 97) + (i % 7 == 6 ? "，管家 " : " ");
    text.resize(bytes);
    return text;
}

} // namespace

// Texts a layout of the whole takes (within its bound): the caret at every character boundary and
// the offset at points on every line are the same as the whole layout's.
TEST(ParagraphLayout, StandsItsCaretAndFindsPointsAsOneLayoutOfTheWhole) {
    struct Case {
        const char* what;
        std::string text;
        TextAlignment alignment = TextAlignment::left;
    };
    const std::vector<Case> cases{
        {"one short line", "hello"},
        {"lines and empty lines", "first\n\nthird line\n"},
        {"a break of two characters", "first\r\nsecond\r\n\r\nfourth"},
        {"wrapped paragraphs", words(300) + "\n" + words(500)},
        {"centred", "管家\n" + words(200), TextAlignment::center},
        {"right-aligned", words(150) + "\n\nend", TextAlignment::right},
        {"a paragraph longer than a piece", words(3 * ParagraphLayout::pieceBytes + 123)},
        {"letters without a place to break past a piece",
         std::string(ParagraphLayout::pieceBytes + 500, 'a') + "\nnext"},
        {"ideographs past a piece",
         [] {
             std::string text;
             while (text.size() < ParagraphLayout::pieceBytes + 700)
                 text += "物业管家报告";
             return text;
         }()},
    };
    const double width = 280;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(TextLayout::layoutInput(c.text).size(), c.text.size()) << "the whole layout takes it all";
        const TextStyle style = wrapped(c.alignment);
        ParagraphLayout layout;
        layout.update(c.text, style, width);
        const Size whole = TextLayout::measureText(c.text, style, {width, 0});
        EXPECT_NEAR(layout.size().height, whole.height, 0.01);
        for (std::size_t at = 0; at <= c.text.size(); at += (at < 200 ? 1 : 37)) {
            if (at < c.text.size() && (static_cast<unsigned char>(c.text[at]) & 0xC0) == 0x80) continue;
            const Rect expected = TextLayout::caretRect(c.text, style, {width, 0}, at);
            const Rect caret = layout.caretRect(at);
            ASSERT_NEAR(caret.x, expected.x, 0.01) << "at byte " << at;
            ASSERT_NEAR(caret.y, expected.y, 0.01) << "at byte " << at;
        }
        const double line = TextLayout::lineHeight(style.font);
        for (double y = 1; y < whole.height + 2 * line; y += line / 2) {
            for (double x : {-5.0, 3.0, 77.0, 190.0, 400.0}) {
                const std::size_t expected = TextLayout::offsetAtPoint(c.text, style, {width, 0}, {x, y});
                ASSERT_EQ(layout.offsetAtPoint({x, y}), expected) << "at " << x << ", " << y;
            }
        }
    }
}

// Past a whole layout's bound (16 KiB, 1,000 lines) every line still has its place: the caret
// goes down line by line to the very end, a point on the last line finds it, and it is drawn.
TEST(ParagraphLayout, LaysOutAllOfALongTextAndDrawsItsLastLine) {
    const TextStyle style = wrapped();
    const double line = TextLayout::lineHeight(style.font);
    struct Case {
        const char* what;
        std::string text;
        std::size_t lines; // as laid out
    };
    const std::vector<Case> cases{
        {"2,000 short lines in 64 KiB", numberedLines(2000), 2000},
        {"1,100 lines", numberedLines(1100, 12), 1100},
        {"line breaks alone", std::string(5000, '\n'), 5001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(TextLayout::layoutInput(c.text).size(), c.text.size()) << "more than one layout takes";
        ParagraphLayout layout;
        layout.update(c.text, style, 1000);
        EXPECT_NEAR(layout.size().height, c.lines * line, 0.5);
        const Rect end = layout.caretRect(c.text.size());
        EXPECT_NEAR(end.y, (c.lines - 1) * line, 0.5);
        EXPECT_EQ(layout.offsetAtPoint({2000, end.y + line / 2}), c.text.size());
        EXPECT_EQ(layout.offsetAtPoint({0, end.y + line / 2}), c.text.rfind('\n') + 1);

        // Drawn into a canvas showing only the last lines, as a view scrolled to its end draws.
        Canvas canvas(300, int(4 * line), 1);
        canvas.translate(0, -(layout.size().height - 4 * line));
        layout.draw(canvas, {0, 0});
        auto image = canvas.image();
        bool inked = false;
        for (int y = int(3 * line); y < image->pixelHeight() && !inked; ++y)
            for (int x = 0; x < image->pixelWidth() && !inked; ++x)
                inked = image->pixel(x, y).a > 0.2;
        EXPECT_EQ(inked, c.text.back() != '\n') << "the last line's letters are drawn";
    }
}

// An edit measures again only the paragraph it changed (and one a line break makes); a text set
// anew is measured once.
TEST(ParagraphLayout, AnEditMeasuresOnlyTheParagraphItChanged) {
    const TextStyle style = wrapped();
    std::string text = numberedLines(2000);
    ParagraphLayout layout;
    layout.update(text, style, 300);
    const std::size_t first = ParagraphLayoutTestApi::measuredPieces(layout);
    EXPECT_GE(first, 1900u) << "identical paragraphs are measured once";
    struct Case {
        const char* what;
        std::size_t at;
        std::string typed;
        std::size_t measured;
    };
    const std::vector<Case> cases{
        {"a letter at the end", text.size(), "k", 1},
        {"a letter in the middle", text.size() / 2, "k", 1},
        {"a letter at the start", 0, "k", 1},
        {"a line break inside a line", text.find('\n', text.size() / 2) + 8, "\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = ParagraphLayoutTestApi::measuredPieces(layout);
        text.insert(c.at, c.typed);
        layout.update(text, style, 300);
        EXPECT_EQ(ParagraphLayoutTestApi::measuredPieces(layout) - before, c.measured);
        layout.update(text, style, 300);
        EXPECT_EQ(ParagraphLayoutTestApi::measuredPieces(layout) - before, c.measured)
            << "the same text is not laid out again";
    }
    layout.update(text, style, 250);
    EXPECT_GE(ParagraphLayoutTestApi::measuredPieces(layout) - first, 1900u)
        << "another width measures again";
}

// One line longer than a layout takes, laid out in pieces side by side: where the caret stands and
// what an x falls on are, within a hair, what one layout of the whole line gives (for lines a layout
// takes whole), and past a layout's bound the caret still goes to the line's very end.
TEST(LineLayout, StandsItsCaretAndFindsPointsAsOneLayoutOfTheWhole) {
    const TextStyle style = oneLine();
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases{
        {"words", words(5 * LineLayout::pieceBytes + 77)},
        {"letters without a space", std::string(3 * LineLayout::pieceBytes + 5, 'a')},
        {"ideographs",
         [] {
             std::string text;
             while (text.size() < 3 * LineLayout::pieceBytes)
                 text += "物业管家报告";
             return text;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LineLayout line;
        line.update(c.text, style);
        ASSERT_GT(ParagraphLayoutTestApi::pieceCount(line), 2u);
        const double whole = TextLayout::measureText(c.text, style, {0, 0}).width;
        EXPECT_NEAR(line.width(), whole, 1.0);
        for (std::size_t at = 0; at <= c.text.size(); at += 61) {
            if (at < c.text.size() && (static_cast<unsigned char>(c.text[at]) & 0xC0) == 0x80) continue;
            const double expected = TextLayout::caretRect(c.text, style, {0, 0}, at).x;
            ASSERT_NEAR(line.xAt(at), expected, 1.0) << "at byte " << at;
            // A point a little right of that caret falls on it (characters are wider than 2 points).
            ASSERT_EQ(line.offsetAt(expected + 0.8), at) << "at byte " << at;
        }
    }
    // Four times what a layout takes: the end is as far along as the text is long.
    const std::string longest = words(4 * TextLayout::maxLayoutBytes);
    LineLayout line;
    line.update(longest, style);
    const double quarter = line.xAt(TextLayout::maxLayoutBytes);
    EXPECT_NEAR(line.xAt(longest.size()) / quarter, 4.0, 0.1);
    EXPECT_EQ(line.offsetAt(line.width() + 50), longest.size());
}

// A character typed into a long line of Chinese, at its start or anywhere, measures again only the
// piece it falls in (and at most the one after): the cuts after it fall where they fell, moved by
// what it added or took away.
TEST(LineLayout, AnEditMeasuresOnlyThePiecesItTouches) {
    const TextStyle style = oneLine();
    std::string text = support::chineseLine(64 * 1024);
    LineLayout line;
    line.update(text, style);
    ASSERT_GT(ParagraphLayoutTestApi::pieceCount(line), 32u);
    struct Case {
        const char* what;
        std::size_t at;
        std::size_t erased;
        std::string typed;
    };
    const std::vector<Case> cases{
        {"a character typed at the start", 0, 0, "好"},
        {"a character typed near the start", 30, 0, "好"},
        {"a letter typed near the start", 300, 0, "k"},
        {"a character typed in the middle", text.size() / 2 / 3 * 3, 0, "好"},
        {"a character typed at the end", text.size() + 3, 0, "好"},
        {"a character deleted near the start", 60, 3, ""},
        {"words pasted near the start", 90, 0, "水泵房巡检无异常，电梯维保正常。"},
        {"a word cut near the start", 90, 48, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = ParagraphLayoutTestApi::measuredPieces(line);
        const std::vector<std::size_t> cuts = ParagraphLayoutTestApi::pieceStarts(line);
        const std::size_t at = std::min(c.at, text.size());
        text.replace(at, c.erased, c.typed);
        line.update(text, style);
        EXPECT_LE(ParagraphLayoutTestApi::measuredPieces(line) - before, 2u);
        const std::vector<std::size_t> now = ParagraphLayoutTestApi::pieceStarts(line);
        std::size_t moved = 0, kept = 0;
        for (const std::size_t cut : cuts) {
            if (cut <= at) continue;
            ++kept;
            moved += std::count(now.begin(), now.end(), cut - c.erased + c.typed.size());
        }
        EXPECT_GE(moved + 1, kept) << "the cuts after the edit fall where they fell";
        line.update(text, style);
        EXPECT_LE(ParagraphLayoutTestApi::measuredPieces(line) - before, 2u)
            << "the same text is not measured again";
    }
}

// However a line's characters combine (an emoji and its modifiers or joiners, a letter and its
// marks, a flag of two letters, a syllable of jamo), no piece starts inside one of them, and the
// caret stands at a cut where one layout of the whole puts it.
TEST(LineLayout, CutsFallBetweenClustersOfCharacters) {
    const TextStyle style = oneLine();
    struct Case {
        const char* what;
        std::vector<std::string> clusters;
    };
    const std::vector<Case> cases{
        {"emoji with a skin tone, joined",
         {"👩🏽‍💻", "👨‍👩‍👧‍👦", "👍🏿", "❤️", "物"}},
        {"letters with marks", {"e\u0301\u0323", "a\u0308", "o\u0302\u0301", "物", "业"}},
        {"flags", {"🇨🇳", "🇯🇵", "🇫🇷", "🇺🇸"}},
        {"jamo syllables", {"\u1100\u1161\u11A8", "\u1102\u1165", "\u1112\u1161\u11AB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        std::vector<std::size_t> clusterStarts;
        std::uint32_t seed = 7;
        while (text.size() < 3 * LineLayout::pieceBytes + 100) {
            seed = seed * 1664525u + 1013904223u;
            clusterStarts.push_back(text.size());
            text += c.clusters[(seed >> 8) % c.clusters.size()];
        }
        LineLayout line;
        line.update(text, style);
        const std::vector<std::size_t> starts = ParagraphLayoutTestApi::pieceStarts(line);
        ASSERT_GT(starts.size(), 2u);
        for (const std::size_t start : starts) {
            EXPECT_TRUE(std::binary_search(clusterStarts.begin(), clusterStarts.end(), start))
                << "a piece starts at byte " << start;
            EXPECT_NEAR(line.xAt(start), TextLayout::caretRect(text, style, {0, 0}, start).x, 1.0)
                << "at byte " << start;
        }
    }
}
