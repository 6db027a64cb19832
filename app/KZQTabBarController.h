#pragma once
// The root of the signed-in app: four tabs (首页, 管家, 查询, 我的), each a navigation stack of its
// own whose pushed screens hide the tab bar.
#include "platform/gfx/Color.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "uikit/PictureNames.h"

#include <memory>
#include <string>

namespace vuvar {

class KZQTabBarController : public platform::TabBarController {
  public:
    using platform::TabBarController::TabBarController;
    struct Tab {
        const char* title;
        const char* image;
        const char* selectImage;
        int tag;
    };
    static constexpr Tab kTabs[4] = {
        {"首页", Pictures::kTabFrontpageNormal, Pictures::kTabFrontpagePress, 1001},
        {"管家", Pictures::kTabStewardNormal, Pictures::kTabStewardPress, 1002},
        {"查询", Pictures::kTabFindNormal, Pictures::kTabFindPress, 1003},
        {"我的", Pictures::kTabMindNormal, Pictures::kTabMindPress, 1004},
    };

    static std::shared_ptr<KZQTabBarController> create();

    void viewDidLoad() override;
    // Shows the status bar.
    void viewWillAppear(bool animated) override;

    // Builds the four tabs, the first one selected.
    void setControllers();
    void setAllControllerTabBarItemAttribute();
    void setControllerTabBarItemAttribute(const std::shared_ptr<platform::ViewController>& controller,
                                          const std::string& title, const std::string& image,
                                          const std::string& selectImage, int tag);
    // The selected tab's title in the accent colour, for every tab bar.
    void setMainTabBarTextAttribute();
    // Bold system font 11 in the two colours.
    static void setTabBarItemTextAttribute(platform::TabBarItem& item, platform::Color normalColor,
                                           platform::Color selectedColor);

    // The four roots.
    const std::shared_ptr<platform::ViewController>& frontpageVC() const { return m_frontpageVC; }
    const std::shared_ptr<platform::ViewController>& stewardVC() const { return m_stewardVC; }
    const std::shared_ptr<platform::ViewController>& findVC() const { return m_findVC; }
    const std::shared_ptr<platform::ViewController>& mineVC() const { return m_mineVC; }
    const std::shared_ptr<platform::BarButtonItem>& badgeItem() const { return m_badgeItem; }
    void setBadgeItem(std::shared_ptr<platform::BarButtonItem> item) { m_badgeItem = std::move(item); }

  private:
    std::shared_ptr<platform::ViewController> m_frontpageVC;
    std::shared_ptr<platform::ViewController> m_stewardVC;
    std::shared_ptr<platform::ViewController> m_findVC;
    std::shared_ptr<platform::ViewController> m_mineVC;
    std::shared_ptr<platform::BarButtonItem> m_badgeItem;
};

} // namespace vuvar
