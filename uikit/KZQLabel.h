#pragma once
// A label in one of the app's text presets (clear background, then colour and font).
#include "platform/gfx/Font.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace vuvar {

class KZQLabel : public platform::Label {
  public:
    static std::shared_ptr<KZQLabel> create(const platform::Rect& frame = {});
    static std::shared_ptr<KZQLabel> createForTitlePrincipal();        // principal colour, title font
    static std::shared_ptr<KZQLabel> createForContentDuplicateBlack(); // dark secondary, content font
    static std::shared_ptr<KZQLabel> createForContentDuplicate();      // secondary, content font
    static std::shared_ptr<KZQLabel> createForTips();                  // tips colour, tips font
    static std::shared_ptr<KZQLabel> createForProtrude();              // tips colour, title font
    explicit KZQLabel(platform::CreateKey, const platform::Rect& frame = {});

    // The height of a label of that width with the text in the font, unlimited lines, after
    // size-to-fit.
    static double getLabelHeight(double width, const platform::Font& font, const std::string& text);
};

} // namespace vuvar
