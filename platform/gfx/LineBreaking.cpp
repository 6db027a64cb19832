#include "platform/gfx/LineBreaking.h"

#include "platform/gfx/PangoFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace platform::detail {

namespace {

// The narrowest a character that takes room on a line can be, as a share of its font size (the
// font's narrowest letters and spaces are about a quarter of it). Characters narrower still
// (marks that combine, spaces of no width) only make the cuts below grow until they hold enough.
constexpr double kNarrowestAdvance = 0.2;

// The runs that fall on text[begin, end), moved to start there.
std::vector<TextRun> runsWithin(const std::vector<TextRun>& runs, std::size_t begin, std::size_t end) {
    std::vector<TextRun> within;
    for (const auto& run : runs) {
        const std::size_t runEnd = run.length > SIZE_MAX - run.start ? SIZE_MAX : run.start + run.length;
        if (runEnd <= begin || run.start >= end) continue;
        TextRun part = run;
        part.start = std::max(run.start, begin) - begin;
        part.length = std::min(runEnd, end) - std::max(run.start, begin);
        within.push_back(part);
    }
    return within;
}

// The byte offsets where lines start inside text[begin, end), a stretch without a place to break
// that is wider than a line: as many whole clusters on each as fit, as pango's own breaking between
// characters fills them (it adds no hyphen, see newAttributes). The stretch is measured once, on
// one line, whatever its length.
std::vector<std::size_t> stretchLines(const std::string& text, std::size_t begin, std::size_t end,
                                      const std::vector<TextRun>& runs, const Font& font, int width) {
    // Shaped as a layout shapes it (same font, runs and context), without laying out a line.
    const char* stretch = text.c_str() + begin;
    const int length = static_cast<int>(end - begin);
    PangoAttrList* attributes = pango_attr_list_new();
    const FontDescription description = describe(font);
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(description.get()));
    addRunAttributes(attributes, runsWithin(runs, begin, end));
    GList* items = pango_itemize(pangoContext(), stretch, 0, length, attributes, nullptr);
    pango_attr_list_unref(attributes);
    TextLayout::Work& work = workOnThisThread();
    ++work.layouts;
    work.characters += static_cast<std::size_t>(g_utf8_strlen(stretch, length));
    struct Cluster {
        std::size_t at;
        int width;
    };
    std::vector<Cluster> clusters;
    clusters.reserve(end - begin);
    PangoGlyphString* glyphs = pango_glyph_string_new();
    for (GList* l = items; l; l = l->next) {
        auto* item = static_cast<PangoItem*>(l->data);
        pango_shape_with_flags(stretch + item->offset, item->length, stretch, length, &item->analysis, glyphs,
                               PANGO_SHAPE_NONE);
        // Glyphs run right to left in a right-to-left item; clusters are wanted in text order.
        const bool rtl = item->analysis.level % 2 != 0;
        for (int g = 0; g < glyphs->num_glyphs; ++g) {
            const int i = rtl ? glyphs->num_glyphs - 1 - g : g;
            const auto at = begin + static_cast<std::size_t>(item->offset + glyphs->log_clusters[i]);
            if (clusters.empty() || clusters.back().at != at) clusters.push_back({at, 0});
            clusters.back().width += glyphs->glyphs[i].geometry.width;
        }
    }
    pango_glyph_string_free(glyphs);
    // A line's own glyph string: pango reallocates a glyph string to the room it has at each shaping.
    PangoGlyphString* lineGlyphs = pango_glyph_string_new();
    // A space that ends a line hangs past its end: pango leaves the width of the one white character
    // before a break out of the line's. A run of spaces longer than that is broken into lines like
    // letters.
    auto space = [&](std::size_t k) {
        return g_unichar_isspace(g_utf8_get_char(text.c_str() + clusters[k].at));
    };
    // The width of clusters [from, to) on a line of their own: pango shapes a line's part of each item
    // again, and what its last letter kerned with the next one's is gone.
    auto lineWidth = [&](std::size_t from, std::size_t to) {
        const std::size_t first = clusters[from].at - begin;
        const std::size_t last = to < clusters.size() ? clusters[to].at - begin : end - begin;
        int sum = 0;
        for (GList* l = items; l; l = l->next) {
            auto* item = static_cast<PangoItem*>(l->data);
            const auto itemStart = static_cast<std::size_t>(item->offset);
            const std::size_t a = std::max(first, itemStart);
            const std::size_t b = std::min(last, itemStart + static_cast<std::size_t>(item->length));
            if (a >= b) continue;
            pango_shape_with_flags(stretch + a, static_cast<int>(b - a), stretch, length, &item->analysis,
                                   lineGlyphs, PANGO_SHAPE_NONE);
            sum += pango_glyph_string_get_width(lineGlyphs);
        }
        return sum - (space(to - 1) ? clusters[to - 1].width : 0);
    };

    std::vector<std::size_t> starts;
    for (std::size_t lineStart = 0; lineStart < clusters.size();) {
        // As many clusters as fit as the stretch measured them (a line too narrow for even one gets
        // the cluster alone), then as many as fit as the line is shaped on its own, which is how
        // pango decides where a line that ends near its edge ends.
        std::size_t next = lineStart + 1;
        for (int used = clusters[lineStart].width;
             next < clusters.size() && used + (space(next) ? 0 : clusters[next].width) <= width; ++next)
            used += clusters[next].width;
        while (next > lineStart + 1 && lineWidth(lineStart, next) > width)
            --next;
        while (next < clusters.size() && lineWidth(lineStart, next + 1) <= width)
            ++next;
        if (next == clusters.size()) break;
        starts.push_back(clusters[next].at);
        lineStart = next;
    }
    pango_glyph_string_free(lineGlyphs);
    g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem*>(item)); });
    return starts;
}

// What goes in where a line starts inside a stretch: a space of no width. No line may break before a
// space, not even after a space of no width, so before a space it is a non-joiner of no width
// instead: a line may break after spaces and before it, as after the spaces that end a word.
constexpr std::string_view kZeroWidthSpace = "\u200b";
constexpr std::string_view kZeroWidthNonJoiner = "\u200c";

// Stretches up to this long cost pango little and are left to it: no word of ordinary text is this
// long, so ordinary text is drawn exactly as pango lays it out.
constexpr std::size_t kLongStretch = 128;

} // namespace

double lineCapacity(const TextStyle& style, double width) {
    double smallest = std::clamp(style.font.size, 1.0, 1000.0);
    for (const auto& run : style.runs)
        if (run.fontSize) smallest = std::min(smallest, std::clamp(*run.fontSize, 1.0, 1000.0));
    return std::floor(width / (kNarrowestAdvance * smallest)) + 1;
}

std::size_t afterInsertions(const Insertions& inserted, std::size_t offset) {
    std::size_t moved = offset;
    for (const auto& [at, bytes] : inserted) {
        if (at > offset) break;
        moved += bytes;
    }
    return moved;
}

std::size_t beforeInsertions(const Insertions& inserted, std::size_t offset) {
    std::size_t added = 0;
    for (const auto& [at, bytes] : inserted) {
        const std::size_t laidAt = at + added;
        if (offset < laidAt) break;
        if (offset < laidAt + bytes) return at;
        added += bytes;
    }
    return offset - added;
}

BrokenText withLineBreaks(std::string text, std::vector<TextRun> runs, const TextStyle& style, int width) {
    BrokenText result{std::move(text), std::move(runs), {}};
    const std::string& t = result.text;
    const double capacity = lineCapacity(style, double(width) / PANGO_SCALE);
    const glong characters = g_utf8_strlen(t.data(), static_cast<gssize>(t.size()));
    if (double(characters) <= capacity || std::size_t(characters) <= kLongStretch) return result;
    std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(characters) + 1);
    pango_get_log_attrs(t.data(), static_cast<int>(t.size()), -1, pango_language_from_string("zh-cn"),
                        attrs.data(), static_cast<int>(attrs.size()));
    std::vector<std::size_t> byteOf(static_cast<std::size_t>(characters) + 1, t.size());
    for (std::size_t i = 0, byte = 0; i < byteOf.size(); ++i) {
        byteOf[i] = byte;
        if (byte < t.size()) byte = static_cast<std::size_t>(g_utf8_next_char(t.data() + byte) - t.data());
    }
    std::vector<std::size_t> starts;
    std::size_t stretchStart = 0;
    for (std::size_t i = 1; i < byteOf.size(); ++i) {
        if (i + 1 < byteOf.size() && !attrs[i].is_line_break) continue;
        std::size_t longest = i - stretchStart;
        if (double(longest) > capacity && longest > kLongStretch) {
            // Counted in characters; a line starts at a character, so its byte offset is in byteOf.
            auto characterAt = [&](std::size_t byte) {
                return static_cast<std::size_t>(std::lower_bound(byteOf.begin(), byteOf.end(), byte) -
                                                byteOf.begin());
            };
            std::size_t lineStart = stretchStart;
            longest = 0;
            for (const std::size_t start :
                 stretchLines(t, byteOf[stretchStart], byteOf[i], result.runs, style.font, width)) {
                const std::size_t at = characterAt(start);
                longest = std::max(longest, at - lineStart);
                starts.push_back(start);
                lineStart = at;
            }
            longest = std::max(longest, i - lineStart);
        }
        TextLayout::Work& work = workOnThisThread();
        work.longestUnbroken = std::max(work.longestUnbroken, longest);
        stretchStart = i;
    }
    if (starts.empty()) return result;
    std::string broken;
    broken.reserve(t.size() + starts.size() * kZeroWidthSpace.size());
    std::size_t from = 0;
    for (const std::size_t start : starts) {
        broken.append(t, from, start - from);
        const bool beforeSpace =
            g_unichar_break_type(g_utf8_get_char(t.c_str() + start)) == G_UNICODE_BREAK_SPACE;
        const std::string_view mark = beforeSpace ? kZeroWidthNonJoiner : kZeroWidthSpace;
        broken += mark;
        result.inserted.emplace_back(start, mark.size());
        from = start;
    }
    broken.append(t, from, std::string::npos);
    // Runs keep their characters; what is put in where a run starts or ends joins it.
    for (auto& run : result.runs) {
        const std::size_t end = run.length > SIZE_MAX - run.start ? SIZE_MAX : run.start + run.length;
        const std::size_t start = afterInsertions(result.inserted, run.start);
        run.length = end == SIZE_MAX ? SIZE_MAX - start : afterInsertions(result.inserted, end) - start;
        run.start = start;
    }
    result.text = std::move(broken);
    return result;
}

} // namespace platform::detail
