#pragma once
// What a screen shows on the navigation bar while it is on top: a title (or a view in its place),
// buttons on the left and on the right, and what the back button leading to it says.
#include "platform/ui/BarButtonItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;

class NavigationItem {
  public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) {
        m_title = std::move(title);
        changed();
    }
    const std::shared_ptr<View>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view) {
        m_titleView = std::move(view);
        changed();
    }

    // The left items replace the back button while there are any.
    const Items& leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(Items items, bool /*animated*/ = false) {
        m_left = std::move(items);
        changed();
    }
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const {
        return m_left.empty() ? nullptr : m_left.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false) {
        setLeftBarButtonItems(item ? Items{std::move(item)} : Items{}, animated);
    }
    // The right items stand from the right edge inwards, the first one outermost.
    const Items& rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(Items items, bool /*animated*/ = false) {
        m_right = std::move(items);
        changed();
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const {
        return m_right.empty() ? nullptr : m_right.front();
    }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false) {
        setRightBarButtonItems(item ? Items{std::move(item)} : Items{}, animated);
    }

    // Shown on the back button of the screen pushed above this one (its title only is used).
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        m_back = std::move(item);
        changed();
    }
    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool hides, bool /*animated*/ = false) {
        m_hidesBack = hides;
        changed();
    }

    // The bar showing the item listens here (one listener).
    void setChangeObserver(std::function<void()> observer) { m_observer = std::move(observer); }

  private:
    void changed() {
        // A copy: the listener may replace itself while it runs.
        if (auto observer = m_observer) observer();
    }

    std::string m_title;
    std::shared_ptr<View> m_titleView;
    Items m_left;
    Items m_right;
    std::shared_ptr<BarButtonItem> m_back;
    bool m_hidesBack = false;
    std::function<void()> m_observer;
};

} // namespace platform
