#pragma once
// The new-feature guide: the root screen of the first launch of each build. Four full-screen
// pictures paged horizontally, page dots, a skip button "跳过" over every page and a start button
// "即刻体验" on the last one. Both buttons make a login screen (without automatic sign-in) the
// window's root. In the request mode (isShow) the guide is a pushed screen titled "vuvar" without
// a skip button, and starting goes back.
#include "core/KZQBaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class IWNewfeatureViewController : public KZQBaseViewController, public platform::ScrollViewDelegate {
  public:
    using KZQBaseViewController::KZQBaseViewController;
    static constexpr int kPageCount = 4;
    static constexpr const char* kSkipTitle = "跳过";
    static constexpr const char* kStartTitle = "即刻体验";

    static std::shared_ptr<IWNewfeatureViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    platform::StatusBarStyle preferredStatusBarStyle() const override {
        return platform::StatusBarStyle::lightContent;
    }
    std::string className() const override { return "IWNewfeatureViewController"; }

    // Both buttons' action.
    void start();
    // Keeps the page dots in step (they hide on the last page) and gives the pages that come into
    // view their pictures.
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    void setupScrollView();
    void setupPageControl();
    void addSkipButton(const std::shared_ptr<platform::View>& view);
    void setupLastImageView(const std::shared_ptr<platform::ImageView>& imageView);

    std::shared_ptr<platform::PageControl> pageControl() const { return m_pageControl.lock(); }
    std::shared_ptr<platform::ScrollView> scrollView() const { return m_scrollView.lock(); }
    // The picture view of a page, from 0.
    std::shared_ptr<platform::ImageView> pageView(int page) const;
    bool isShow() const { return m_isShow; }
    // Set before the view loads.
    void setIsShow(bool isShow) { m_isShow = isShow; }

  private:
    std::shared_ptr<IWNewfeatureViewController> self();
    // A page's picture is decoded when the page first comes into view (a full-screen picture
    // each): the guide's first frame decodes the first page alone.
    void showPagesInView(double offset, double width);

    std::vector<std::weak_ptr<platform::ImageView>> m_pageViews;

    std::weak_ptr<platform::PageControl> m_pageControl;
    std::weak_ptr<platform::ScrollView> m_scrollView;
    bool m_isShow = false;
};

} // namespace vuvar
