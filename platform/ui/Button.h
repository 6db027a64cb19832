#pragma once
// A control with a title and/or a picture per state (normal, highlighted, selected, disabled),
// on an optional background picture. Image and title sit side by side, centred as a group in the
// content rectangle (bounds minus contentEdgeInsets); imageEdgeInsets and titleEdgeInsets then
// move each one: the element keeps its size and is centred in its rectangle inset by them, so
// the usual tricks (swapping image and title, stacking them) work as on the phone.
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>
#include <string>

namespace platform {

enum class ButtonType { custom, system, detailDisclosure, infoLight, infoDark, contactAdd };

class Button : public Control {
  public:
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::custom, const Rect& frame = {});
    static std::shared_ptr<Button> buttonWithType(ButtonType type) { return create(type); }
    explicit Button(CreateKey, ButtonType type = ButtonType::custom, const Rect& frame = {});

    ButtonType buttonType() const { return m_type; }

    void setTitle(const std::string& title, unsigned state = ControlStateNormal);
    // The title set for that state, falling back to the normal one; empty when none.
    std::string titleForState(unsigned state) const;
    void setTitleColor(Color color, unsigned state = ControlStateNormal);
    Color titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<Image> image, unsigned state = ControlStateNormal);
    std::shared_ptr<Image> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = ControlStateNormal);
    std::shared_ptr<Image> backgroundImageForState(unsigned state) const;

    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The label and picture the button shows; set fonts and such on them, titles on the button.
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(EdgeInsets e);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(EdgeInsets e);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(EdgeInsets e);
    bool adjustsImageWhenHighlighted() const { return m_adjustsImage; }
    void setAdjustsImageWhenHighlighted(bool a) { m_adjustsImage = a; }

    Rect contentRectForBounds(const Rect& bounds) const;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    void setEnabled(bool enabled) override;

  protected:
    void stateDidChange() override;

  private:
    void updateContent();
    template <class T> static T lookup(const std::map<unsigned, T>& map, unsigned state, T fallback);

    ButtonType m_type;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, std::shared_ptr<Image>> m_images;
    std::map<unsigned, std::shared_ptr<Image>> m_backgroundImages;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    bool m_adjustsImage = true;
};

} // namespace platform
