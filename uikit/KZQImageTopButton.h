#pragma once
// A button with its picture (unscaled, centred) in the top 60 percent of its content and its
// centred title in the rest.
#include "platform/ui/Button.h"

namespace vuvar {

class KZQImageTopButton : public platform::Button {
  public:
    static std::shared_ptr<KZQImageTopButton> create(const platform::Rect& frame = {});
    explicit KZQImageTopButton(platform::CreateKey, const platform::Rect& frame = {});

    platform::Rect imageRectForContentRect(const platform::Rect& contentRect) const;
    platform::Rect titleRectForContentRect(const platform::Rect& contentRect) const;
    void layoutSubviews() override;
};

} // namespace vuvar
