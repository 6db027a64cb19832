#pragma once
// One tile of the home page's function grid: a 45-point picture above the middle and a one-line
// title 12 points under it, both centred across.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

namespace vuvar {

class FrontPageCommandButton : public platform::Button {
  public:
    static std::shared_ptr<FrontPageCommandButton> create(const platform::Rect& frame = {});
    explicit FrontPageCommandButton(platform::CreateKey, const platform::Rect& frame = {});

    const std::shared_ptr<platform::ImageView>& forgeImageView() const { return m_forgeImageView; }
    const std::shared_ptr<platform::Label>& mainTitleLabel() const { return m_mainTitleLabel; }

    void layoutSubviews() override;

  private:
    std::shared_ptr<platform::ImageView> m_forgeImageView;
    std::shared_ptr<platform::Label> m_mainTitleLabel;
};

} // namespace vuvar
