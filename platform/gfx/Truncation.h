#pragma once
// Internal to platform/gfx: what a text that needs more lines than it may have shows, and how much
// of a long text the lines shown can hold at all.
#include "platform/gfx/Geometry.h"
#include "platform/gfx/TextStyle.h"

#include <pango/pango.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// Whether the mode ends a text that does not fit in "…".
bool truncates(LineBreakMode mode);
// The mode as pango's ellipsizing.
PangoEllipsizeMode ellipsizeMode(LineBreakMode mode);

// What goes on the last line shown when the text needs more lines than it may have. For a tail
// truncation that is the line's own paragraph, with "…" when more text follows (pango replaces
// whatever does not fit with its own "…"); the other modes run the rest together into one line.
std::string lastLineText(std::string_view rest, LineBreakMode mode);

// How many characters the lines shown could hold at most: a text cut after that many lays out the
// same shown lines as the whole. No cut (SIZE_MAX) where the lines may be as long or as many as
// the text has.
std::size_t shownCharacters(const TextStyle& style, Size maxSize, int limit);

struct CutText {
    std::string text;
    std::vector<TextRun> runs;
    bool cut = false;
};

// The part of the text that can show with at most `count` characters at each end that matters:
// the beginning, and for truncations that show the text's end also the end (with the runs that
// fall on it moved along).
CutText cutText(const std::string& text, const std::vector<TextRun>& runs, LineBreakMode mode,
                std::size_t count);

} // namespace platform::detail
