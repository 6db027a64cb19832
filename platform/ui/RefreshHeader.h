#pragma once
// Pull-to-refresh: sits above the content. Dragged down past its height it says "释放更新";
// released there it refreshes ("正在刷新..."), staying visible (the top inset grows by its height)
// until endRefreshing.
#include "platform/ui/RefreshControl.h"

namespace platform {

class RefreshHeader : public RefreshControl {
  public:
    static constexpr double kHeight = 54;
    // How long the list takes to move to and from the refreshing place.
    static constexpr Duration kReturnDuration{0.4};
    static std::shared_ptr<RefreshHeader> create(Block refreshingBlock = {});
    RefreshHeader(CreateKey);

    void beginRefreshing() override;
    void endRefreshing() override;
    // "最后更新：..." under the state text; the time of the last finished refresh on the clock.
    const std::shared_ptr<Label>& lastUpdatedTimeLabel() const { return m_timeLabel; }
    void layoutSubviews() override;

  protected:
    void attached() override;
    void scrollViewDidScroll() override;
    void scrollViewDidEndDragging() override;

  private:
    double m_originalInsetTop = 0;
    std::shared_ptr<Label> m_timeLabel;
    void updateTimeText(bool refreshed);
};

} // namespace platform
