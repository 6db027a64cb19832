#pragma once
// One channel button of the share panel: a 55 x 75 point button on white (a little darker while
// pressed) with the channel's 35-point icon at the top and its name in small grey text below.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

namespace vuvar {

class ShareButton : public platform::Button {
  public:
    static constexpr double kWidth = 55;
    static constexpr double kHeight = 75;

    static std::shared_ptr<ShareButton> create(const platform::Rect& frame = {0, 0, kWidth, kHeight});
    explicit ShareButton(platform::CreateKey, const platform::Rect& frame);

    const std::shared_ptr<platform::ImageView>& iconView() const { return m_iconView; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }

  private:
    std::shared_ptr<platform::ImageView> m_iconView;
    std::shared_ptr<platform::Label> m_contentLabel;
};

} // namespace vuvar
