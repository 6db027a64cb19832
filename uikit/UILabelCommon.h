#pragma once
// Label factories and fitting a label to its text.
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/TextStyle.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class UILabelCommon {
  public:
    // 80 x 30 at the origin, centred, #262626, bold system font 17.
    static std::shared_ptr<platform::Label> navigationTitleLabelWithTitle(const std::string& title);
    // Clear background; no text colour means black.
    static std::shared_ptr<platform::Label> labelWithFrame(const platform::Rect& frame,
                                                           const std::string& text,
                                                           std::optional<platform::Color> textColor,
                                                           const platform::Font& font,
                                                           platform::TextAlignment textAlignment);
    // The same with a zero frame, for constraint layout.
    static std::shared_ptr<platform::Label> labelWithText(const std::string& text,
                                                          std::optional<platform::Color> textColor,
                                                          const platform::Font& font,
                                                          platform::TextAlignment textAlignment);

    // Unlimited lines; the frame's height becomes the text's height in the label's font within
    // the width, capped by maxHeight when that is above 0 (origin and width stay); then the text.
    static void setLongString(platform::Label& label, const std::string& text, double width,
                              double maxHeight);
    // The same without a cap.
    static void setLongString_withFitWidth(platform::Label& label, const std::string& text, double width);
    // Unlimited lines; the frame's size becomes the text's size within the width (origin stays).
    static void setLongString_withVariableWidth(platform::Label& label, const std::string& text,
                                                double width);

    // Clips to bounds; corner radius and border width; the border colour only when one is given.
    static void setRadius(platform::Label& label, double radius, double width,
                          std::optional<platform::Color> color);
};

} // namespace vuvar
