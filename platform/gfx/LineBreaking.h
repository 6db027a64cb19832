#pragma once
// Internal to platform/gfx: places to break put into long stretches of text without one.
// Pango breaks the lines of a stretch without break opportunities (a long run of letters, a link)
// by measuring the rest of the stretch again for each of its lines, so its time grows with the
// square of the stretch: 16 KiB of letters in a label took seconds. A stretch longer than any line
// can hold is given a place to break where each of its lines starts, and pango then lays it out as
// quickly as ordinary words, on the same lines. Text whose every stretch fits on a line stays as it
// is.
#include "platform/gfx/TextStyle.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform::detail {

// The most characters a line of that width could ever hold.
double lineCapacity(const TextStyle& style, double width);

// The bytes put into a text, each before the byte offset of the text given.
using Insertions = std::vector<std::pair<std::size_t, std::size_t>>;

// An offset of the text given, in the text with the insertions: past those put in before it or at
// it (so a caret where a line starts stands on that line).
std::size_t afterInsertions(const Insertions& inserted, std::size_t offset);
// The other way: an offset of the text with the insertions in the text given (one inside what was
// put in is where it was put).
std::size_t beforeInsertions(const Insertions& inserted, std::size_t offset);

struct BrokenText {
    std::string text;
    std::vector<TextRun> runs;
    Insertions inserted;
};

// The text with a place to break where each line of a stretch longer than a line starts, at the
// width in pango units, and the runs moved along; text without such a stretch comes back as it is.
BrokenText withLineBreaks(std::string text, std::vector<TextRun> runs, const TextStyle& style, int width);

} // namespace platform::detail
