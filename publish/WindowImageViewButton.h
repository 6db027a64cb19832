#pragma once
// One picture place of a window card: a button filled by its picture, knowing its place (0 the big
// picture, 1 and 2 the small ones) and its post's table section.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <cstdint>
#include <memory>

namespace vuvar {

class WindowImageViewButton : public platform::Button {
  public:
    static std::shared_ptr<WindowImageViewButton> create(const platform::Rect& frame = {});
    WindowImageViewButton(platform::CreateKey key, const platform::Rect& frame);

    const std::shared_ptr<platform::ImageView>& backgroundImageView() const { return m_backgroundImageView; }
    std::int64_t index() const { return m_index; }
    void setIndex(std::int64_t index) { m_index = index; }
    std::int64_t section() const { return m_section; }
    void setSection(std::int64_t section) { m_section = section; }

  private:
    std::shared_ptr<platform::ImageView> m_backgroundImageView;
    std::int64_t m_index = 0;
    std::int64_t m_section = 0;
};

} // namespace vuvar
