/*
 * Lays out a menu of title buttons over a clipped content area and shows one page's screen at a
 * time in that area. setUp rebuilds the buttons from the data source and reads the width mode and
 * indicator picture from the delegate. showPage swaps the visible page, asking the data source for
 * a page's screen only while its slot is empty, and calls the delegate before and after.
 * layoutSubviews places the menu and the content area, then layoutMenu lines the buttons up from
 * the left and puts the indicator under the selected one.
 */
#include "platform/ui/PagingView.h"

#include "platform/gfx/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kTitleMargin = 30;
constexpr double kTitleFontSize = 15;
const Color kTitleColor = Color::fromRGB255(0x33, 0x33, 0x33);
const Color kSelectedTitleColor = Color::fromRGB255(0x35, 0xAB, 0xE8);

} // namespace

std::shared_ptr<PagingView> PagingView::create(const Rect& frame) {
    return make<PagingView>(frame);
}

PagingView::PagingView(CreateKey key, const Rect& frame) : View(key, frame) {
    m_menu = View::create();
    m_menu->setBackgroundColor(Color::white());
    addSubview(m_menu);
    m_indicator = ImageView::create();
    m_menu->addSubview(m_indicator);
    m_content = View::create();
    m_content->setClipsToBounds(true);
    addSubview(m_content);
}

void PagingView::setUp() {
    auto source = m_dataSource.lock();
    // Without a data source, setUp leaves the menu as it was.
    if (!source) return;
    for (auto& button : m_menuButtons)
        button->removeFromSuperview();
    m_menuButtons.clear();
    m_titles.clear();
    // A negative count is treated as no pages.
    const int count = std::max(0, source->numberOfPagesInPagingView(*this));
    for (int i = 0; i < count; ++i) {
        m_titles.push_back(source->pagingView_titleForPageAtIndex(*this, i));
        auto button = Button::create();
        button->setTitle(m_titles.back());
        button->titleLabel()->setFont(Font::system(kTitleFontSize));
        button->setTitleColor(kTitleColor);
        button->setTitleColor(kSelectedTitleColor, ControlStateSelected);
        button->addTarget(
            [weak = weakFrom<PagingView>(this), i] {
                if (auto self = weak.lock()) self->showPage(i);
            },
            ControlEventTouchUpInside);
        m_menu->addSubview(button);
        m_menuButtons.push_back(button);
    }
    // Every slot is emptied, so each page's screen is asked for again the next time that page is
    // shown; m_current keeps its value.
    m_pages.assign(static_cast<std::size_t>(count), nullptr);
    auto delegate = m_delegate.lock();
    // Without a delegate, titles fit their text and there is no indicator picture.
    m_menuWidth = delegate ? delegate->menuWidthForPagingView(*this) : PagingMenuWidth::fitTitle;
    m_indicator->setImage(delegate ? delegate->indicatorImageForPagingView(*this) : nullptr);
    // The buttons were added after the indicator, so it is raised above them.
    m_menu->bringSubviewToFront(m_indicator);
    setNeedsLayout();
    layoutIfNeeded();
}

std::shared_ptr<ViewController> PagingView::pageViewController(int index) const {
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return nullptr;
    return m_pages[static_cast<std::size_t>(index)];
}

void PagingView::showPage(int index) {
    // Showing the page already shown does nothing, and the delegate is not called; before setUp
    // there are no pages, so every index is rejected.
    if (index < 0 || index >= numberOfPages() || index == m_current) return;
    auto delegate = m_delegate.lock();
    if (delegate) delegate->pagingView_willMoveToPage(*this, index);
    auto source = m_dataSource.lock();
    auto container = source ? source->containerViewControllerForPagingView(*this) : nullptr;

    // The page that leaves goes out of sight (and out of the container's appearance).
    if (auto old = pageViewController(m_current); old && old->isViewLoaded()) {
        // The leaving page gets disappearance callbacks only if it had fully appeared, and they
        // bracket its removal.
        const bool shown = old->appearance() == ViewController::Appearance::appeared;
        if (shown) old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        if (shown) old->endAppearanceTransition();
    }
    auto& page = m_pages[static_cast<std::size_t>(index)];
    // A null answer leaves the slot empty, so the data source is asked again the next time this
    // page is shown.
    if (!page && source) {
        page = source->pagingView_viewControllerForPageAtIndex(*this, index);
        // The page becomes a child screen only when the data source names a container.
        if (page && container) {
            container->addChildViewController(page);
            page->didMoveToParentViewController(container);
        }
    }
    // The index and the button selection change even when the page has no screen.
    m_current = index;
    for (std::size_t i = 0; i < m_menuButtons.size(); ++i)
        m_menuButtons[i]->setSelected(static_cast<int>(i) == index);
    if (page) {
        auto view = page->view();
        // The page fills the content area and resizes with it.
        view->setFrame(m_content->bounds());
        view->setAutoresizingMask(AutoresizingFlexibleSize);
        // A page shown while its container is on screen appears now; otherwise it appears with it.
        const bool containerShown =
            container && container->appearance() == ViewController::Appearance::appeared;
        if (containerShown) page->beginAppearanceTransition(true, false);
        m_content->addSubview(view);
        if (containerShown) page->endAppearanceTransition();
    }
    // Laying out moves the indicator under the newly selected button before the delegate hears of
    // the move.
    setNeedsLayout();
    layoutIfNeeded();
    if (delegate) {
        // The first-page report happens once in the paging view's life, even across later setUp
        // calls.
        if (!m_firstPageReported) {
            m_firstPageReported = true;
            delegate->pagingViewDidLoadFirstPage(*this);
        }
        delegate->pagingView_didMoveToPage(*this, index);
    }
}

void PagingView::layoutMenu() {
    const double width = bounds().width;
    const std::size_t count = m_menuButtons.size();
    double x = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // With equal shares, 3 buttons in a 300-point view are 100 points each.
        double w = width / static_cast<double>(count);
        if (m_menuWidth == PagingMenuWidth::fitTitle)
            w = TextLayout::measureText(m_titles[i], Font::system(kTitleFontSize),
                                        {TextLayout::unbounded, TextLayout::unbounded})
                    .width +
                kTitleMargin;
        m_menuButtons[i]->setFrame({x, 0, w, kMenuHeight - kIndicatorHeight});
        // The buttons get the top 38 points of the 40-point menu; the indicator fills the 2 points
        // under the selected button.
        if (static_cast<int>(i) == m_current)
            m_indicator->setFrame({x, kMenuHeight - kIndicatorHeight, w, kIndicatorHeight});
        x += w;
    }
    // The indicator is hidden until a page is shown (m_current starts at -1) and whenever there is
    // no picture.
    m_indicator->setHidden(m_current < 0 || !m_indicator->image());
}

void PagingView::layoutSubviews() {
    const Rect b = bounds();
    m_menu->setFrame({0, 0, b.width, kMenuHeight});
    // The content area starts below the menu, and its height never goes negative: a 30-point-high
    // view gives it 0.
    m_content->setFrame({0, kMenuHeight, b.width, std::max(0.0, b.height - kMenuHeight)});
    layoutMenu();
    // Only a page whose view is already loaded is resized, so layout never loads a view.
    if (auto page = pageViewController(m_current); page && page->isViewLoaded())
        page->view()->setFrame(m_content->bounds());
}

} // namespace platform
