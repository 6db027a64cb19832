// Opening a web page of about 200 KB from the stand-in server until its first picture is drawn:
// through the app's web view (a new view, the page loaded, the engine's picture drawn into the
// window by the Renderer) and through the app's web page screen (a new screen pushed onto a
// navigation stack, its page loaded with the progress tracker between, the window drawn), against
// a minimal WebKitGTK program (a new view in an offscreen window, the page loaded, a snapshot
// taken). The engine is warm in all three: GTK and the network process are up, each open starts a
// page process of its own, as a new screen does. Prints what starting the engine costs and the
// ratios to the minimal program; target at most 1.3x. The minimal program runs on the engine
// thread, which owns GTK once the engine has started.
//
// Also a paste of 16 KiB of Chinese into a page's text field until the window shows it, idle and
// beside 8 busy processes; target within 1 s: the text given to the view, and the text held by
// another program (xclip) on the desktop's clipboard, pasted as the paste key does (read by the
// clipboard's thread, inserted when it comes).
//
// Needs a display: run it with tests/support/with-display.sh.
#include "bench/BusyProcesses.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "host/DesktopClipboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/DevServer.h"
#include "web/KZQPlainWebViewController.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>

using namespace platform;

namespace {

constexpr int kWidth = 375, kHeight = 667;
const Color kHeader = Color::fromHex(0x35abe8); // the large page's header
double g_webView = 0, g_screen = 0, g_minimal = 0;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct World {
    std::unique_ptr<support::DevServer> server = support::DevServer::start();
    std::string url = server->baseUrl() + "/h5/large.html";
    std::shared_ptr<Window> window;
    std::shared_ptr<Image> frame;
    std::size_t idleHelpers = 0; // the network process
};

World* g_world = nullptr;

struct Finished : WebViewDelegate {
    bool ended = false;
    void webViewDidFinishLoad(WebView&) override { ended = true; }
    void webView_didFailLoadWithError(WebView&, const WebError& error) override {
        std::fprintf(stderr, "web_page_bench: load failed: %s\n", error.message.c_str());
        ended = true;
    }
};

// One open through the app's web view; false when it did not get there.
bool openInWebView(World& world) {
    auto view = WebView::create({0, 0, kWidth, kHeight});
    auto delegate = std::make_shared<Finished>();
    view->setDelegate(delegate);
    world.window->addSubview(view);
    view->loadRequest(world.url);
    bool drawn = RunLoop::main().runUntil([&] { return delegate->ended; }, Duration(30)) &&
                 RunLoop::main().runUntil(
                     [&] {
                         auto picture = view->snapshot();
                         return picture && picture->pixel(2 * 187, 2 * 40) == kHeader;
                     },
                     Duration(30));
    if (drawn) {
        Renderer::renderInto(*world.window, world.frame);
        drawn = world.frame->pixel(2 * 187, 2 * 40) == kHeader;
    }
    view->removeFromSuperview();
    return drawn;
}

// Lets the last page's process end, so that each open starts from the same state.
void settleHelpers(World& world) {
    RunLoop::main().runUntil(
        [&] { return WebEngine::shared().helperProcesses().size() <= world.idleHelpers; }, Duration(10));
}

void BM_WebViewOpensLargePage(benchmark::State& state) {
    auto& world = *g_world;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!openInWebView(world)) state.SkipWithError("the page was not drawn");
        state.SetIterationTime(secondsSince(start));
        settleHelpers(world);
    }
}

// One open through the app's web page screen, pushed onto a navigation stack in the window.
bool openInScreen(World& world, const std::shared_ptr<vuvar::KZQPlainNavgationController>& stack) {
    auto screen = vuvar::KZQPlainWebViewController::create(world.url, "大页面");
    stack->pushViewController(screen, false);
    const double top = vuvar::KZQPlainWebViewController::kBarHeight;
    bool drawn = RunLoop::main().runUntil(
        [&] {
            auto picture = screen->webView()->snapshot();
            return screen->progressProxy()->progress() >= 1 && picture &&
                   picture->pixel(2 * 187, 2 * 40) == kHeader;
        },
        Duration(30));
    if (drawn) {
        Renderer::renderInto(*world.window, world.frame);
        drawn = world.frame->pixel(2 * 187, int(2 * (top + 40))) == kHeader;
    }
    stack->popViewControllerAnimated(false);
    return drawn;
}

void BM_WebPageScreenOpensLargePage(benchmark::State& state) {
    auto& world = *g_world;
    // The screen treats the stand-in server as the company's host, as the app does.
    vuvar::KZQAPIUrl::sharedInstance().setRootDomain(world.server->host());
    auto stack = vuvar::KZQPlainNavgationController::create(vuvar::KZQPlainViewController::create());
    world.window->setRootViewController(stack);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!openInScreen(world, stack)) state.SkipWithError("the page was not drawn");
        state.SetIterationTime(secondsSince(start));
        settleHelpers(world);
    }
    world.window->setRootViewController(nullptr);
}

// ---- the minimal program ----

struct Minimal {
    bool finished = false;
    cairo_surface_t* snapshot = nullptr;
};

bool openMinimally(WebKitWebContext* context, const std::string& url) {
    Minimal m;
    GtkWidget* window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
    GtkWidget* view = webkit_web_view_new_with_context(context);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    g_signal_connect(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView* web, WebKitLoadEvent event, gpointer data) {
            if (event != WEBKIT_LOAD_FINISHED) return;
            static_cast<Minimal*>(data)->finished = true;
            webkit_web_view_get_snapshot(
                web, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                [](GObject* source, GAsyncResult* result, gpointer data) {
                    static_cast<Minimal*>(data)->snapshot =
                        webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                    if (!static_cast<Minimal*>(data)->snapshot) static_cast<Minimal*>(data)->finished = false;
                },
                data);
        }),
        &m);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
    const auto start = std::chrono::steady_clock::now();
    while (!m.snapshot && secondsSince(start) < 30)
        g_main_context_iteration(nullptr, TRUE);
    const bool ok = m.snapshot != nullptr;
    if (m.snapshot) cairo_surface_destroy(m.snapshot);
    g_signal_handlers_disconnect_by_data(view, &m);
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(view));
    gtk_widget_destroy(window);
    return ok;
}

// Runs fn on the engine thread, where GTK and the engine live once WebEngine::start() has run, and
// waits for it.
template <class Fn> auto onEngineThread(Fn fn) {
    std::packaged_task<decltype(fn())()> task(std::move(fn));
    auto result = task.get_future();
    WebEngine::shared().perform([&task] { task(); });
    return result.get();
}

void BM_MinimalWebKitOpensLargePage(benchmark::State& state) {
    auto& world = *g_world;
    WebKitWebContext* context = onEngineThread([&] {
        WebKitWebContext* made = webkit_web_context_new_ephemeral();
        openMinimally(made, world.url); // its network process up
        return made;
    });
    const std::size_t idle = WebEngine::shared().helperProcesses().size();
    for (auto _ : state) {
        // Timed on the engine thread: the minimal program has no thread to hand its work to.
        const double seconds = onEngineThread([&] {
            const auto start = std::chrono::steady_clock::now();
            return openMinimally(context, world.url) ? secondsSince(start) : -1.0;
        });
        if (seconds < 0) state.SkipWithError("no snapshot");
        state.SetIterationTime(std::max(seconds, 0.0));
        RunLoop::main().runUntil([&] { return WebEngine::shared().helperProcesses().size() <= idle; },
                                 Duration(10));
    }
    onEngineThread([context] { g_object_unref(context); });
}

// ---- a paste into a page's field ----

// A text field the width of the view; the page's title says how long its text is after each input.
constexpr const char* kFieldPage =
    "<input id=field style='display:block;width:355px;height:40px;margin:10px;font:20px sans-serif'>"
    "<script>const f = document.getElementById('field');"
    "f.addEventListener('input', () => document.title = String(f.value.length));</script>";
const Rect kField{10, 10, 355, 40};

// The dark pixels of the field in the page's picture: the text once it shows, the caret before.
int darkPixelsInField(const Image& picture) {
    int dark = 0;
    const double scale = picture.scale();
    for (int y = int(scale * (kField.y + 4)); y < int(scale * (kField.maxY() - 4)); ++y)
        for (int x = int(scale * (kField.x + 4)); x < int(scale * (kField.maxX() - 4)); ++x)
            if (const Color c = picture.pixel(x, y); c.r + c.g + c.b < 1.5) ++dark;
    return dark;
}

// 16 KiB of Chinese.
std::string pastedText() {
    std::string text;
    while (text.size() + 12 <= 16 * 1024)
        text += "物业管家";
    return text;
}

// One paste of 16 KiB of Chinese into a fresh page's focused field, made by `paste`; the seconds
// until the field holds all of it and the window shows it, or -1.
double pasteIntoField(World& world, const std::function<void(WebView&, const std::string&)>& paste) {
    auto view = WebView::create({0, 0, kWidth, kHeight});
    auto delegate = std::make_shared<Finished>();
    view->setDelegate(delegate);
    world.window->addSubview(view);
    view->loadHTMLString(kFieldPage, world.server->baseUrl() + "/h5/");
    const std::string text = pastedText();
    const std::string length = std::to_string(text.size() / 3);
    double seconds = -1;
    // The field has the focus (its caret drawn) before the paste.
    if (RunLoop::main().runUntil([&] { return delegate->ended; }, Duration(30)) &&
        world.window->tap(kField.center()) &&
        RunLoop::main().runUntil([&] { return !view->isBusy() && view->snapshot(); }, Duration(30))) {
        const auto start = std::chrono::steady_clock::now();
        paste(*view, text);
        const bool shown = RunLoop::main().runUntil(
            [&] {
                auto picture = view->snapshot();
                return view->title() == length && picture && darkPixelsInField(*picture) > 500;
            },
            Duration(120));
        if (shown) {
            Renderer::renderInto(*world.window, world.frame);
            seconds = secondsSince(start);
        }
    }
    view->removeFromSuperview();
    return seconds;
}

void pasteIntoFields(benchmark::State& state, int busy) {
    auto& world = *g_world;
    const benchload::BusyProcesses load(busy);
    for (auto _ : state) {
        const double seconds =
            pasteIntoField(world, [](WebView& view, const std::string& text) { view.paste(text); });
        if (seconds < 0) state.SkipWithError("the pasted text was not shown");
        state.SetIterationTime(std::max(seconds, 0.0));
        settleHelpers(world);
    }
}

void BM_PasteIntoPageField(benchmark::State& state) {
    pasteIntoFields(state, 0);
}
void BM_PasteIntoPageFieldBesideBusyProcesses(benchmark::State& state) {
    pasteIntoFields(state, 8);
}

// The desktop's clipboard as the window's pasteboard.
std::unique_ptr<vuvar::DesktopClipboard> g_clipboard;

void pasteFromDesktopIntoFields(benchmark::State& state, int busy) {
    auto& world = *g_world;
    if (!g_clipboard) g_clipboard = vuvar::DesktopClipboard::open();
    if (!g_clipboard) return state.SkipWithError("no desktop clipboard");
    auto* clipboard = g_clipboard.get();
    Pasteboard::general().setStore({[clipboard](Pasteboard::Answer answer) {
                                        clipboard->read(
                                            [answer = std::move(answer)](vuvar::DesktopClipboard::Text read) {
                                                answer(std::move(read.text));
                                            });
                                    },
                                    [clipboard](const std::string& text) { clipboard->write(text); },
                                    [clipboard] { return clipboard->hasText(); }});
    // xclip holds the text, and serves it until another program owns the clipboard.
    char path[] = "/tmp/web_page_bench.XXXXXX";
    const int file = mkstemp(path);
    const std::string text = pastedText();
    const bool written = file >= 0 && ::write(file, text.data(), text.size()) == ssize_t(text.size());
    if (file >= 0) ::close(file);
    const std::string command = std::string("xclip -selection clipboard -i ") + path;
    if (!written || std::system(command.c_str()) != 0) {
        std::remove(path);
        return state.SkipWithError("xclip could not own the clipboard");
    }
    const benchload::BusyProcesses load(busy);
    for (auto _ : state) {
        RunLoop::main().runUntil([&] { return clipboard->hasText(); }, Duration(30));
        const double seconds =
            pasteIntoField(world, [](WebView& view, const std::string&) { view.pasteFromPasteboard(); });
        if (seconds < 0) state.SkipWithError("the pasted text was not shown");
        state.SetIterationTime(std::max(seconds, 0.0));
        settleHelpers(world);
    }
    std::remove(path);
    Pasteboard::general().setStore({});
}

void BM_PasteFromDesktopIntoPageField(benchmark::State& state) {
    pasteFromDesktopIntoFields(state, 0);
}
void BM_PasteFromDesktopIntoPageFieldBesideBusyProcesses(benchmark::State& state) {
    pasteFromDesktopIntoFields(state, 8);
}

BENCHMARK(BM_WebViewOpensLargePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_WebPageScreenOpensLargePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_MinimalWebKitOpensLargePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_PasteIntoPageField)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PasteIntoPageFieldBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PasteFromDesktopIntoPageField)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PasteFromDesktopIntoPageFieldBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.benchmark_name().find("WebViewOpens") != std::string::npos)
                g_webView = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("WebPageScreenOpens") != std::string::npos)
                g_screen = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("Minimal") != std::string::npos)
                g_minimal = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    World world;
    g_world = &world;

    // The engine's cold start, once: GTK and the context, then the first page (its process and
    // the network process start).
    auto start = std::chrono::steady_clock::now();
    if (!WebEngine::shared().start()) {
        std::fprintf(stderr, "web_page_bench: %s (run it with tests/support/with-display.sh)\n",
                     WebEngine::shared().unavailableReason().c_str());
        return 1;
    }
    const double engineStart = secondsSince(start);
    world.window = Window::create({0, 0, kWidth, kHeight});
    world.window->makeKeyAndVisible();
    world.frame = Image::create(2 * kWidth, 2 * kHeight, 2);
    start = std::chrono::steady_clock::now();
    const bool first = openInWebView(world);
    const double firstPage = secondsSince(start);
    settleHelpers(world);
    world.idleHelpers = WebEngine::shared().helperProcesses().size();
    std::printf("engine start: %.0f ms; first page drawn after a cold start: %.0f ms%s\n", engineStart * 1000,
                firstPage * 1000, first ? "" : " (not drawn)");

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_webView > 0 && g_minimal > 0)
        std::printf("web view / minimal WebKitGTK: %.2fx (target at most 1.3x)\n", g_webView / g_minimal);
    if (g_screen > 0 && g_minimal > 0)
        std::printf("web page screen / minimal WebKitGTK: %.2fx (target at most 1.3x)\n",
                    g_screen / g_minimal);
    g_clipboard.reset();
    world.window.reset();
    WebEngine::shared().shutdown();
    benchmark::Shutdown();
    return 0;
}
