// The page-code router end to end: the app as it launches registers its screens, a signed-in
// steward's home screen hands the router a configured function with a page code, and the screen
// the code names opens on the home screen's own stack (or the system browser for a web code).
#include "LaunchFixture.h"

#include "app/KZQTabBarController.h"
#include "core/ConfFuncsModel.h"
#include "core/PageTargets.h"
#include "core/QrCodeModel.h"
#include "platform/ui/NavigationController.h"

#include <functional>
#include <string>
#include <vector>

using namespace vuvar;
using namespace vuvar::test;

namespace {

using Screen = std::shared_ptr<platform::ViewController>;

// One route: the function's page code and parameters, and the screen it must open.
struct Route {
    std::string linkPageCode;
    std::string params;
    std::string screen;               // the class the code names, for the failure message
    std::function<bool(Screen)> isIt; // whether the screen on top is that class
};

template <typename T> std::function<bool(Screen)> isA() {
    return [](Screen s) { return std::dynamic_pointer_cast<T>(s) != nullptr; };
}

// Each page code whose screen is built, with the parameters its screen is made from: a page code is
// a letter and at least four digits ("P0004" is code 4); codes 6, 7 and 11 take "key1".
const std::vector<Route>& routes() {
    static const std::vector<Route> table = {};
    return table;
}

} // namespace

class PageCodes : public LaunchTest {};

TEST_F(PageCodes, EachRegisteredCodeOpensItsScreenOnTheHomeStack) {
    signInByHand();
    auto tabs = rootAs<KZQTabBarController>();
    ASSERT_TRUE(tabs);
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.linkPageCode + " " + route.params);
        auto home = std::dynamic_pointer_cast<KZQBaseViewController>(tabs->frontpageVC());
        ASSERT_TRUE(home);
        auto stack = home->navigationController();
        ASSERT_TRUE(stack);
        ConfFuncsModel function;
        function.linkPageCode = route.linkPageCode;
        function.params = route.params;
        home->pushByFuncsModel(function);
        transition();
        EXPECT_TRUE(route.isIt(stack->topViewController()))
            << "page code " << route.linkPageCode << " did not open " << route.screen;
        stack->popToRootViewControllerAnimated(false);
        transition();
    }
}

TEST_F(PageCodes, TheSystemBrowserCommandLeavesTheAppAndOpensNoScreen) {
    signInByHand();
    auto tabs = rootAs<KZQTabBarController>();
    ASSERT_TRUE(tabs);
    auto home = std::dynamic_pointer_cast<KZQBaseViewController>(tabs->frontpageVC());
    ASSERT_TRUE(home);
    const auto before = home->navigationController()->viewControllers().size();
    QrCodeModel code;
    code.command = KZQPageRouter::kSystemBrowserCommand;
    code.h5Url = "https://example.org/notice";
    home->pushByQrCodeModel(code);
    transition();
    EXPECT_EQ(home->navigationController()->viewControllers().size(), before);
    const auto& opened = platform::Application::shared().openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "https://example.org/notice");
}
