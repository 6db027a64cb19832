#pragma once
// The empty root of a notification's landing: no bar of its own, the screen background only, no
// request. When its view loads it opens what the notification names onto the landing's stack: the
// web page for a web-page command (titled "通知" until the page has its own title; the page adds
// the access token only for the company's own addresses), the native screen of the page code
// through the router. Each time it has been shown it looks again 3 seconds later, and when nothing
// stands above it by then it closes the landing.
#include "core/KZQBaseViewController.h"
#include "core/RemotePushModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <memory>

namespace vuvar {

class KZQRemotePushBaseViewController : public KZQBaseViewController {
  public:
    static constexpr const char* kWebPageTitle = "通知";
    static constexpr platform::Duration kCloseCheckDelay{3.0};

    // initWithPushModel: keeps the model; the work is done when the view loads.
    static std::shared_ptr<KZQRemotePushBaseViewController> create(const RemotePushModel& model);
    using KZQBaseViewController::KZQBaseViewController;

    const RemotePushModel& model() const { return m_model; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Dismisses the landing, animated.
    void backItemAction();

  private:
    // Closes the landing when nothing was pushed above this screen.
    void closeWhenNothingOpened();

    RemotePushModel m_model;
    platform::DelayedTask m_closeCheck; // owned: the task may capture this
};

} // namespace vuvar
