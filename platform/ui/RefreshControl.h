#pragma once
// What pull-to-refresh headers and load-more footers share: the refreshing block, the state and
// its text, and a plain look (a label with a spinner beside it while refreshing). Attached to a
// scroll view with setRefreshHeader / setRefreshFooter, which feed it the scrolling.
// The refreshing block runs on the main RunLoop's next turn after refreshing begins.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class ScrollView;

class RefreshControl : public View {
  public:
    enum class State { idle, pulling, refreshing, noMoreData };
    using Block = std::function<void()>;

    void setRefreshingBlock(Block block) { m_block = std::move(block); }
    virtual void beginRefreshing() = 0;
    virtual void endRefreshing() = 0;
    bool isRefreshing() const { return m_state == State::refreshing; }
    State state() const { return m_state; }
    void setTitle(const std::string& title, State state);
    std::string titleForState(State state) const;
    const std::shared_ptr<Label>& stateLabel() const { return m_label; }
    // Animation frames for a state: while the control is in that state they play in its
    // picture view (each frame 0.1 s), in place of the spinner. No frames: the plain look.
    void setImages(std::vector<std::shared_ptr<Image>> images, State state);
    const std::vector<std::shared_ptr<Image>>& imagesForState(State state) const;
    const std::shared_ptr<ImageView>& gifView() const { return m_gifView; }

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

  protected:
    friend class ScrollView;
    explicit RefreshControl(CreateKey, double height);
    ScrollView* scrollView() const;
    void setState(State state);
    void executeRefreshingBlock();
    double height() const { return m_height; }

    virtual void attached() {}
    virtual void detached() {}
    virtual void scrollViewDidScroll() {}
    virtual void scrollViewDidEndDragging() {}
    virtual void scrollViewContentSizeDidChange() {}

  private:
    double m_height;
    State m_state = State::idle;
    Block m_block;
    std::map<State, std::string> m_titles;
    std::map<State, std::vector<std::shared_ptr<Image>>> m_images;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<ImageView> m_gifView;
    void showImagesForState();
};

} // namespace platform
