#pragma once
// One tile of the community facts: a small picture left of the centre, a main title above the
// middle line and a subtitle below it, both reaching the tile's right edge. With
// shrinksMainTitle the main title's font gets smaller until the text fits its width.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

namespace vuvar {

class FrontPageInfoButton : public platform::Button {
  public:
    static std::shared_ptr<FrontPageInfoButton> create(const platform::Rect& frame = {});
    explicit FrontPageInfoButton(platform::CreateKey, const platform::Rect& frame = {});

    const std::shared_ptr<platform::ImageView>& forgeImageView() const { return m_forgeImageView; }
    const std::shared_ptr<platform::Label>& mainTitleLabel() const { return m_mainTitleLabel; }
    const std::shared_ptr<platform::Label>& subtitleLabel() const { return m_subtitleLabel; }

    void setShrinksMainTitle(bool v) {
        m_shrinksMainTitle = v;
        setNeedsLayout();
    }
    bool shrinksMainTitle() const { return m_shrinksMainTitle; }

    void layoutSubviews() override;

  private:
    std::shared_ptr<platform::ImageView> m_forgeImageView;
    std::shared_ptr<platform::Label> m_mainTitleLabel;
    std::shared_ptr<platform::Label> m_subtitleLabel;
    bool m_shrinksMainTitle = false;
};

} // namespace vuvar
