// The landing of a notification that opens nothing: it closes itself a while after it has been
// shown, and a landing gone before then leaves no task behind.
#include "BaseScreenFixture.h"

#include "core/KZQRemotePushBaseViewController.h"
#include "platform/ui/NavigationController.h"

using namespace vuvar;
using namespace vuvar::test;

namespace {

class PushLanding : public BaseScreenTest {
  protected:
    void SetUp() override {
        BaseScreenTest::SetUp();
        root = show();
    }
    // A landing of a command that opens nothing, presented over the root in a navigation stack.
    std::shared_ptr<KZQRemotePushBaseViewController> present() {
        RemotePushModel model;
        model.cmd = 7;
        auto landing = KZQRemotePushBaseViewController::create(model);
        root->presentViewController(platform::NavigationController::create(landing), false);
        platform::RunLoop::main().runUntilIdle();
        return landing;
    }
    std::shared_ptr<KZQBaseViewController> root;
};

TEST_F(PushLanding, ClosesItselfOnceItsCheckIsDue) {
    auto landing = present();
    ASSERT_TRUE(root->presentedViewController());
    platform::RunLoop::main().advance(KZQRemotePushBaseViewController::kCloseCheckDelay -
                                      platform::Duration(0.1));
    EXPECT_TRUE(root->presentedViewController());
    platform::RunLoop::main().advance(platform::Duration(0.1));
    platform::RunLoop::main().advance(platform::Duration(1)); // the dismissal's animation
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(PushLanding, ALandingGoneBeforeItsCheckRunsNothing) {
    auto landing = present();
    std::weak_ptr<KZQRemotePushBaseViewController> weak = landing;
    const auto withCheck = platform::RunLoop::main().pendingDelayed();

    // Taken away at once, without the close its check would do.
    root->dismissViewControllerAnimated(false);
    landing.reset();
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(weak.expired());
    EXPECT_LT(platform::RunLoop::main().pendingDelayed(), withCheck) << "its check went with it";

    // Under the sanitizer a check that outlived its landing would be a use after free here.
    auto other = platform::ViewController::create();
    root->presentViewController(other, false);
    platform::RunLoop::main().advance(KZQRemotePushBaseViewController::kCloseCheckDelay * 2);
    EXPECT_EQ(root->presentedViewController(), other);
}

} // namespace
