#pragma once
// Measuring text with the same layout that Canvas::drawText draws, so a label's measured size is
// exactly the space its glyphs take. Every value is in points and independent of the scale the
// text is later drawn at (metrics are not hinted). Safe to call from any thread.
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/TextStyle.h"

#include <cstddef>
#include <string_view>
#include <thread>

namespace platform {

class TextLayout {
  public:
    // A width or height of 0 or less, or of a million points or more, means "unbounded".
    static constexpr double unbounded = 1e6;
    // Text from a server or a user may be of any length, and laying out a megabyte would hold the
    // main thread for minutes; no screen shows more than a sliver of that. So layout, measuring and
    // drawing only ever see the text's beginning: at most this many bytes and this many lines. What
    // a person writes into a view shows whole: it is laid out in pieces within these bounds
    // (ParagraphLayout, LineLayout).
    static constexpr std::size_t maxLayoutBytes = 16 * 1024;
    static constexpr std::size_t maxLayoutLines = 1000;
    // A single line measured without a width (a one-line label sized to fit its text) is laid out
    // no wider than this: a few screens' worth, more than any screen shows of it, so that a line of
    // any length costs what a line of that width does. A wider line measures this wide, its end
    // truncated or wrapped away as the style says; a clipped line (an edited field's, which
    // scrolls along it) is laid out whole.
    static constexpr double maxLineWidth = 2048;
    // The beginning of the text that layout looks at: all of it when within both bounds, else cut
    // at the bound, between two characters (never inside a UTF-8 sequence).
    static std::string_view layoutInput(std::string_view text);

    // The size the text takes when laid out within maxSize: the widest line (at most
    // maxSize.width, and at most maxLineWidth for a single line) by the height of the lines shown. At most
    // numberOfLines lines (0: no limit) and no more than fit in maxSize.height (but always the first one).
    // Empty text is 0 x 0.
    static Size measureText(std::string_view text, const Font& font, Size maxSize,
                            LineBreakMode lineBreak = LineBreakMode::wordWrap, int numberOfLines = 0);
    static Size measureText(std::string_view text, const TextStyle& style, Size maxSize) {
        return measureText(text, style.font, maxSize, style.lineBreakMode, style.numberOfLines);
    }

    // The distance between the baselines of two lines.
    static double lineHeight(const Font& font);
    // From the baseline up to the top of the line (positive).
    static double ascender(const Font& font);
    // From the baseline down to the bottom of the line: negative, as the phone platform has it.
    static double descender(const Font& font);

    // Where the caret stands before the byte `offset` of the text laid out as measureText lays it
    // out (alignment included): x and y of the line's top, width 0, the line's height. Offsets
    // past the end are the end of the text. Editable text draws its caret and selection with it.
    static Rect caretRect(std::string_view text, const TextStyle& style, Size maxSize, std::size_t offset);
    // The byte offset of the character boundary nearest a point of that same layout (on the
    // nearest line; a line's end for a point past it); the end of what is laid out for a point
    // after it or below its last line.
    static std::size_t offsetAtPoint(std::string_view text, const TextStyle& style, Size maxSize,
                                     Point point);

    // The text laid out on this thread so far: how many times pango was handed a text and how many
    // characters in all. Laid-out texts are kept and only as much of a text as its lines can
    // show is laid out, so a screen drawn again, or a text of any length, adds little.
    // Also the longest stretch without a place to break (in characters) that pango was handed in a
    // wrapping text longer than a line can hold: pango's time for each line grows with it, so a
    // stretch longer than a line is handed over already broken where its lines start.
    struct Work {
        std::size_t layouts = 0;
        std::size_t characters = 0;
        std::size_t longestUnbroken = 0;
        // Fonts (a size and a weight) this thread has had matched and measured.
        std::size_t fontsMatched = 0;
    };
    static Work work();

    // Loads the system's font configuration and the fonts text is drawn with on a thread of its own,
    // so that the first text laid out on the main thread does not wait for them: a launch calls it
    // first, and the fonts load while the app builds its first screen. The thread is joined when
    // dropped; the launch keeps it to the end, so the process never exits inside the font library.
    [[nodiscard]] static std::jthread prepareFonts();
    // Readies a font for this thread's text ahead of need. The first text a thread lays out in a
    // size and weight it has not used waits for the font to be matched, a millisecond or more
    // (longer when the font library's matching thread first has to wake): a screen's first
    // picture should not.
    static void prepareFont(const Font& font);

    // How many characters of the text no font on the system can show (they would be drawn as
    // boxes). 0 for text the app can show.
    static int unknownGlyphs(std::string_view text, const Font& font);
};

} // namespace platform
