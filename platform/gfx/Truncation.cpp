/*
 * Handles text that needs more lines than it may have. It maps the line break modes to pango's
 * ellipsizing and builds the text of the last shown line. It also cuts a long text before layout:
 * shownCharacters turns line capacity and the line limit into a character count, and cutText keeps
 * that many characters from the start (and from the end for head and middle truncation), with the
 * runs moved onto the shorter text.
 */
#include "platform/gfx/Truncation.h"

#include "platform/gfx/LaidOutText.h"
#include "platform/gfx/LineBreaking.h"
#include "platform/gfx/TextLayout.h"

#include <glib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace platform::detail {

namespace {

// The byte offset after the first `count` characters of valid UTF-8 text (its size when shorter).
std::size_t afterCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n)
        at = static_cast<std::size_t>(g_utf8_next_char(text.data() + at) - text.data());
    // Clamped in case a character at the very end is cut short.
    return std::min(at, text.size());
}

// The byte offset before the last `count` characters of valid UTF-8 text (0 when shorter).
std::size_t beforeLastCharacters(std::string_view text, std::size_t count) {
    const char* at = text.data() + text.size();
    for (std::size_t n = 0; n < count && at > text.data(); ++n)
        at = g_utf8_prev_char(at);
    return static_cast<std::size_t>(at - text.data());
}

} // namespace

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::truncateHead || mode == LineBreakMode::truncateTail ||
           mode == LineBreakMode::truncateMiddle;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::truncateHead:
        return PANGO_ELLIPSIZE_START;
    case LineBreakMode::truncateMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::truncateTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

std::string lastLineText(std::string_view rest, LineBreakMode mode) {
    if (mode == LineBreakMode::truncateTail) {
        // A tail truncation keeps only the first paragraph, and "…" marks that another line
        // follows.
        std::size_t end = rest.find_first_of("\r\n");
        if (end == std::string_view::npos) return std::string(rest);
        return std::string(rest.substr(0, end)) + "\u2026";
    }
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A "\r\n" pair becomes one space: "a\r\nb" gives "a b".
        if (rest[i] == '\r' && i + 1 < rest.size() && rest[i + 1] == '\n') continue;
        out += rest[i] == '\n' || rest[i] == '\r' ? ' ' : rest[i];
    }
    return out;
}

std::size_t shownCharacters(const TextStyle& style, Size maxSize, int limit) {
    if (!bounded(maxSize.width) || limit == INT_MAX) return SIZE_MAX;
    // One character past what the lines hold, computed in double so a large product cannot
    // overflow; a capacity of 40 with 2 lines gives 81.
    const double total = lineCapacity(style, maxSize.width) * limit + 1;
    return total >= double(TextLayout::maxLayoutBytes) ? SIZE_MAX : static_cast<std::size_t>(total);
}

CutText cutText(const std::string& text, const std::vector<TextRun>& runs, LineBreakMode mode,
                std::size_t count) {
    // Every character takes at least one byte, so a count of at least the byte size already covers
    // the whole text.
    if (count == SIZE_MAX || count >= text.size()) return {text, runs, false};
    const std::size_t head = afterCharacters(text, count);
    if (head >= text.size()) return {text, runs, false};
    if (mode != LineBreakMode::truncateHead && mode != LineBreakMode::truncateMiddle)
        return {text.substr(0, head), runs, true};
    const std::size_t tail = beforeLastCharacters(text, count);
    // The two ends overlap, so the whole text is kept.
    if (tail <= head) return {text, runs, false};
    CutText result{text.substr(0, head) + text.substr(tail), {}, true};
    for (const auto& run : runs) {
        // Saturates instead of wrapping when start plus length overflows.
        const std::size_t end = run.length > SIZE_MAX - run.start ? SIZE_MAX : run.start + run.length;
        if (run.start < head) {
            TextRun part = run;
            part.length = std::min(end, head) - run.start;
            result.runs.push_back(part);
        }
        if (end > tail) {
            TextRun part = run;
            // Parts past the tail move back by the bytes dropped: "abcdefghij" with count 3 keeps
            // "abchij", and a run at 2 of length 7 becomes one at 2 of length 1 and one at 3 of
            // length 2.
            part.start = std::max(run.start, tail) - tail + head;
            part.length = std::min(end, text.size()) - std::max(run.start, tail);
            result.runs.push_back(part);
        }
    }
    return result;
}

} // namespace platform::detail
