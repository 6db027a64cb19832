#pragma once
// One tab of a tab bar: a title, a picture and the picture shown while selected, a tag, a badge,
// and the title's font and colour for the normal and the selected state. The tab bar showing the
// item redraws it when it changes.
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/TextAttributes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class TabBarItem {
  public:
    static std::shared_ptr<TabBarItem> create(std::string title = {}, std::shared_ptr<Image> image = nullptr,
                                              std::shared_ptr<Image> selectedImage = nullptr, int tag = 0);
    explicit TabBarItem(CreateKey) {}

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    // Falls back to image() when none is set.
    const std::shared_ptr<Image>& selectedImage() const {
        return m_selectedImage ? m_selectedImage : m_image;
    }
    void setSelectedImage(std::shared_ptr<Image> image);
    // Pictures drawn in their own colours; otherwise their shape is filled with the bar's colour
    // for the state (grey, or the tint while selected).
    bool imagesAlwaysOriginal() const { return m_alwaysOriginal; }
    void setImagesAlwaysOriginal(bool original);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // No badge when absent; an empty text shows a plain dot.
    const std::optional<std::string>& badgeValue() const { return m_badge; }
    void setBadgeValue(std::optional<std::string> value);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    const TextAttributes& titleTextAttributes(bool selected) const {
        return selected ? m_selectedText : m_normalText;
    }
    void setTitleTextAttributes(TextAttributes attributes, bool selected);

    // The tab bar showing the item listens here (one listener).
    void setChangeObserver(std::function<void()> observer) { m_observer = std::move(observer); }

  private:
    void changed();

    std::string m_title;
    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_selectedImage;
    bool m_alwaysOriginal = false;
    int m_tag = 0;
    std::optional<std::string> m_badge;
    bool m_enabled = true;
    TextAttributes m_normalText;
    TextAttributes m_selectedText;
    std::function<void()> m_observer;
};

} // namespace platform
