#include "platform/gfx/PangoFonts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VUVAR_PANGO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VUVAR_PANGO_LEAK_CHECK 1
#endif
#endif
#ifdef VUVAR_PANGO_LEAK_CHECK
#include <fontconfig/fontconfig.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::detail {

namespace {

constexpr const char* kFamily = "Noto Sans CJK SC";

// fontconfig loses a few hundred bytes of the font configuration it parses once a process. Pango
// has it parsed on a thread of its own, and LeakSanitizer then finds the loss as the process ends:
// matching it against the suppressions starts a symbolizer that reads every symbol of the program,
// most of a second and ten thousand page faults at the end of every process that sets text. Parsed
// here first, before any font map, with the leak check looking away, the loss is not counted and
// every leak of our own still is; Pango's thread then finds the configuration loaded.
void loadFontConfigurationWithoutItsLoss() {
#ifdef VUVAR_PANGO_LEAK_CHECK
    [[maybe_unused]] static const bool loaded = [] {
        __lsan_disable();
        const bool done = FcInit();
        __lsan_enable();
        return done;
    }();
#endif
}

// Pango objects are not thread-safe, so each thread that lays out text gets its own font map and
// context.
struct PangoState {
    GObjectRef<PangoFontMap> fontMap;
    GObjectRef<PangoContext> context;
    std::map<std::pair<double, bool>, Metrics> metrics;

    PangoState() {
        loadFontConfigurationWithoutItsLoss();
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

// The work done laying out text on this thread (for tests and benchmarks).
thread_local TextLayout::Work tWork;

} // namespace

PangoContext* pangoContext() {
    return pangoState().context.get();
}

FontDescription describe(const Font& font) {
    FontDescription d(pango_font_description_new());
    pango_font_description_set_family_static(d.get(), kFamily);
    pango_font_description_set_weight(d.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    double size = std::clamp(font.size, 1.0, 1000.0);
    pango_font_description_set_absolute_size(d.get(), size * PANGO_SCALE);
    return d;
}

PangoAttrList* newAttributes() {
    PangoAttrList* list = pango_attr_list_new();
    pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
    return list;
}

GObjectRef<PangoLayout> newLayout(const Font& font) {
    GObjectRef<PangoLayout> layout(pango_layout_new(pangoContext()));
    FontDescription d = describe(font);
    pango_layout_set_font_description(layout.get(), d.get());
    PangoAttrList* list = newAttributes();
    pango_layout_set_attributes(layout.get(), list);
    pango_attr_list_unref(list);
    return layout;
}

const Metrics& metricsFor(const Font& font) {
    auto& cache = pangoState().metrics;
    auto key = std::make_pair(font.size, font.bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Measured on a real line so that lineHeight is exactly the height each laid-out line gets.
    GObjectRef<PangoLayout> layout = newLayout(font);
    pango_layout_set_text(layout.get(), "中A", -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    Metrics m{double(pango_layout_get_baseline(layout.get())) / PANGO_SCALE,
              double(logical.height) / PANGO_SCALE};
    ++tWork.fontsMatched;
    return cache.emplace(key, m).first->second;
}

TextLayout::Work& workOnThisThread() {
    return tWork;
}

void setText(PangoLayout* layout, const std::string& text) {
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    ++tWork.layouts;
    tWork.characters +=
        static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
}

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
    PangoAttrList* list = newAttributes();
    addRunAttributes(list, runs);
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
}

} // namespace platform::detail
