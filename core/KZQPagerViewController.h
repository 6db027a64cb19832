#pragma once
// A plain-bar screen whose content is a paging view under the bar: the pages' titles in a menu of
// equal shares with the accent-coloured indicator, page 0 shown first, each page's screen made the
// first time the page shows (pageAtIndex) and kept as a child of this screen.
#include "core/KZQPlainViewController.h"
#include "platform/ui/PagingView.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class KZQPagerViewController : public KZQPlainViewController,
                               public platform::PagingViewDataSource,
                               public platform::PagingViewDelegate {
  public:
    explicit KZQPagerViewController(platform::CreateKey);

    // Sets the title, builds the pager with the menu items and shows page 0.
    void loadPager(const std::string& title, std::vector<std::string> menuItems);
    // The screen of page `index` (none for an index out of range).
    virtual std::shared_ptr<platform::ViewController> pageAtIndex(int index) = 0;

    const std::shared_ptr<platform::PagingView>& pager() const { return m_pager; }
    const std::vector<std::string>& menuItems() const { return m_menuItems; }

    int numberOfPagesInPagingView(platform::PagingView&) override;
    std::string pagingView_titleForPageAtIndex(platform::PagingView&, int index) override;
    std::shared_ptr<platform::ViewController> pagingView_viewControllerForPageAtIndex(platform::PagingView&,
                                                                                      int index) override;
    std::shared_ptr<platform::ViewController>
    containerViewControllerForPagingView(platform::PagingView&) override;
    std::shared_ptr<platform::Image> indicatorImageForPagingView(platform::PagingView&) override;
    platform::PagingMenuWidth menuWidthForPagingView(platform::PagingView&) override;

  private:
    std::shared_ptr<platform::PagingView> m_pager;
    std::vector<std::string> m_menuItems;
};

} // namespace vuvar
