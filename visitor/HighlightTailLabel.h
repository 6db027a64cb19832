#pragma once
// A one-line label whose text from a given character on is drawn in a colour of its own, as the
// pass card writes "到访时间:" in grey and the date after it in red.
#include "platform/ui/Label.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vuvar {

class HighlightTailLabel : public platform::Label {
  public:
    static std::shared_ptr<HighlightTailLabel> create();
    explicit HighlightTailLabel(platform::CreateKey key) : platform::Label(key) {}

    // The text; the characters from `from` (counted from 0) to its end in the colour.
    void setText(const std::string& text, std::size_t from, platform::Color tailColor);
    // The whole text in the label's colour.
    void setPlainText(const std::string& text);
    // Where the coloured part begins in the text's bytes; none without one.
    std::optional<std::size_t> tailByteOffset() const { return m_tailByte; }
    std::optional<platform::Color> tailColor() const { return m_tailColor; }

    void draw(platform::Canvas& canvas, const platform::Rect& rect) override;

  private:
    std::optional<std::size_t> m_tailByte;
    std::optional<platform::Color> m_tailColor;
};

} // namespace vuvar
