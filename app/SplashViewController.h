#pragma once
// The first screen of every launch of a known build: the launch picture that fits the screen, a
// connect-key request that nobody waits for, and the start advert when its picture is already
// saved on the phone (full screen, a skip button "跳过", a countdown of "KZQ_adverTime" seconds,
// 3 by default). Without a saved advert it asks the advert cache to fetch the current one for the
// next launch and moves on after one second. Moving on: a login screen that signs in by itself
// becomes the window's root and the update notice starts.
//
// The splash acts only while it is its window's root; its countdown and delayed call refer to it
// weakly and stop when it leaves or goes away.
#include "core/KZQBaseViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class SplashViewController : public KZQBaseViewController {
  public:
    using KZQBaseViewController::KZQBaseViewController;
    static constexpr const char* kSkipTitle = "跳过";
    static constexpr float kDefaultSecond = 3;
    static constexpr platform::Duration kNoAdvertWait{1.0};
    // The advert shown is the first of this position.
    static constexpr const char* kAdPositionCode = "WPD_START_001";
    // An advert of this link type is not tappable.
    static constexpr std::int64_t kLinkTypeNoLink = 3;

    static std::shared_ptr<SplashViewController> create();
    ~SplashViewController() override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    std::string className() const override { return "SplashViewController"; }

    // The launch picture for the main screen's class.
    static std::string launchImageName();

    // Leaves the splash for the login screen (also the skip button's action).
    void goToLoginViewController();
    // The countdown's tick.
    void timerStart(platform::Timer& timer);
    // A tap on a tappable advert: opens nothing.
    void tapAdverDidCancel(platform::GestureRecognizer& gesture);

    const std::shared_ptr<platform::ImageView>& mainImageView() const { return m_mainImageView; }
    const std::shared_ptr<platform::Button>& cancelBtn() const { return m_cancelBtn; }
    bool openTap() const { return m_openTap; }
    float totalSecond() const { return m_totalSecond; }
    float second() const { return m_second; }
    const std::shared_ptr<platform::Timer>& timer() const { return m_timer; }
    double startDate() const { return m_startDate; }

  private:
    // True while this screen is the root of the window its view is in.
    bool isWindowRoot() const;
    // The 1-second wait before moving on.
    void goToLoginLater();
    void showAdver(const std::shared_ptr<platform::Image>& image);
    // Stops the countdown and cancels the delayed calls.
    void stopCountdown();

    std::shared_ptr<platform::ImageView> m_mainImageView;
    std::shared_ptr<platform::Button> m_cancelBtn;
    bool m_openTap = false;
    float m_totalSecond = kDefaultSecond;
    float m_second = kDefaultSecond;
    std::shared_ptr<platform::Timer> m_timer;
    double m_startDate = 0;
    std::vector<platform::DelayedTask> m_delayedCalls; // owned: they may capture this
};

} // namespace vuvar
