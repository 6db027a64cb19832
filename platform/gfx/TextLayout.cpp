#include "platform/gfx/TextLayout.h"

#include "platform/gfx/PangoText.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr const char* kFamily = "Noto Sans CJK SC";

struct GObjectUnref {
    void operator()(void* p) const { g_object_unref(p); }
};
template <class T> using GPtr = std::unique_ptr<T, GObjectUnref>;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

struct Metrics {
    double ascent = 0;
    double lineHeight = 0;
    int hyphenWidth = 0; // in pango units: the hyphen pango adds where it breaks a word
};

// Pango objects are not thread-safe, so each thread that lays out text gets its own font map and
// context. Metrics are unhinted and glyph positions unrounded: a layout is the same in points
// whatever scale it is drawn at, and the same on every machine with the same fonts.
struct PangoState {
    GPtr<PangoFontMap> fontMap;
    GPtr<PangoContext> context;
    std::map<std::pair<double, bool>, Metrics> metrics;

    PangoState() {
        fontMap.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
        // One point is one unit of user space: sizes are set in points, the canvas scales.
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap.get()), 72.0);
        context.reset(pango_font_map_create_context(fontMap.get()));
        pango_cairo_context_set_resolution(context.get(), 72.0);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context.get(), options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context.get(), FALSE);
        pango_context_set_language(context.get(), pango_language_from_string("zh-cn"));
    }
};

PangoState& pangoState() {
    thread_local PangoState state;
    return state;
}

FontDescription describe(const Font& font) {
    FontDescription d(pango_font_description_new());
    pango_font_description_set_family_static(d.get(), kFamily);
    pango_font_description_set_weight(d.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    double size = std::clamp(font.size, 1.0, 1000.0);
    pango_font_description_set_absolute_size(d.get(), size * PANGO_SCALE);
    return d;
}

// Text from a server or a user may not be valid UTF-8; pango wants it valid.
std::string validUtf8(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    char* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(fixed);
    g_free(fixed);
    return result;
}

GPtr<PangoLayout> newLayout(const Font& font) {
    GPtr<PangoLayout> layout(pango_layout_new(pangoState().context.get()));
    FontDescription d = describe(font);
    pango_layout_set_font_description(layout.get(), d.get());
    return layout;
}

const Metrics& metricsFor(const Font& font) {
    auto& cache = pangoState().metrics;
    auto key = std::make_pair(font.size, font.bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Measured on a real line so that lineHeight is exactly the height each laid-out line gets.
    GPtr<PangoLayout> layout = newLayout(font);
    pango_layout_set_text(layout.get(), "中A", -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    Metrics m{double(pango_layout_get_baseline(layout.get())) / PANGO_SCALE,
              double(logical.height) / PANGO_SCALE, 0};
    // The hyphen: what the first line of a run of letters broken between two of them takes beyond
    // its letters.
    pango_layout_set_text(layout.get(), "a", -1);
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const int letter = std::max(1, logical.width);
    constexpr int kLetters = 20;
    pango_layout_set_width(layout.get(), kLetters * letter);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    const std::string letters(kLetters + 2, 'a');
    pango_layout_set_text(layout.get(), letters.c_str(), -1);
    const PangoLayoutLine* first = pango_layout_get_line_readonly(layout.get(), 0);
    pango_layout_line_get_extents(const_cast<PangoLayoutLine*>(first), nullptr, &logical);
    m.hyphenWidth = std::max(0, logical.width - first->length * letter);
    return cache.emplace(key, m).first->second;
}

bool bounded(double extent) {
    return extent > 0 && extent < TextLayout::unbounded;
}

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

// What goes on the last line shown when the text needs more lines than it may have. For a tail
// truncation that is the line's own paragraph, with "…" when more text follows (pango replaces
// whatever does not fit with its own "…"); the other modes run the rest together into one line.
std::string lastLineText(std::string_view rest, LineBreakMode mode) {
    if (mode == LineBreakMode::truncateTail) {
        std::size_t end = rest.find_first_of("\r\n");
        if (end == std::string_view::npos) return std::string(rest);
        return std::string(rest.substr(0, end)) + "\u2026";
    }
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\r' && i + 1 < rest.size() && rest[i + 1] == '\n') continue;
        out += rest[i] == '\n' || rest[i] == '\r' ? ' ' : rest[i];
    }
    return out;
}

struct LaidOutText {
    GPtr<PangoLayout> layout;
    Size size;               // of the lines shown
    bool hidesLines = false; // lines beyond the limit exist and must be clipped away
    bool clipsWidth = false; // a single clipped line longer than the width
    int lines = 0;           // laid out, before any truncation
    bool whole = false;      // all of the text shows: nothing cut, hidden, clipped or truncated
    // What went into the text where lines start inside stretches without a place to break (see
    // withLineBreaks): byte offsets of the text given, ascending, and how many bytes.
    std::vector<std::pair<std::size_t, std::size_t>> inserted;
};

// The work done laying out text on this thread (for tests and benchmarks).
thread_local TextLayout::Work tWork;

void setText(PangoLayout* layout, const std::string& text) {
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    ++tWork.layouts;
    tWork.characters +=
        static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
}

// The style's runs as pango attributes (a run past the text's end is cut by pango).
void addRunAttributes(PangoAttrList* list, const std::vector<TextRun>& runs) {
    auto add = [list](PangoAttribute* attribute, const TextRun& run) {
        attribute->start_index = static_cast<guint>(std::min<std::size_t>(run.start, G_MAXUINT));
        attribute->end_index = static_cast<guint>(std::min<std::size_t>(run.start + run.length, G_MAXUINT));
        pango_attr_list_insert(list, attribute);
    };
    auto channel = [](double c) {
        return static_cast<guint16>(std::lround(std::clamp(c, 0.0, 1.0) * 65535));
    };
    for (const auto& run : runs) {
        if (run.color)
            add(pango_attr_foreground_new(channel(run.color->r), channel(run.color->g),
                                          channel(run.color->b)),
                run);
        if (run.fontSize)
            add(pango_attr_size_new_absolute(
                    static_cast<int>(std::clamp(*run.fontSize, 1.0, 1000.0) * PANGO_SCALE)),
                run);
    }
}

void applyRuns(PangoLayout* layout, const std::vector<TextRun>& runs) {
    if (runs.empty()) return;
    PangoAttrList* list = pango_attr_list_new();
    addRunAttributes(list, runs);
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
}

// The narrowest a character that takes room on a line can be, as a share of its font size (the
// font's narrowest letters and spaces are about a quarter of it). Characters narrower still
// (marks that combine, spaces of no width) only make the cuts below grow until they hold enough.
constexpr double kNarrowestAdvance = 0.2;

// The most characters a line of that width could ever hold.
double lineCapacity(const TextStyle& style, double width) {
    double smallest = std::clamp(style.font.size, 1.0, 1000.0);
    for (const auto& run : style.runs)
        if (run.fontSize) smallest = std::min(smallest, std::clamp(*run.fontSize, 1.0, 1000.0));
    return std::floor(width / (kNarrowestAdvance * smallest)) + 1;
}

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

// Where a line starts inside a stretch without a place to break: a byte offset, and whether the
// line before ends in a hyphen (pango adds one where it breaks a word between two letters).
struct LineStart {
    std::size_t at = 0;
    bool hyphen = false;
};

// The lines of text[begin, end), a stretch without a place to break that is wider than a line:
// as many whole clusters on each as fit with the hyphen it ends in, as pango's own breaking
// between characters fills them. The stretch is measured once, on one line, whatever its length.
std::vector<LineStart> stretchLines(const std::string& text, std::size_t begin, std::size_t end,
                                    const std::vector<TextRun>& runs, const std::vector<bool>& hyphenAt,
                                    const Font& font, int width) {
    // Shaped as a layout shapes it (same font, runs and context), without laying out a line.
    const char* stretch = text.c_str() + begin;
    const int length = static_cast<int>(end - begin);
    PangoAttrList* attributes = pango_attr_list_new();
    const FontDescription description = describe(font);
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(description.get()));
    addRunAttributes(attributes, runsWithin(runs, begin, end));
    GList* items = pango_itemize(pangoState().context.get(), stretch, 0, length, attributes, nullptr);
    pango_attr_list_unref(attributes);
    ++tWork.layouts;
    tWork.characters += static_cast<std::size_t>(g_utf8_strlen(stretch, length));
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
    g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem*>(item)); });

    const int hyphen = metricsFor(font).hyphenWidth;
    std::vector<LineStart> starts;
    std::size_t lineStart = begin;
    int used = 0;
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        const auto [at, clusterWidth] = clusters[k];
        const std::size_t next = k + 1 < clusters.size() ? clusters[k + 1].at : end;
        // A space that ends a line hangs past its end: pango leaves the width of the one white
        // character before a break out of the line's. A run of spaces longer than that is broken
        // into lines like letters.
        const bool space = at < text.size() && g_unichar_isspace(g_utf8_get_char(text.c_str() + at));
        // Pango ends a line before the first cluster that, with the hyphen a break after it would
        // need, no longer fits.
        if (at != lineStart && used + (space ? 0 : clusterWidth) + (hyphenAt[next] ? hyphen : 0) > width) {
            // A line too narrow for even one cluster and its hyphen gets the cluster alone, with
            // no place for a hyphen.
            starts.push_back({at, hyphenAt[at] && used + hyphen <= width});
            lineStart = at;
            used = 0;
        }
        used += clusterWidth;
    }
    return starts;
}

// What goes in where a line starts inside a stretch: a soft hyphen where the line before ends in a
// hyphen (pango shows it only there), else a space of no width. No line may break before a space,
// not even after a space of no width, so before a space it is a non-joiner of no width instead: a
// line may break after spaces and before it, as after the spaces that end a word.
constexpr std::string_view kSoftHyphen = "\u00ad";
constexpr std::string_view kZeroWidthSpace = "\u200b";
constexpr std::string_view kZeroWidthNonJoiner = "\u200c";

// The bytes put into a text, each before the byte offset of the text given.
using Insertions = std::vector<std::pair<std::size_t, std::size_t>>;

// An offset of the text given, in the text with the insertions: past those put in before it or at
// it (so a caret where a line starts stands on that line).
std::size_t afterInsertions(const Insertions& inserted, std::size_t offset) {
    std::size_t moved = offset;
    for (const auto& [at, bytes] : inserted) {
        if (at > offset) break;
        moved += bytes;
    }
    return moved;
}

struct BrokenText {
    std::string text;
    std::vector<TextRun> runs;
    Insertions inserted;
};

// Pango breaks the lines of a stretch without break opportunities (a long run of letters, a link)
// by measuring the rest of the stretch again for each of its lines, so its time grows with the
// square of the stretch: 16 KiB of letters in a label took seconds. A stretch longer than any line
// can hold is given a place to break where each of its lines starts, and pango then lays it out as
// quickly as ordinary words, on the same lines. Text whose every stretch fits on a line stays as it
// is.
// Shorter stretches cost pango little and are left to it: no word of ordinary text is this long,
// so ordinary text is drawn exactly as pango lays it out.
constexpr std::size_t kLongStretch = 128;

BrokenText withLineBreaks(std::string text, std::vector<TextRun> runs, const TextStyle& style, int width) {
    BrokenText result{std::move(text), std::move(runs), {}};
    const std::string& t = result.text;
    const double capacity = lineCapacity(style, double(width) / PANGO_SCALE);
    const glong characters = g_utf8_strlen(t.data(), static_cast<gssize>(t.size()));
    if (double(characters) <= capacity || std::size_t(characters) <= kLongStretch) return result;
    std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(characters) + 1);
    pango_get_log_attrs(t.data(), static_cast<int>(t.size()), -1, pango_language_from_string("zh-cn"),
                        attrs.data(), static_cast<int>(attrs.size()));
    // Per byte offset: whether pango would add a hyphen when it broke a line there.
    std::vector<bool> hyphenAt(t.size() + 1, false);
    std::vector<std::size_t> byteOf(static_cast<std::size_t>(characters) + 1, t.size());
    for (std::size_t i = 0, byte = 0; i < byteOf.size(); ++i) {
        byteOf[i] = byte;
        hyphenAt[byte] = attrs[i].break_inserts_hyphen;
        if (byte < t.size()) byte = static_cast<std::size_t>(g_utf8_next_char(t.data() + byte) - t.data());
    }
    std::vector<LineStart> starts;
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
            for (const LineStart& start :
                 stretchLines(t, byteOf[stretchStart], byteOf[i], result.runs, hyphenAt, style.font, width)) {
                const std::size_t at = characterAt(start.at);
                longest = std::max(longest, at - lineStart);
                starts.push_back(start);
                lineStart = at;
            }
            longest = std::max(longest, i - lineStart);
        }
        tWork.longestUnbroken = std::max(tWork.longestUnbroken, longest);
        stretchStart = i;
    }
    if (starts.empty()) return result;
    std::string broken;
    broken.reserve(t.size() + starts.size() * kZeroWidthSpace.size());
    std::size_t from = 0;
    for (const LineStart& start : starts) {
        broken.append(t, from, start.at - from);
        const bool beforeSpace =
            g_unichar_break_type(g_utf8_get_char(t.c_str() + start.at)) == G_UNICODE_BREAK_SPACE;
        const std::string_view mark = start.hyphen  ? kSoftHyphen
                                      : beforeSpace ? kZeroWidthNonJoiner
                                                    : kZeroWidthSpace;
        broken += mark;
        result.inserted.emplace_back(start.at, mark.size());
        from = start.at;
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

// How many characters the lines shown could hold at most: a text cut after that many lays out the
// same shown lines as the whole. No cut (SIZE_MAX) where the lines may be as long or as many as
// the text has.
std::size_t shownCharacters(const TextStyle& style, Size maxSize, int limit) {
    if (!bounded(maxSize.width) || limit == INT_MAX) return SIZE_MAX;
    const double total = lineCapacity(style, maxSize.width) * limit + 1;
    return total >= double(TextLayout::maxLayoutBytes) ? SIZE_MAX : static_cast<std::size_t>(total);
}

// The byte offset after the first `count` characters of valid UTF-8 text (its size when shorter).
std::size_t afterCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n)
        at = static_cast<std::size_t>(g_utf8_next_char(text.data() + at) - text.data());
    return std::min(at, text.size());
}

// The byte offset before the last `count` characters of valid UTF-8 text (0 when shorter).
std::size_t beforeLastCharacters(std::string_view text, std::size_t count) {
    const char* at = text.data() + text.size();
    for (std::size_t n = 0; n < count && at > text.data(); ++n)
        at = g_utf8_prev_char(at);
    return static_cast<std::size_t>(at - text.data());
}

struct CutText {
    std::string text;
    std::vector<TextRun> runs;
    bool cut = false;
};

// The part of the text that can show with at most `count` characters at each end that matters:
// the beginning, and for truncations that show the text's end also the end (with the runs that
// fall on it moved along).
CutText cutText(const std::string& text, const std::vector<TextRun>& runs, LineBreakMode mode,
                std::size_t count) {
    if (count == SIZE_MAX || count >= text.size()) return {text, runs, false};
    const std::size_t head = afterCharacters(text, count);
    if (head >= text.size()) return {text, runs, false};
    if (mode != LineBreakMode::truncateHead && mode != LineBreakMode::truncateMiddle)
        return {text.substr(0, head), runs, true};
    const std::size_t tail = beforeLastCharacters(text, count);
    if (tail <= head) return {text, runs, false};
    CutText result{text.substr(0, head) + text.substr(tail), {}, true};
    for (const auto& run : runs) {
        const std::size_t end = run.length > SIZE_MAX - run.start ? SIZE_MAX : run.start + run.length;
        if (run.start < head) {
            TextRun part = run;
            part.length = std::min(end, head) - run.start;
            result.runs.push_back(part);
        }
        if (end > tail) {
            TextRun part = run;
            part.start = std::max(run.start, tail) - tail + head;
            part.length = std::min(end, text.size()) - std::max(run.start, tail);
            result.runs.push_back(part);
        }
    }
    return result;
}

// Laid-out texts kept between frames: a screen draws the same texts in the same places frame after
// frame, and laying a long one out again each time would hold the main thread.
struct LayoutKey {
    std::size_t hash = 0;
    std::string text;
    Font font;
    TextAlignment alignment = TextAlignment::left;
    LineBreakMode mode = LineBreakMode::truncateTail;
    std::vector<TextRun> runs;
    int width = -1; // in pango units; -1 unbounded

    bool sameAs(const LayoutKey& other) const {
        auto sameRun = [](const TextRun& a, const TextRun& b) {
            return a.start == b.start && a.length == b.length && a.color == b.color &&
                   a.fontSize == b.fontSize;
        };
        return hash == other.hash && width == other.width && font == other.font &&
               alignment == other.alignment && mode == other.mode && text == other.text &&
               std::equal(runs.begin(), runs.end(), other.runs.begin(), other.runs.end(), sameRun);
    }
};

struct CachedLayout {
    LayoutKey key;
    int limit = 0;
    std::shared_ptr<const LaidOutText> laid;
};

class LayoutCache {
  public:
    // Enough for the texts of a screen full of table rows, with room to scroll.
    static constexpr std::size_t capacity = 256;

    std::shared_ptr<const LaidOutText> find(const LayoutKey& key, int limit) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            // A text shown whole under one limit is the same under any limit it does not reach.
            const bool fits = it->limit == limit || (it->laid->whole && limit >= it->laid->lines);
            if (!fits || !it->key.sameAs(key)) continue;
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().laid;
        }
        return nullptr;
    }

    void add(LayoutKey key, int limit, std::shared_ptr<const LaidOutText> laid) {
        m_entries.push_front({std::move(key), limit, std::move(laid)});
        if (m_entries.size() > capacity) m_entries.pop_back();
    }

  private:
    std::list<CachedLayout> m_entries; // the most recently used first
};

LayoutCache& layoutCache() {
    thread_local LayoutCache cache;
    return cache;
}

std::shared_ptr<const LaidOutText> layOut(std::string_view rawText, const TextStyle& style, Size maxSize) {
    const std::string_view input = TextLayout::layoutInput(rawText);
    int limit = style.numberOfLines > 0 ? style.numberOfLines : INT_MAX;
    if (bounded(maxSize.height)) {
        double fit = std::floor(maxSize.height / metricsFor(style.font).lineHeight + 1e-9);
        limit = std::min(limit, std::max(1, static_cast<int>(std::min(fit, double(INT_MAX)))));
    }
    LayoutKey key;
    key.hash = std::hash<std::string_view>{}(input);
    key.text = std::string(input);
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

} // namespace

std::string_view TextLayout::layoutInput(std::string_view text) {
    std::size_t end = std::min(text.size(), maxLayoutBytes);
    std::size_t lines = 1;
    for (std::size_t i = 0; i < end; ++i) {
        // Pango starts a paragraph at "\n", "\r" and "\r\n" (counted twice here: cutting early is harmless).
        if (text[i] != '\n' && text[i] != '\r') continue;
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
        metricsFor(Font::system(15));
        metricsFor(Font::boldSystem(15));
    });
}

TextLayout::Work TextLayout::work() {
    return tWork;
}

Size TextLayout::measureText(std::string_view text, const Font& font, Size maxSize, LineBreakMode lineBreak,
                             int numberOfLines) {
    TextStyle style;
    style.font = font;
    style.lineBreakMode = lineBreak;
    style.numberOfLines = numberOfLines;
    return layOut(text, style, maxSize)->size;
}

double TextLayout::lineHeight(const Font& font) {
    return metricsFor(font).lineHeight;
}

double TextLayout::ascender(const Font& font) {
    return metricsFor(font).ascent;
}

double TextLayout::descender(const Font& font) {
    const Metrics& m = metricsFor(font);
    return m.ascent - m.lineHeight;
}

Rect TextLayout::caretRect(std::string_view text, const TextStyle& style, Size maxSize, std::size_t offset) {
    const double lineHeight = metricsFor(style.font).lineHeight;
    const auto laid = layOut(text, style, maxSize);
    const char* laidText = pango_layout_get_text(laid->layout.get());
    const std::size_t length = laidText ? std::strlen(laidText) : 0;
    if (length == 0) {
        // Nothing laid out: the caret stands where the alignment puts the first character.
        double width = bounded(maxSize.width) ? maxSize.width : 0;
        double x = style.alignment == TextAlignment::center  ? width / 2
                   : style.alignment == TextAlignment::right ? width
                                                             : 0;
        return {x, 0, 0, lineHeight};
    }
    offset = afterInsertions(laid->inserted, offset);
    // Pango wants the index of a character's first byte.
    std::size_t index = std::min(offset, length);
    while (index > 0 && index < length && (static_cast<unsigned char>(laidText[index]) & 0xC0) == 0x80)
        --index;
    PangoRectangle strong;
    pango_layout_get_cursor_pos(laid->layout.get(), static_cast<int>(index), &strong, nullptr);
    return {double(strong.x) / PANGO_SCALE, double(strong.y) / PANGO_SCALE, 0,
            double(strong.height) / PANGO_SCALE};
}

int TextLayout::unknownGlyphs(std::string_view text, const Font& font) {
    GPtr<PangoLayout> layout = newLayout(font);
    std::string valid = validUtf8(layoutInput(text));
    pango_layout_set_text(layout.get(), valid.c_str(), -1);
    return pango_layout_get_unknown_glyphs_count(layout.get());
}

namespace detail {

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

} // namespace detail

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
//   after start (libcurl and OpenSSL are) is dynamic storage LeakSanitizer does not look into.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcrypto.so\n";
}
#endif
