#include "platform/gfx/TextLayout.h"

#include "platform/foundation/Strings.h"
#include "platform/gfx/LaidOutText.h"
#include "platform/gfx/LayoutCache.h"
#include "platform/gfx/LineBreaking.h"
#include "platform/gfx/PangoFonts.h"
#include "platform/gfx/Truncation.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

namespace {

// Lays the whole of `text` out. `overflows` tells whether it needs more lines than the limit or a
// line wider than the width: then whatever follows the text could not show either.
LaidOutText layOutWhole(std::string text, std::vector<TextRun> runs, const TextStyle& style, Size maxSize,
                        int limit, bool& overflows) {
    LaidOutText result;
    result.layout = newLayout(style.font);
    PangoLayout* layout = result.layout.get();
    overflows = false;
    if (text.empty()) {
        result.whole = true;
        return result;
    }
    const LineBreakMode mode = style.lineBreakMode;
    const bool boundedWidth = bounded(maxSize.width);
    const int width = boundedWidth ? static_cast<int>(std::lround(maxSize.width * PANGO_SCALE)) : -1;
    const bool wraps = boundedWidth && !(mode == LineBreakMode::clip && limit == 1);
    if (wraps && mode != LineBreakMode::charWrap) {
        BrokenText broken = withLineBreaks(std::move(text), std::move(runs), style, width);
        text = std::move(broken.text);
        runs = std::move(broken.runs);
        result.inserted = std::move(broken.inserted);
    }
    applyRuns(layout, runs);

    switch (style.alignment) {
    case TextAlignment::left:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
    case TextAlignment::center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case TextAlignment::right:
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    case TextAlignment::justified:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        pango_layout_set_justify(layout, TRUE);
        break;
    }

    bool truncated = false;
    if (!wraps && boundedWidth) {
        // One clipped line never wraps; it only gets the width (for alignment) when it fits.
        setText(layout, text);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        result.lines = pango_layout_get_line_count(layout);
        if (logical.width <= width)
            pango_layout_set_width(layout, width);
        else
            result.clipsWidth = overflows = true;
    } else {
        if (boundedWidth) {
            pango_layout_set_width(layout, width);
            pango_layout_set_wrap(layout,
                                  mode == LineBreakMode::charWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        }
        setText(layout, text);
        result.lines = pango_layout_get_line_count(layout);
        overflows = result.lines > limit;
        if (boundedWidth && truncates(mode) && result.lines > limit) {
            // Pango gives every paragraph at least one line, so a line limit cannot be left to
            // it. The lines before the last one shown stay as they are; the last one becomes the
            // final paragraph, and a layout height of just over `limit` lines has pango put it on
            // one line with its "…".
            const PangoLayoutLine* last = pango_layout_get_line_readonly(layout, limit - 1);
            const auto start = static_cast<std::size_t>(last->start_index);
            text = text.substr(0, start) + lastLineText(std::string_view(text).substr(start), mode);
            const double height = (limit + 0.5) * metricsFor(style.font).lineHeight;
            pango_layout_set_ellipsize(layout, ellipsizeMode(mode));
            pango_layout_set_height(layout, static_cast<int>(std::lround(height * PANGO_SCALE)));
            setText(layout, text);
            truncated = true;
        }
    }

    const int lines = pango_layout_get_line_count(layout);
    const int shown = std::min(lines, limit);
    result.hidesLines = lines > shown;
    int widest = 0, bottom = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int i = 0; i < shown; ++i) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        widest = std::max(widest, logical.width);
        bottom = logical.y + logical.height;
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
    result.size = {double(widest) / PANGO_SCALE, double(bottom) / PANGO_SCALE};
    if (boundedWidth) result.size.width = std::min(result.size.width, maxSize.width);
    result.whole = !overflows && !truncated && !result.hidesLines && !result.clipsWidth;
    return result;
}

} // namespace

bool bounded(double extent) {
    return extent > 0 && extent < TextLayout::unbounded;
}

std::shared_ptr<const LaidOutText> layOut(std::string_view rawText, const TextStyle& style, Size maxSize) {
    const std::string_view input = TextLayout::layoutInput(rawText);
    int limit = style.numberOfLines > 0 ? style.numberOfLines : INT_MAX;
    if (bounded(maxSize.height)) {
        double fit = std::floor(maxSize.height / metricsFor(style.font).lineHeight + 1e-9);
        limit = std::min(limit, std::max(1, static_cast<int>(std::min(fit, double(INT_MAX)))));
    }
    // One line without a width would be as long as the text: it gets the widest a line may be, so
    // that only what such a line can hold is laid out. A clipped line is an edited field's, which
    // scrolls along all of it.
    if (limit == 1 && !bounded(maxSize.width) && style.lineBreakMode != LineBreakMode::clip)
        maxSize.width = TextLayout::maxLineWidth;
    LayoutKey key;
    key.hash = std::hash<std::string_view>{}(input);
    key.text = input;
    key.font = style.font;
    key.alignment = style.alignment;
    key.mode = style.lineBreakMode;
    key.runs = style.runs;
    key.width = bounded(maxSize.width) ? static_cast<int>(std::lround(maxSize.width * PANGO_SCALE)) : -1;
    if (auto cached = layoutCache().find(key, limit)) return cached;

    // Only what the lines shown can hold is laid out: a long text without a place to break costs
    // pango time for every character on every line. When the guess held too little (characters
    // narrower than the narrowest letter), it is doubled until the lines overflow or all is in.
    const std::string text = validUtf8(input);
    std::size_t count = shownCharacters(style, maxSize, limit);
    LaidOutText laid;
    for (;;) {
        CutText cut = cutText(text, style.runs, style.lineBreakMode, count);
        bool overflows = false;
        laid = layOutWhole(std::move(cut.text), cut.runs, style, maxSize, limit, overflows);
        if (!cut.cut) break;
        laid.whole = false;
        if (overflows) break;
        count *= 2;
    }
    auto shared = std::make_shared<const LaidOutText>(std::move(laid));
    layoutCache().add(std::move(key), limit, shared);
    return shared;
}

} // namespace detail

std::string_view TextLayout::layoutInput(std::string_view text) {
    std::size_t end = std::min(text.size(), maxLayoutBytes);
    std::size_t lines = 1;
    // Every text measured, drawn or asked for a caret is scanned: through a plain pointer.
    const char* bytes = text.data();
    for (std::size_t i = 0; i < end; ++i) {
        // Pango starts a paragraph at "\n", "\r" and "\r\n" (counted twice here: cutting early is harmless).
        if (bytes[i] != '\n' && bytes[i] != '\r') continue;
        if (++lines > maxLayoutLines) {
            end = i;
            break;
        }
    }
    if (end == text.size()) return text;
    // Back to the start of the character the cut falls in (UTF-8 continuation bytes are 10xxxxxx).
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::jthread TextLayout::prepareFonts() {
    return std::jthread([] {
        // The font configuration is the whole process's, and the font files opened here stay open
        // in the drawing library's font caches after this thread ends.
        detail::metricsFor(Font::system(15));
        detail::metricsFor(Font::boldSystem(15));
    });
}

void TextLayout::prepareFont(const Font& font) {
    detail::metricsFor(font);
}

TextLayout::Work TextLayout::work() {
    return detail::workOnThisThread();
}

Size TextLayout::measureText(std::string_view text, const Font& font, Size maxSize, LineBreakMode lineBreak,
                             int numberOfLines) {
    TextStyle style;
    style.font = font;
    style.lineBreakMode = lineBreak;
    style.numberOfLines = numberOfLines;
    return detail::layOut(text, style, maxSize)->size;
}

double TextLayout::lineHeight(const Font& font) {
    return detail::metricsFor(font).lineHeight;
}

double TextLayout::ascender(const Font& font) {
    return detail::metricsFor(font).ascent;
}

double TextLayout::descender(const Font& font) {
    const detail::Metrics& m = detail::metricsFor(font);
    return m.ascent - m.lineHeight;
}

Rect TextLayout::caretRect(std::string_view text, const TextStyle& style, Size maxSize, std::size_t offset) {
    const double lineHeight = detail::metricsFor(style.font).lineHeight;
    const auto laid = detail::layOut(text, style, maxSize);
    const char* laidText = pango_layout_get_text(laid->layout.get());
    const std::size_t length = laidText ? std::strlen(laidText) : 0;
    if (length == 0) {
        // Nothing laid out: the caret stands where the alignment puts the first character.
        double width = detail::bounded(maxSize.width) ? maxSize.width : 0;
        double x = style.alignment == TextAlignment::center  ? width / 2
                   : style.alignment == TextAlignment::right ? width
                                                             : 0;
        return {x, 0, 0, lineHeight};
    }
    offset = detail::afterInsertions(laid->inserted, offset);
    // Pango wants the index of a character's first byte.
    std::size_t index = std::min(offset, length);
    while (index > 0 && index < length && (static_cast<unsigned char>(laidText[index]) & 0xC0) == 0x80)
        --index;
    PangoRectangle strong;
    pango_layout_get_cursor_pos(laid->layout.get(), static_cast<int>(index), &strong, nullptr);
    return {double(strong.x) / PANGO_SCALE, double(strong.y) / PANGO_SCALE, 0,
            double(strong.height) / PANGO_SCALE};
}

std::size_t TextLayout::offsetAtPoint(std::string_view text, const TextStyle& style, Size maxSize,
                                      Point point) {
    const auto laid = detail::layOut(text, style, maxSize);
    const char* laidText = pango_layout_get_text(laid->layout.get());
    const std::size_t length = laidText ? std::strlen(laidText) : 0;
    if (length == 0) return 0;
    // Below the last line is after the text, whatever the x (pango would take the last
    // line's nearest character).
    PangoRectangle logical;
    pango_layout_get_extents(laid->layout.get(), nullptr, &logical);
    if (point.y * PANGO_SCALE >= logical.y + logical.height)
        return detail::beforeInsertions(laid->inserted, length);
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(laid->layout.get(), static_cast<int>(std::lround(point.x * PANGO_SCALE)),
                             static_cast<int>(std::lround(point.y * PANGO_SCALE)), &index, &trailing);
    auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(length)));
    // A point on a character's far half is after it.
    for (; trailing > 0 && at < length; --trailing)
        at = static_cast<std::size_t>(g_utf8_next_char(laidText + at) - laidText);
    return detail::beforeInsertions(laid->inserted, std::min(at, length));
}

int TextLayout::unknownGlyphs(std::string_view text, const Font& font) {
    GObjectRef<PangoLayout> layout = detail::newLayout(font);
    std::string valid = validUtf8(layoutInput(text));
    pango_layout_set_text(layout.get(), valid.c_str(), -1);
    return pango_layout_get_unknown_glyphs_count(layout.get());
}

} // namespace platform

#if defined(__SANITIZE_ADDRESS__)
#define VUVAR_GFX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VUVAR_GFX_ASAN 1
#endif
#endif
#ifdef VUVAR_GFX_ASAN
// What system libraries lose that is not ours to fix, told to LeakSanitizer so that our own leaks
// still stand out in every program that sets text (a program has one such list, so it lives here):
// - fontconfig loses a few hundred bytes once, parsing the system's font configuration the first
//   time text is laid out;
// - OpenSSL keeps each thread's error state in thread-local storage, which for a library opened
//   after start (libcurl and OpenSSL are) is dynamic storage LeakSanitizer does not look into;
// - the web engine's script runtime keeps what its thread needs in that thread's own storage, and
//   the engine's thread is still waiting for the process to end when the check runs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcrypto.so\nleak:libjavascriptcoregtk-4.1.so\n";
}
#endif
