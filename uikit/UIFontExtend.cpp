#include "uikit/UIFontExtend.h"

#include <pango/pangocairo.h>

namespace vuvar {

namespace {
constexpr const char* kPlatformFamily = "Noto Sans CJK SC";
}

std::optional<platform::Font> UIFontExtend::fontWithName(const std::string& name, double size) {
    if (name != kPlatformFamily || size <= 0) return std::nullopt;
    return platform::Font::system(size);
}

std::optional<platform::Font> UIFontExtend::songTypefaceFontOfSize(double size) {
    return fontWithName("经典宋体简", size);
}

std::optional<platform::Font> UIFontExtend::microsoftYaHeiFontOfSize(double size) {
    return fontWithName("MicrosoftYaHei", size);
}

std::optional<platform::Font> UIFontExtend::boldMicrosoftYaHeiFontOfSize(double size) {
    return fontWithName("MicrosoftYaHei-Bold", size);
}

std::optional<platform::Font> UIFontExtend::customFontNamedDroidSansFallbackWithFontOfSize(double size) {
    return fontWithName("DroidSansFallback", size);
}

void UIFontExtend::showAllFonts(std::ostream& out) {
    // A font map of its own, let go of once listed: the thread's default map would keep the list of
    // every font it caches to the end of the process, where the leak check finds it lost.
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoFontFamily** families = nullptr;
    int familyCount = 0;
    pango_font_map_list_families(map, &families, &familyCount);
    for (int i = 0; i < familyCount; ++i) {
        out << "Family: " << pango_font_family_get_name(families[i]) << " \n";
        PangoFontFace** faces = nullptr;
        int faceCount = 0;
        pango_font_family_list_faces(families[i], &faces, &faceCount);
        for (int j = 0; j < faceCount; ++j) {
            PangoFontDescription* description = pango_font_face_describe(faces[j]);
            char* text = pango_font_description_to_string(description);
            out << "\tFont: " << text << " \n";
            g_free(text);
            pango_font_description_free(description);
        }
        g_free(faces);
    }
    g_free(families);
    g_object_unref(map);
}

} // namespace vuvar
