/*
 * Builds bar items through factory functions and holds their properties, calling the one
 * registered bar listener after each change so the bar can update. A system item becomes a titled
 * item: done style for done, plain for the rest, and a space kind for the two spacers. trigger
 * runs the action only while the item is enabled, and keeps both the item and its action alive
 * while it runs.
 */
#include "platform/ui/BarButtonItem.h"

namespace platform {

namespace {

// The space items get an empty title, since they show nothing.
const char* systemTitle(BarButtonItem::SystemItem item) {
    switch (item) {
    case BarButtonItem::SystemItem::done:
        return "完成";
    case BarButtonItem::SystemItem::cancel:
        return "取消";
    case BarButtonItem::SystemItem::edit:
        return "编辑";
    case BarButtonItem::SystemItem::save:
        return "保存";
    case BarButtonItem::SystemItem::add:
        return "添加";
    case BarButtonItem::SystemItem::refresh:
        return "刷新";
    case BarButtonItem::SystemItem::action:
        return "分享";
    case BarButtonItem::SystemItem::close:
        return "关闭";
    case BarButtonItem::SystemItem::trash:
        return "删除";
    case BarButtonItem::SystemItem::flexibleSpace:
    case BarButtonItem::SystemItem::fixedSpace:
        return "";
    }
    return "";
}

} // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::create(std::string title, Style style, Action action) {
    auto item = platform::make<BarButtonItem>();
    item->m_title = std::move(title);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithImage(std::shared_ptr<Image> image, Style style,
                                                              Action action) {
    auto item = platform::make<BarButtonItem>();
    item->m_image = std::move(image);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithCustomView(std::shared_ptr<View> view) {
    auto item = platform::make<BarButtonItem>();
    item->m_customView = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithSystemItem(SystemItem system, Action action) {
    // The action is stored for every system item, the spaces included.
    auto item = create(systemTitle(system), system == SystemItem::done ? Style::done : Style::plain,
                       std::move(action));
    // The space kind is set after create, so spaces still carry the plain style and an empty
    // title.
    if (system == SystemItem::flexibleSpace) item->m_space = Space::flexible;
    if (system == SystemItem::fixedSpace) item->m_space = Space::fixed;
    return item;
}

void BarButtonItem::setWidth(double width) {
    // Each setter here notifies the bar; setStyle, setTag and setAction in the declaration do not.
    m_width = width;
    changed();
}

void BarButtonItem::setTitle(std::string title) {
    m_title = std::move(title);
    changed();
}

void BarButtonItem::setImage(std::shared_ptr<Image> image) {
    m_image = std::move(image);
    changed();
}

void BarButtonItem::setImageAlwaysOriginal(bool original) {
    m_imageAlwaysOriginal = original;
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    m_customView = std::move(view);
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    m_enabled = enabled;
    changed();
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
    m_tint = color;
    changed();
}

void BarButtonItem::setTitleTextAttributes(TextAttributes attributes) {
    m_attributes = attributes;
    changed();
}

void BarButtonItem::trigger() {
    // A disabled item or one without an action ignores the tap.
    if (!m_enabled || !m_action) return;
    // The action may drop the last reference to the item (a screen replacing its buttons).
    auto keep = shared_from_this();
    // A copy, so an action that calls setAction on its own item cannot destroy the function while
    // it is running.
    auto action = m_action;
    action(*this);
}

void BarButtonItem::changed() {
    // A copy: the listener may replace itself while it runs.
    if (auto observer = m_observer) observer();
}

} // namespace platform
