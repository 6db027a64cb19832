#pragma once
// A button on a navigation bar or a toolbar: a title, a picture or a view of the caller's own,
// with an action run when it is tapped (only while enabled). The bar showing it makes the button
// view; a change to the item shows on the bar at once. The two space items are no buttons: a
// fixed space keeps its width between its neighbours (a negative one brings them closer), a
// flexible space takes its share of the room a toolbar has left.
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/TextAttributes.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class View;

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
  public:
    enum class Style { plain, bordered, done };
    enum class SystemItem {
        done,
        cancel,
        edit,
        save,
        add,
        refresh,
        action,
        close,
        trash,
        flexibleSpace,
        fixedSpace
    };
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> create(std::string title, Style style = Style::plain,
                                                 Action action = {});
    static std::shared_ptr<BarButtonItem> createWithImage(std::shared_ptr<Image> image,
                                                          Style style = Style::plain, Action action = {});
    static std::shared_ptr<BarButtonItem> createWithCustomView(std::shared_ptr<View> view);
    // The platform's stock items, drawn as their Chinese titles ("完成", "取消", "刷新" ...).
    static std::shared_ptr<BarButtonItem> createWithSystemItem(SystemItem item, Action action = {});

    explicit BarButtonItem(CreateKey) {}

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    // Space items (flexibleSpace, fixedSpace) show nothing and take no taps.
    bool isFlexibleSpace() const { return m_space == Space::flexible; }
    bool isFixedSpace() const { return m_space == Space::fixed; }
    bool isSpace() const { return m_space != Space::none; }
    // The width of a fixed space (may be negative).
    double width() const { return m_width; }
    void setWidth(double width);
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    // Drawn in its own colours instead of the bar's tint.
    bool imageAlwaysOriginal() const { return m_imageAlwaysOriginal; }
    void setImageAlwaysOriginal(bool original);
    const std::shared_ptr<View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> view);
    Style style() const { return m_style; }
    void setStyle(Style style) { m_style = style; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const std::optional<Color>& tintColor() const { return m_tint; }
    void setTintColor(std::optional<Color> color);
    const TextAttributes& titleTextAttributes() const { return m_attributes; }
    void setTitleTextAttributes(TextAttributes attributes);
    void setAction(Action action) { m_action = std::move(action); }
    bool hasAction() const { return static_cast<bool>(m_action); }

    // What a tap does: runs the action when the item is enabled.
    void trigger();

    // The bar that shows the item listens here (one listener; the newest bar wins).
    void setChangeObserver(std::function<void()> observer) { m_observer = std::move(observer); }

  private:
    enum class Space { none, flexible, fixed };
    void changed();

    Space m_space = Space::none;
    double m_width = 0;
    std::string m_title;
    std::shared_ptr<Image> m_image;
    bool m_imageAlwaysOriginal = false;
    std::shared_ptr<View> m_customView;
    Style m_style = Style::plain;
    bool m_enabled = true;
    int m_tag = 0;
    std::optional<Color> m_tint;
    TextAttributes m_attributes;
    Action m_action;
    std::function<void()> m_observer;
};

} // namespace platform
