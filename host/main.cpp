// vuvar: the app in a window (SDL2) on the real clock, or headless running a tour script on the
// manual clock. Both launch the same app through its delegate.
#include "account/LoginViewController.h"
#include "app/AppDelegate.h"
#include "app/IWNewfeatureViewController.h"
#include "core/KZQBaseViewController.h"
#include "core/KZQPlainNavigationBar.h"
#include "core/KZQPlainViewController.h"
#include "host/AppHooks.h"
#include "host/HostOptions.h"
#include "host/ScriptRunner.h"
#include "host/WindowHost.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ProcessEnd.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/ScreenFonts.h"
#include "platform/gfx/TextLayout.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"
#include "uikit/DateHelper.h"

#include <malloc.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <thread>

namespace {

using vuvar::AppDelegate;

// The delegate hears the life-cycle changes the front end sees.
vuvar::AppHooks hooksFor(const std::shared_ptr<AppDelegate>& delegate) {
    auto& app = platform::Application::shared();
    std::weak_ptr<AppDelegate> weak = delegate;
    auto with = [weak, &app](void (AppDelegate::*hook)(platform::Application&)) {
        return [weak, &app, hook] {
            if (auto d = weak.lock()) ((*d).*hook)(app);
        };
    };
    vuvar::AppHooks hooks;
    hooks.window = [weak]() -> std::shared_ptr<platform::Window> {
        auto d = weak.lock();
        auto window = d ? d->window() : nullptr;
        return window ? window : platform::Window::keyWindow();
    };
    hooks.willResignActive = with(&AppDelegate::applicationWillResignActive);
    hooks.didEnterBackground = with(&AppDelegate::applicationDidEnterBackground);
    hooks.willEnterForeground = with(&AppDelegate::applicationWillEnterForeground);
    hooks.didBecomeActive = with(&AppDelegate::applicationDidBecomeActive);
    hooks.willTerminate = with(&AppDelegate::applicationWillTerminate);
    // Once the window shows its first picture the engine starts, on its own thread: the first web
    // page then finds it running rather than waiting for it to start. And the screens' fonts are
    // readied on this thread, one at a time, so that a screen's first picture finds them.
    hooks.firstFrameShown = [] {
        platform::WebEngine::shared().preload();
        platform::prepareScreenFontsAhead(platform::RunLoop::main());
    };
    return hooks;
}

// The screen the user sees: what is presented, the selected tab, the top of a navigation stack;
// with `above`, the one that screen covers.
std::shared_ptr<platform::ViewController> topScreen(std::shared_ptr<platform::ViewController> screen,
                                                    const platform::ViewController* above = nullptr) {
    while (screen) {
        if (auto presented = screen->presentedViewController(); presented && presented.get() != above) {
            screen = presented;
        } else if (auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(screen)) {
            screen = tabs->selectedViewController();
        } else if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(screen)) {
            const auto& screens = stack->viewControllers();
            if (screens.empty()) break;
            screen = screens.back().get() != above ? screens.back()
                     : screens.size() > 1          ? screens[screens.size() - 2]
                                                   : nullptr;
        } else {
            break;
        }
    }
    return screen;
}

// A tour's `route`: the configured function goes to the router of the screen on top.
std::string routeFunction(const std::string& functionJson) {
    auto window = platform::Window::keyWindow();
    auto screen = std::dynamic_pointer_cast<vuvar::KZQBaseViewController>(
        topScreen(window ? window->rootViewController() : nullptr));
    if (!screen) return "the screen on top has no router";
    auto function = platform::parseJson(functionJson);
    if (!function || !function->is_object()) return "not the JSON object of a configured function";
    screen->pushByFuncsModel(platform::fromJson<vuvar::ConfFuncsModel>(*function));
    return "";
}

std::string titleOf(const std::shared_ptr<platform::ViewController>& screen,
                    const std::shared_ptr<platform::ViewController>& root);

// The title of the screen that `screen` covers; none when the walk finds nothing under it.
std::string coveredTitle(const std::shared_ptr<platform::ViewController>& screen,
                         const std::shared_ptr<platform::ViewController>& root) {
    auto under = topScreen(root, screen.get());
    return under && under != screen ? titleOf(under, root) : "";
}

// The title the screen on top shows: its plain bar's, else its navigation item's, else its own;
// a tab's first screen without one (the home page) goes by its tab's title.
std::string screenTitle() {
    auto window = platform::Window::keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    return titleOf(topScreen(root), root);
}

std::string titleOf(const std::shared_ptr<platform::ViewController>& screen,
                    const std::shared_ptr<platform::ViewController>& root) {
    if (!screen) return "";
    // A photo browser has no title: it goes by the picture it shows ("2/3"), else by the screen
    // it was opened over.
    if (auto browser = std::dynamic_pointer_cast<platform::PhotoBrowser>(screen)) {
        if (auto label = browser->positionLabel(); label && !label->isHidden() && !label->text().empty())
            return label->text();
        return coveredTitle(screen, root);
    }
    if (auto plain = std::dynamic_pointer_cast<vuvar::KZQPlainViewController>(screen))
        if (auto bar = plain->plainNavigationBar();
            bar && bar->labelTitle() && !bar->labelTitle()->text().empty())
            return bar->labelTitle()->text();
    if (!screen->navigationItem().title().empty()) return screen->navigationItem().title();
    if (!screen->title().empty()) return screen->title();
    auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(root);
    auto tab = tabs ? tabs->selectedViewController() : nullptr;
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(tab);
    const bool tabRoot = tab == screen || (stack && !stack->viewControllers().empty() &&
                                           stack->viewControllers().front() == screen);
    if (tabRoot) return tab->tabBarItem()->title();
    // The guide and the login screen show no title: they go by what they are.
    if (std::dynamic_pointer_cast<vuvar::IWNewfeatureViewController>(screen)) return "新功能引导";
    if (std::dynamic_pointer_cast<vuvar::LoginViewController>(screen)) return "登录";
    // Any other screen without a title presented over another (an action sheet, an alert) goes by
    // the screen it covers.
    if (screen->presentingViewController()) return coveredTitle(screen, root);
    return "";
}

// The app launches active, as from the phone's home screen.
std::shared_ptr<AppDelegate> launch() {
    auto& app = platform::Application::shared();
    app.setApplicationState(platform::ApplicationState::active);
    auto delegate = AppDelegate::create();
    delegate->application_didFinishLaunchingWithOptions(app, platform::Json::object());
    delegate->applicationDidBecomeActive(app);
    return delegate;
}

int runHeadless(const vuvar::HostOptions& options) {
    // Read the whole script before the app starts, so a broken script changes nothing.
    auto script = vuvar::loadScript(options.script);
    if (script.error) {
        std::cerr << "vuvar: " << script.error->describe() << "\n";
        return vuvar::ScriptRunner::kUnreadable;
    }
    platform::RunLoop::main().useManualClock(platform::RealClock().now());
    auto delegate = launch();
    vuvar::ScriptRunner::Options runnerOptions;
    runnerOptions.shotsDir = options.shots;
    runnerOptions.route = routeFunction;
    runnerOptions.screenTitle = screenTitle;
    runnerOptions.display = platform::WebEngine::hasDisplay();
    vuvar::ScriptRunner runner(runnerOptions);
    int result = runner.run(script.commands);
    delegate->applicationWillTerminate(platform::Application::shared());
    return result;
}

int runWindow(const vuvar::HostOptions& options) {
    auto delegate = launch();
    vuvar::WindowHostOptions windowOptions;
    windowOptions.smokeTest = options.smokeTest;
    return vuvar::WindowHost::run(hooksFor(delegate), windowOptions);
}

} // namespace

int main(int argc, char** argv) {
    // The window closes on SIGINT and SIGTERM (SDL turns them into its quit event). From the
    // launch's first moment until the window is open they are held back, on this thread and on
    // those it starts, so that one that comes early still closes the window instead of killing the
    // app half-way through its launch. A run without a window takes them as they come.
    vuvar::WindowHost::holdQuitSignals();
    // Blocks of a megabyte or more get mappings of their own, which go back to the system as soon
    // as they are freed. Left to itself, the C library raises that bound to the largest block freed
    // so far (up to 32 MB): once one downloaded picture or file read has been freed, the next ones
    // of tens of megabytes land in the heap of the thread that reads them, and the system does not
    // always get them back before the following one comes. (Decoded pictures and a JPEG's
    // coefficients are mappings of their own anyway.)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // While no other thread runs to read the environment.
    platform::WebEngine::prepareEnvironment();
    std::string error;
    auto options = vuvar::parseHostOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options || options->help || options->headless) vuvar::WindowHost::releaseQuitSignals();
    if (!options) {
        std::cerr << "vuvar: " << error << "\n" << vuvar::hostUsage();
        return 2;
    }
    if (options->help) {
        std::cout << vuvar::hostUsage();
        return 0;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // What a phone has running before any app starts: its network stack, its fonts and its
    // locale's date formats. They load on threads of their own while the app builds its first
    // screen.
    platform::HttpClient::shared().start();
    const std::jthread fonts = platform::TextLayout::prepareFonts();
    const std::jthread dates = vuvar::DateHelper::prepareFormats();
    if (options->home) platform::setAppDataDir(*options->home);
    const int status = options->headless ? runHeadless(*options) : runWindow(*options);
    // The files being written are finished; the rest of the background work (decoding pictures,
    // waiting for replies) is left, and the process ends without taking its services down.
    platform::endProcess(status);
}
