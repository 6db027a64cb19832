#pragma once
// A read-only text. The text is centred vertically in the bounds, like the phone's labels, and
// measured with the same layout it is drawn with. Labels take no touches by default.
#include "platform/gfx/TextStyle.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace platform {

class Label : public View {
  public:
    static std::shared_ptr<Label> create(const Rect& frame = {});
    static std::shared_ptr<Label> create(const std::string& text, const Font& font = Font::system(17));
    explicit Label(CreateKey, const Rect& frame = {});

    const std::string& text() const { return m_text; }
    // A plain text: any runs of an earlier text go.
    void setText(const std::string& text);
    // A text with parts set apart (colour, size); the label's font and colour set the rest.
    void setText(const std::string& text, std::vector<TextRun> runs);
    const std::vector<TextRun>& textRuns() const { return m_style.runs; }
    Font font() const { return m_style.font; }
    void setFont(const Font& font);
    Color textColor() const { return m_style.color; }
    void setTextColor(Color color) { m_style.color = color; }
    std::optional<Color> highlightedTextColor() const { return m_highlightedColor; }
    void setHighlightedTextColor(std::optional<Color> color) { m_highlightedColor = color; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool h) { m_highlighted = h; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool e) { m_enabled = e; }
    TextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(TextAlignment a) { m_style.alignment = a; }
    // 1 by default; 0 for as many lines as the text needs.
    int numberOfLines() const { return m_style.numberOfLines; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return m_style.lineBreakMode; }
    void setLineBreakMode(LineBreakMode m);
    // Width used to wrap the text when sizing to fit a height-only constraint (0: the bounds).
    double preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(double w) { m_preferredMaxLayoutWidth = w; }
    // The style the label draws with (its colour is the current one).
    TextStyle textStyle() const;

    // The text's size within `size` (a width or height of 0 means unbounded).
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // Where the text is drawn inside the bounds.
    Rect textRectForBounds(const Rect& bounds) const;

  private:
    std::string m_text;
    TextStyle m_style;
    std::optional<Color> m_highlightedColor;
    bool m_highlighted = false;
    bool m_enabled = true;
    double m_preferredMaxLayoutWidth = 0;
};

} // namespace platform
