#pragma once
// Load-more: sits below the content (the bottom inset grows by its height so it can be scrolled
// into view). It refreshes ("正在加载...") when a drag up brings it fully into view, when tapped,
// or on beginRefreshing; endRefreshingWithNoMoreData shows "没有更多数据了" and stops it until
// resetNoMoreData.
#include "platform/ui/RefreshControl.h"

namespace platform {

class RefreshFooter : public RefreshControl {
  public:
    static constexpr double kHeight = 44;
    static std::shared_ptr<RefreshFooter> create(Block refreshingBlock = {});
    RefreshFooter(CreateKey);

    void beginRefreshing() override;
    void endRefreshing() override;
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    void setHidden(bool hidden) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

  protected:
    void attached() override;
    void detached() override;
    void scrollViewDidScroll() override;
    void scrollViewDidEndDragging() override;
    void scrollViewContentSizeDidChange() override;

  private:
    void checkTrigger();
    bool m_insetAdded = false;
    double m_lastOffsetY = 0;
};

} // namespace platform
