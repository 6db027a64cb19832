#pragma once
// A row of dots, one per page, the current one highlighted. A tap on the left half goes back a
// page, on the right half forward, and sends valueChanged.
#include "platform/ui/Control.h"

namespace platform {

class PageControl : public Control {
  public:
    static constexpr double kDotSize = 7;
    static constexpr double kDotPitch = 16;

    static std::shared_ptr<PageControl> create(const Rect& frame = {});
    explicit PageControl(CreateKey, const Rect& frame = {});

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int n);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool h) { m_hidesForSinglePage = h; }
    Color pageIndicatorTintColor() const { return m_color; }
    void setPageIndicatorTintColor(Color c) { m_color = c; }
    Color currentPageIndicatorTintColor() const { return m_currentColor; }
    void setCurrentPageIndicatorTintColor(Color c) { m_currentColor = c; }
    // Where the dot of a page is drawn, in the control's bounds.
    Rect dotRect(int page) const;
    Size sizeForNumberOfPages(int n) const;

    Size sizeThatFits(Size size) const override;
    std::shared_ptr<View> hitTest(Point point) override;
    void draw(Canvas& canvas, const Rect& rect) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

  private:
    bool showsNothing() const { return m_pages <= 0 || (m_hidesForSinglePage && m_pages == 1); }

    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    Color m_color = Color::white().withAlpha(0.2);
    Color m_currentColor = Color::white();
};

} // namespace platform
