#include "platform/gfx/PangoText.h"

#include "platform/gfx/LaidOutText.h"

#include <pango/pangocairo.h>

namespace platform::detail {

void showText(cairo_t* cr, std::string_view text, const Rect& rect, const TextStyle& style) {
    const auto laid = layOut(text, style, rect.size());
    if (laid->size.height <= 0) return;
    cairo_save(cr);
    if (laid->hidesLines || laid->clipsWidth) {
        // Lines past the limit and the end of a clipped line must not show; glyphs that only
        // overhang a little (italics, accents) may.
        constexpr double margin = 1e5;
        double left = laid->clipsWidth ? rect.x : rect.x - margin;
        double right = laid->clipsWidth ? rect.maxX() : rect.maxX() + margin;
        double top = rect.y - laid->size.height;
        cairo_rectangle(cr, left, top, right - left, rect.y + laid->size.height - top);
        cairo_clip(cr);
    }
    // Line by line, as pango would, but only the lines that reach into what is drawn: a tall text
    // in a scrolled view shows a few of its lines at a time. A line's ink may stand out of its box
    // (accents), so a line's height either side still counts.
    double clipTop = 0, clipBottom = 0, unusedX1 = 0, unusedX2 = 0;
    cairo_clip_extents(cr, &unusedX1, &clipTop, &unusedX2, &clipBottom);
    PangoLayoutIter* iter = pango_layout_get_iter(laid->layout.get());
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const double top = rect.y + double(logical.y) / PANGO_SCALE;
        const double height = double(logical.height) / PANGO_SCALE;
        if (top - height > clipBottom) break;
        if (top + 2 * height < clipTop) continue;
        cairo_move_to(cr, rect.x + double(logical.x) / PANGO_SCALE,
                      rect.y + double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE);
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    cairo_restore(cr);
}

} // namespace platform::detail
