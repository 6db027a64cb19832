#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

const Size unbounded{0, 0};

// The box (in points) holding every pixel with ink on it, if any.
std::optional<Rect> inkBounds(const Image& image) {
    int left = image.pixelWidth(), top = image.pixelHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.pixel(x, y).a > 0.2) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    double s = image.scale();
    return Rect{left / s, top / s, (right + 1 - left) / s, (bottom + 1 - top) / s};
}

TextStyle style(TextAlignment alignment = TextAlignment::left, int lines = 1,
                LineBreakMode mode = LineBreakMode::truncateTail) {
    return {Font::system(16), Color::black(), alignment, mode, lines};
}

} // namespace

TEST(TextLayout, ChineseLabelIsDrawnInsideItsRectWithRealGlyphs) {
    const std::string text = "首页管家";
    const Font font = Font::system(17);
    EXPECT_EQ(TextLayout::unknownGlyphs(text, font), 0);
    EXPECT_EQ(TextLayout::unknownGlyphs("Ab 12 ¥，。", Font::boldSystem(17)), 0);
    EXPECT_GT(TextLayout::unknownGlyphs("\U00013000", font), 0); // no font here has hieroglyphs

    Canvas canvas(400, 120, 2);
    const Rect rect{20, 10, 120, 40};
    canvas.drawText(text, rect, {font});
    auto ink = inkBounds(*canvas.image());
    ASSERT_TRUE(ink);
    EXPECT_TRUE(rect.contains(*ink));
    // Four ideographs at 17 points are about 68 points wide and most of a line high.
    EXPECT_GT(ink->width, 60);
    EXPECT_GT(ink->height, 12);
}

TEST(TextLayout, MeasuresGrowWithTextAndLines) {
    const Font font = Font::system(15);
    const double line = TextLayout::lineHeight(font);
    EXPECT_GT(line, 15);
    EXPECT_GT(TextLayout::ascender(font), 0);
    EXPECT_LT(TextLayout::descender(font), 0);
    EXPECT_DOUBLE_EQ(TextLayout::ascender(font) - TextLayout::descender(font), line);
    EXPECT_LT(TextLayout::lineHeight(font), TextLayout::lineHeight(Font::system(30)));

    Size two = TextLayout::measureText("首页", font, unbounded),
         four = TextLayout::measureText("首页管家", font, unbounded);
    EXPECT_GT(four.width, two.width * 1.8);
    EXPECT_DOUBLE_EQ(four.height, line);
    EXPECT_GT(TextLayout::measureText("首页", Font::boldSystem(15), unbounded).width, 0);
    EXPECT_EQ(TextLayout::measureText("", font, unbounded), (Size{0, 0}));

    const std::string paragraph =
        "物业管家每天巡查小区的公共设施，记录问题并及时报修。The steward answers every request.";
    struct Case {
        const char* name;
        LineBreakMode mode;
        int lines;
        double maxHeight;
        int expectedLines; // 0: more than three
    };
    const Case cases[] = {
        {"word wrap, no limit", LineBreakMode::wordWrap, 0, 0, 0},
        {"char wrap, no limit", LineBreakMode::charWrap, 0, 0, 0},
        {"two lines, tail truncated", LineBreakMode::truncateTail, 2, 0, 2},
        {"two lines, middle truncated", LineBreakMode::truncateMiddle, 2, 0, 2},
        {"two lines, clipped", LineBreakMode::clip, 2, 0, 2},
        {"one line", LineBreakMode::truncateTail, 1, 0, 1},
        {"height for three lines", LineBreakMode::wordWrap, 0, line * 3.5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Size size = TextLayout::measureText(paragraph, font, {120, c.maxHeight}, c.mode, c.lines);
        EXPECT_LE(size.width, 120);
        EXPECT_GT(size.width, 100);
        if (c.expectedLines)
            EXPECT_NEAR(size.height, c.expectedLines * line, 0.01);
        else
            EXPECT_GT(size.height, 3.5 * line);
    }
    // Newlines count as lines; a line limit holds for the text as a whole, and the last line shown
    // ends in "…" when text was left out.
    const Size cut = TextLayout::measureText("一\n二二\n三", font, {200, 0}, LineBreakMode::truncateTail, 2);
    EXPECT_NEAR(cut.height, 2 * line, 0.01);
    EXPECT_GT(cut.width, TextLayout::measureText("二二", font, unbounded).width + font.size / 2);
    EXPECT_NEAR(TextLayout::measureText("一\n二二\n三", font, unbounded).height, 3 * line, 0.01);
}

TEST(TextLayout, TwoLineLimitTruncatesTheDrawing) {
    const std::string text = "物业管家每天巡查小区的公共设施，记录问题并及时报修，业主满意。";
    const Font font = Font::system(16);
    const double line = TextLayout::lineHeight(font);
    Canvas canvas(200, 200, 2);
    TextStyle twoLines = style(TextAlignment::left, 2);
    canvas.drawText(text, {0, 0, 100, 200}, twoLines);
    auto ink = inkBounds(*canvas.image());
    ASSERT_TRUE(ink);
    EXPECT_LE(ink->maxY(), 2 * line);
    EXPECT_GT(ink->maxY(), line);

    Canvas unlimited(200, 200, 2);
    unlimited.drawText(text, {0, 0, 100, 200}, style(TextAlignment::left, 0, LineBreakMode::wordWrap));
    EXPECT_GT(inkBounds(*unlimited.image())->maxY(), 3 * line);
}

TEST(TextLayout, AlignmentPlacesTheLineInItsRect) {
    struct Case {
        TextAlignment alignment;
        double expectedMidX;
    };
    for (const auto& c : {Case{TextAlignment::left, 20 + 16}, Case{TextAlignment::center, 100},
                          Case{TextAlignment::right, 180 - 16}}) {
        Canvas canvas(200, 40);
        canvas.drawText("管家", {20, 0, 160, 40}, style(c.alignment));
        auto ink = inkBounds(*canvas.image());
        ASSERT_TRUE(ink);
        EXPECT_NEAR(ink->midX(), c.expectedMidX, 2) << int(c.alignment);
    }
}

TEST(TextLayout, MeasuresTheSameOnAnyThread) {
    const std::string text = "访客登记 Visitor 2";
    const Size here = TextLayout::measureText(text, Font::system(13), {80, 0});
    Size there;
    std::thread([&] { there = TextLayout::measureText(text, Font::system(13), {80, 0}); }).join();
    EXPECT_EQ(here, there);
    EXPECT_GT(here.height, TextLayout::lineHeight(Font::system(13)));
}

// Text of any length (a megabyte from a server, twenty thousand lines) is laid out only as far as
// the bounds reach, cut between characters; within them the text is laid out whole.
TEST(TextLayout, OnlyTheBeginningOfAnUnboundedTextIsLaidOut) {
    auto lines = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += "第" + std::to_string(i) + "行\n";
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        std::size_t keptBytes; // 0: all of it
    };
    const std::string megabyte(1 << 20, 'a');
    const std::string chinese = [] {
        std::string text;
        while (text.size() < TextLayout::maxLayoutBytes + 10)
            text += "通知";
        return text;
    }();
    const Case cases[] = {
        {"short text", "一行通知", 0},
        {"as many lines as the bound", lines(TextLayout::maxLayoutLines - 1) + "end", 0},
        {"a megabyte on one line", megabyte, TextLayout::maxLayoutBytes},
        {"twenty thousand lines", lines(20'000), lines(TextLayout::maxLayoutLines).size() - 1},
        {"lines ended by carriage returns", std::string(4000, '\r'), TextLayout::maxLayoutLines - 1},
        // 16384 is not a multiple of the 3 bytes of each character: the cut moves back to one.
        {"three-byte characters across the byte bound", chinese, TextLayout::maxLayoutBytes / 3 * 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view input = TextLayout::layoutInput(c.text);
        EXPECT_EQ(input.data(), c.text.data()) << "a beginning of the text";
        EXPECT_EQ(input.size(), c.keptBytes ? c.keptBytes : c.text.size());
        EXPECT_LE(input.size(), TextLayout::maxLayoutBytes);
        if (c.keptBytes) {
            // Measuring the whole text measures just that beginning.
            const Size max{300, 0};
            EXPECT_EQ(TextLayout::measureText(c.text, Font::system(14), max),
                      TextLayout::measureText(std::string(input), Font::system(14), max));
        }
    }
}

// A long text is laid out only as far as its lines can show: cut there, it draws exactly what the
// text does when laid out whole (here a text just long enough to overflow the same lines, which is
// laid out whole, uncut), with the "…" where the mode puts it and the text's end where a mode shows it.
TEST(TextLayout, ALongTextLaysOutOnlyWhatItsLinesCanShow) {
    struct Case {
        const char* name;
        LineBreakMode mode;
        int lines;
        Rect rect;
        std::size_t pairs; // of a text just long enough to overflow the lines, laid out whole
    };
    const Case cases[] = {
        {"one line, tail", LineBreakMode::truncateTail, 1, {4, 4, 100, 30}, 15},
        {"two lines, tail", LineBreakMode::truncateTail, 2, {4, 4, 100, 50}, 20},
        {"one line, head", LineBreakMode::truncateHead, 1, {4, 4, 100, 30}, 15},
        {"two lines, middle", LineBreakMode::truncateMiddle, 2, {4, 4, 100, 50}, 20},
        {"one line, clip", LineBreakMode::clip, 1, {4, 4, 100, 30}, 15},
        {"wrapped in a column", LineBreakMode::wordWrap, 0, {4, 4, 10, 60}, 3},
        {"wrapped by characters", LineBreakMode::charWrap, 3, {4, 4, 100, 80}, 30},
    };
    auto text = [](std::size_t pairs) {
        std::string t = "首";
        for (std::size_t i = 0; i < pairs; ++i)
            t += "ab";
        return t + "尾";
    };
    const std::string longText = text(8000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string justOverflowing = text(c.pairs);
        const TextStyle s = style(TextAlignment::left, c.lines, c.mode);
        const Size max = c.rect.size();
        const auto start = TextLayout::work();
        const Size wholeSize = TextLayout::measureText(justOverflowing, s, max);
        EXPECT_GE(TextLayout::work().characters - start.characters, 2 * c.pairs + 2) << "laid out whole";
        const auto middle = TextLayout::work();
        EXPECT_EQ(TextLayout::measureText(longText, s, max), wholeSize);
        EXPECT_LT(TextLayout::work().characters - middle.characters, 400u) << "of 16002 characters";
        Canvas whole(120, 100, 2), cut(120, 100, 2);
        cut.drawText(longText, c.rect, s);
        whole.drawText(justOverflowing, c.rect, s);
        const auto& a = *cut.image();
        const auto& b = *whole.image();
        EXPECT_TRUE(std::equal(a.data(), a.data() + a.stride() * a.pixelHeight(), b.data()))
            << "the same pixels";
        EXPECT_TRUE(inkBounds(a)) << "something drawn";
    }
}

// A text whose characters take no room (spaces of no width) fits in its line however many there
// are: the part laid out grows until it holds the text's end.
TEST(TextLayout, CharactersOfNoWidthStillLetTheEndShow) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "\u200b";
    text += "尾";
    const TextStyle s = style();
    EXPECT_EQ(TextLayout::measureText(text, s, {100, 30}), TextLayout::measureText("尾", s, {100, 30}));
}

// A text drawn again in the same place is not laid out again; a changed text, width or style is.
TEST(TextLayout, ATextDrawnAgainKeepsItsLayout) {
    Canvas canvas(200, 60, 1);
    const TextStyle s = style(TextAlignment::left, 2, LineBreakMode::wordWrap);
    const std::string text(5000, 'k');
    canvas.drawText(text, {0, 0, 150, 40}, s);
    const auto first = TextLayout::work();
    canvas.drawText(text, {20, 10, 150, 40}, s);
    EXPECT_EQ(TextLayout::work().layouts, first.layouts) << "moved, not changed";
    canvas.drawText(text + "k", {0, 0, 150, 40}, s);
    EXPECT_GT(TextLayout::work().layouts, first.layouts) << "another text";
    const auto second = TextLayout::work();
    canvas.drawText(text, {0, 0, 120, 40}, s);
    EXPECT_GT(TextLayout::work().layouts, second.layouts) << "another width";
}

// A long stretch without a place to break (letters, a link, spaces) costs pango as much as ordinary
// words: it is handed over already broken where its lines start, never in stretches longer than a
// line, and drawn on the very lines pango's own breaking between characters gives it, lines whose
// last letters kern with the next line's first included.
TEST(TextLayout, AStretchWithoutAPlaceToBreakIsLaidOutALineAtATime) {
    struct Case {
        const char* name;
        std::string text;
        double width;
        bool sameAsCharacterWrap; // no word in it that could move to a line of its own
    };
    std::string pairs, alphabets;
    for (int i = 0; i < 4000; ++i)
        pairs += "Wm";
    for (int i = 0; i < 400; ++i)
        alphabets += char('a' + i % 26);
    const Case cases[] = {
        {"16 KiB of one letter", std::string(TextLayout::maxLayoutBytes, 'a'), 300, true},
        {"letters of two widths", pairs, 150, true},
        {"digits in a narrow column", std::string(3000, '7'), 40, true},
        {"the alphabet again and again", alphabets, 120, true},
        {"a long word between short ones", "Hello " + std::string(5000, 'x') + " world 满意", 120, false},
        // A line may not break before a space, and the one space that ends a line hangs past it.
        {"a word, a long run of spaces, a letter", "Hello" + std::string(3000, ' ') + "x", 100, true},
        {"spaces first", std::string(130, ' ') + "Hello", 150, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextStyle wrapped = style(TextAlignment::left, 0, LineBreakMode::wordWrap);
        // On a thread of its own, whose work counts only this text.
        Size size;
        std::size_t longestUnbroken = 0;
        std::thread([&] {
            size = TextLayout::measureText(c.text, wrapped, {c.width, 0});
            longestUnbroken = TextLayout::work().longestUnbroken;
        }).join();
        // The most characters a line of that width could hold (its narrowest letters are wider
        // than a fifth of the font's size).
        const std::size_t lineCapacity = std::size_t(c.width / (0.2 * wrapped.font.size)) + 1;
        EXPECT_LE(longestUnbroken, std::max<std::size_t>(lineCapacity, 128))
            << "pango never got a stretch longer than a line";
        if (!c.sameAsCharacterWrap) continue;
        const TextStyle byCharacters = style(TextAlignment::left, 0, LineBreakMode::charWrap);
        EXPECT_EQ(size, TextLayout::measureText(c.text, byCharacters, {c.width, 0}));
        // The first lines drawn are pixel for pixel those of pango's own breaking.
        Canvas broken(320, 120, 1), own(320, 120, 1);
        broken.drawText(c.text, {0, 0, c.width, 120}, wrapped);
        own.drawText(c.text, {0, 0, c.width, 120}, byCharacters);
        const auto& a = *broken.image();
        const auto& b = *own.image();
        EXPECT_TRUE(std::equal(a.data(), a.data() + a.stride() * a.pixelHeight(), b.data()));
        EXPECT_TRUE(inkBounds(a)) << "something drawn";
    }
}

// A word too long for its line is broken between two letters with nothing added: each line drawn is
// exactly its own characters drawn alone on one line, no hyphen at the break. Through pango's own
// breaking (a short word), the breaks put into a long stretch, runs of colour, breaking by
// characters, and the lines kept before a truncated last one.
TEST(TextLayout, AWordBrokenAcrossLinesShowsNoHyphen) {
    struct Case {
        const char* name;
        std::string text;
        LineBreakMode mode;
        int lines;
        std::vector<TextRun> runs;
    };
    std::string letters;
    for (int i = 0; i < 200; ++i)
        letters += char('a' + i % 26);
    const Case cases[] = {
        {"a word of 60 letters", letters.substr(0, 60), LineBreakMode::wordWrap, 0, {}},
        {"a word of 200 letters", letters, LineBreakMode::wordWrap, 0, {}},
        {"after ideographs and a space", "报告内容 " + letters.substr(0, 90), LineBreakMode::wordWrap, 0, {}},
        {"broken by characters", letters.substr(0, 60), LineBreakMode::charWrap, 0, {}},
        {"coloured across a break",
         letters.substr(0, 60),
         LineBreakMode::wordWrap,
         0,
         {{5, 30, Color{0.8, 0.1, 0.1, 1}, std::nullopt}}},
        {"before a truncated line", letters.substr(0, 90), LineBreakMode::truncateTail, 3, {}},
    };
    // As tall as the text: every line shows.
    const Rect rect{10, 10, 120, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle s = style(TextAlignment::left, c.lines, c.mode);
        s.runs = c.runs;
        Canvas wrapped(320, 900, 2);
        wrapped.drawText(c.text, rect, s);
        // Where each line starts: the offsets whose caret stands lower than the one before.
        std::vector<std::size_t> starts{0};
        double y = TextLayout::caretRect(c.text, s, rect.size(), 0).y;
        for (std::size_t at = 1; at <= c.text.size(); ++at) {
            if (at < c.text.size() && (static_cast<unsigned char>(c.text[at]) & 0xC0) == 0x80) continue;
            const double lineY = TextLayout::caretRect(c.text, s, rect.size(), at).y;
            if (lineY > y + 1) starts.push_back(at);
            y = lineY;
        }
        // Every line but the last one shown (whose end a truncation may change).
        const std::size_t compared =
            std::min<std::size_t>(starts.size(), c.lines ? c.lines : starts.size()) - 1;
        ASSERT_GE(compared, 2u) << "the word is broken across lines";
        Canvas alone(320, 900, 2);
        for (std::size_t line = 0; line < compared; ++line) {
            const std::size_t from = starts[line], to = starts[line + 1];
            TextStyle one = style(TextAlignment::left, 1, LineBreakMode::clip);
            for (TextRun run : c.runs) {
                const std::size_t begin = std::max(run.start, from),
                                  end = std::min(run.start + run.length, to);
                if (begin >= end) continue;
                run.start = begin - from;
                run.length = end - begin;
                one.runs.push_back(run);
            }
            const double top = TextLayout::caretRect(c.text, s, rect.size(), from).y;
            alone.drawText(c.text.substr(from, to - from), {rect.x, rect.y + top, 1000, 100}, one);
        }
        // Compared down to the last line's top.
        const double bottom = rect.y + TextLayout::caretRect(c.text, s, rect.size(), starts[compared]).y;
        const Image& a = *wrapped.image();
        const Image& b = *alone.image();
        int differing = 0;
        for (int py = 0; py < int(bottom * a.scale()); ++py)
            for (int px = 0; px < a.pixelWidth(); ++px)
                differing += a.pixel(px, py).a != b.pixel(px, py).a || a.pixel(px, py).r != b.pixel(px, py).r;
        EXPECT_EQ(differing, 0) << "each line is its own characters, nothing added at its end";
        EXPECT_TRUE(inkBounds(a)) << "something drawn";
    }
}

// A one-line text measured without a width (a label sized to fit its text) is laid out only as far
// as a line of the widest width can show, whatever its length: a text from a server of 200,000
// characters lays out a few thousand at most, and still measures wider than any screen.
TEST(TextLayout, AOneLineTextOfAnyLengthLaysOutOnlyWhatALineCanShow) {
    auto repeated = [](const std::string& piece) {
        std::string text;
        while (text.size() < 200'000)
            text += piece;
        return text;
    };
    const std::string texts[] = {std::string(200'000, 'a'), repeated("物业管家"), repeated("hello world "),
                                 repeated("http://example.com/")};
    for (const LineBreakMode mode :
         {LineBreakMode::truncateTail, LineBreakMode::truncateHead, LineBreakMode::wordWrap}) {
        const TextStyle s = style(TextAlignment::center, 1, mode);
        for (const auto& text : texts) {
            SCOPED_TRACE(text.substr(0, 12));
            const auto start = TextLayout::work();
            const Size size = TextLayout::measureText(text, s, {0, 0});
            Canvas canvas(400, 40, 2);
            canvas.drawText(text, {0, 0, 400, 40}, s);
            const std::size_t laidOut = TextLayout::work().characters - start.characters;
            EXPECT_LT(laidOut, 6000u) << "characters laid out of 200,000";
            EXPECT_LE(size.width, TextLayout::maxLineWidth);
            EXPECT_GT(size.width, 1000) << "wider than any screen";
            EXPECT_EQ(size.height, TextLayout::measureText("物业", s, {0, 0}).height) << "one line";
        }
    }
    // A text that fits measures as it always did.
    const TextStyle label = style(TextAlignment::left, 1, LineBreakMode::truncateTail);
    const Size shortSize = TextLayout::measureText("物业管家 hello", label, {0, 0});
    EXPECT_GT(shortSize.width, 40);
    EXPECT_EQ(shortSize, TextLayout::measureText("物业管家 hello", label, {TextLayout::unbounded, 0}));
    EXPECT_EQ(shortSize.width, TextLayout::measureText("物业管家 hello", label, {500, 0}).width);
}
