#pragma once
// Pages under a menu of their titles (a list screen per page): a tap on a title shows that page. A page's
// screen is asked for the first time the page is shown, made a child of the container screen the data source
// names and kept while the paging view lives; pages never shown are never made. The selected title is
// underlined by the delegate's indicator picture.
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class PagingView;

// How wide each title of the menu is.
enum class PagingMenuWidth {
    fitTitle,   // its text's width plus a margin
    equalShare, // the view's width divided by the number of pages
};

class PagingViewDataSource {
  public:
    virtual ~PagingViewDataSource() = default;
    virtual int numberOfPagesInPagingView(PagingView&) = 0;
    virtual std::string pagingView_titleForPageAtIndex(PagingView&, int index) = 0;
    // The page's screen, asked once per page; none leaves the page empty.
    virtual std::shared_ptr<ViewController> pagingView_viewControllerForPageAtIndex(PagingView&,
                                                                                    int index) = 0;
    // The screen the pages become children of.
    virtual std::shared_ptr<ViewController> containerViewControllerForPagingView(PagingView&) = 0;
};

class PagingViewDelegate {
  public:
    virtual ~PagingViewDelegate() = default;
    // Under the selected title; none: no indicator.
    virtual std::shared_ptr<Image> indicatorImageForPagingView(PagingView&) { return nullptr; }
    // Shown while the selection moves; none: the indicator picture.
    virtual std::shared_ptr<Image> movingIndicatorImageForPagingView(PagingView&) { return nullptr; }
    virtual PagingMenuWidth menuWidthForPagingView(PagingView&) { return PagingMenuWidth::fitTitle; }
    virtual void pagingViewDidLoadFirstPage(PagingView&) {}
    virtual void pagingView_willMoveToPage(PagingView&, int /*index*/) {}
    virtual void pagingView_didMoveToPage(PagingView&, int /*index*/) {}
};

class PagingView : public View {
  public:
    static constexpr double kMenuHeight = 40;
    static constexpr double kIndicatorHeight = 2;

    static std::shared_ptr<PagingView> create(const Rect& frame = {});
    PagingView(CreateKey, const Rect& frame);

    // Held weakly (the screen that owns the paging view is usually both).
    void setDataSource(std::weak_ptr<PagingViewDataSource> dataSource) {
        m_dataSource = std::move(dataSource);
    }
    void setDelegate(std::weak_ptr<PagingViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Builds the menu from the data source (titles, widths, indicator); shows no page yet.
    void setUp();
    // Shows the page (made first when it is shown for the first time); an index out of range does
    // nothing.
    void showPage(int index);
    int currentPage() const { return m_current; }
    int numberOfPages() const { return static_cast<int>(m_titles.size()); }
    // The page's screen, when it has been made.
    std::shared_ptr<ViewController> pageViewController(int index) const;
    const std::vector<std::shared_ptr<Button>>& menuButtons() const { return m_menuButtons; }
    const std::shared_ptr<ImageView>& indicatorView() const { return m_indicator; }
    const std::shared_ptr<View>& contentView() const { return m_content; }

    void layoutSubviews() override;

  private:
    void layoutMenu();

    std::weak_ptr<PagingViewDataSource> m_dataSource;
    std::weak_ptr<PagingViewDelegate> m_delegate;
    std::vector<std::string> m_titles;
    std::vector<std::shared_ptr<ViewController>> m_pages;
    std::vector<std::shared_ptr<Button>> m_menuButtons;
    std::shared_ptr<View> m_menu;
    std::shared_ptr<ImageView> m_indicator;
    std::shared_ptr<View> m_content;
    PagingMenuWidth m_menuWidth = PagingMenuWidth::fitTitle;
    int m_current = -1;
    bool m_firstPageReported = false;
};

} // namespace platform
