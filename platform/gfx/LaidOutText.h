#pragma once
// Internal to platform/gfx: text laid out as it is measured and drawn, kept in the layout cache.
#include "platform/foundation/GObjectHandle.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/TextStyle.h"

#include <pango/pango.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::detail {

struct LaidOutText {
    GObjectRef<PangoLayout> layout;
    Size size;               // of the lines shown
    bool hidesLines = false; // lines beyond the limit exist and must be clipped away
    bool clipsWidth = false; // a single clipped line longer than the width
    int lines = 0;           // laid out, before any truncation
    bool whole = false;      // all of the text shows: nothing cut, hidden, clipped or truncated
    // What went into the text where lines start inside stretches without a place to break (see
    // withLineBreaks): byte offsets of the text given, ascending, and how many bytes.
    std::vector<std::pair<std::size_t, std::size_t>> inserted;
};

// Whether a width or height bounds the text (TextLayout::unbounded).
bool bounded(double extent);

// The text laid out within maxSize as the style says, from the layout cache when it was laid out
// before on this thread.
std::shared_ptr<const LaidOutText> layOut(std::string_view rawText, const TextStyle& style, Size maxSize);

} // namespace platform::detail
