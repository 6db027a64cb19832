#pragma once
// Internal to platform/gfx: the font state text is laid out with. Each thread that lays out text
// has its own pango context and font metrics (pango objects are not thread-safe); what a thread
// hands pango is counted for TextLayout::work.
#include "platform/foundation/GObjectHandle.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextLayout.h"
#include "platform/gfx/TextStyle.h"

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

struct Metrics {
    double ascent = 0;
    double lineHeight = 0;
};

// This thread's pango context: unhinted metrics and unrounded glyph positions, so a layout is the
// same in points whatever scale it is drawn at, and the same on every machine with the same fonts.
PangoContext* pangoContext();
// The font as pango describes it: the app's family, the weight and the size in points.
FontDescription describe(const Font& font);
// The attributes every layout starts with. A line broken inside a word ends without a hyphen
// (pango adds one by default): text is drawn with the signs it holds and no other, as the phone
// draws it.
PangoAttrList* newAttributes();
// A layout on this thread's context, in the font, with those attributes.
GObjectRef<PangoLayout> newLayout(const Font& font);
// The font's metrics, measured once per thread.
const Metrics& metricsFor(const Font& font);

// The work done laying out text on this thread (for tests and benchmarks).
TextLayout::Work& workOnThisThread();
// Hands pango the text of the layout, counting the work.
void setText(PangoLayout* layout, const std::string& text);

// The style's runs as pango attributes (a run past the text's end is cut by pango); applyRuns sets
// them on a layout beside the attributes every layout starts with.
void addRunAttributes(PangoAttrList* list, const std::vector<TextRun>& runs);
void applyRuns(PangoLayout* layout, const std::vector<TextRun>& runs);

} // namespace platform::detail
