#pragma once
// Named fonts. The platform sets every text in its one family (Noto Sans CJK), so a font asked
// for by another name is never available and each of these answers none.
#include "platform/gfx/Font.h"

#include <iostream>
#include <optional>
#include <string>

namespace vuvar {

class UIFontExtend {
  public:
    static std::optional<platform::Font> songTypefaceFontOfSize(double size);       // "经典宋体简"
    static std::optional<platform::Font> microsoftYaHeiFontOfSize(double size);     // "MicrosoftYaHei"
    static std::optional<platform::Font> boldMicrosoftYaHeiFontOfSize(double size); // "MicrosoftYaHei-Bold"
    static std::optional<platform::Font>
    customFontNamedDroidSansFallbackWithFontOfSize(double size); // "DroidSansFallback"
    // The font of that name and size; none unless it is the platform's own family.
    static std::optional<platform::Font> fontWithName(const std::string& name, double size);
    // Every installed family as "Family: %s \n", each followed by its faces as "\tFont: %s \n".
    static void showAllFonts(std::ostream& out = std::cout);
};

} // namespace vuvar
