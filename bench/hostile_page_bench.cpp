// Pages that try to take the machine's memory, in the app's web view:
//  - a page of 100 MB of text, taken down while it loads, once a fifth of it has been sent (as
//    signing out takes the web page screen down), and the same page left to load (or to lose its
//    process) before it is taken down;
//  - a page whose ten frames each move within their document 100,000 times.
// For each, the peak resident memory of this process and its engine processes together (sampled
// every 10 ms), of this process alone, and of the largest page process, against an ordinary page
// opened the same way. Goal: a hostile page's peak stays within the ordinary page's, the page
// process's bound (WebEngine::kPageMemoryLimitMB) and 256 MB more; a run that misses it ends with
// an error. Needs a display: run it with tests/support/with-display.sh.
#include "bench/EngineBench.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr int kWidth = 375, kHeight = 667;
constexpr std::size_t kBigPage = 100u << 20;
constexpr int kFrames = 10;
constexpr int kMovesPerFrame = 100'000;

// What the big page has sent so far.
std::atomic<std::size_t> g_bigSent{0};

// A process's resident memory in megabytes (0 once it has gone).
double residentMB(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// This process's engine helpers, by name: "WebKitWebProces" (the pages') or "WebKitNetworkPr".
std::vector<std::pair<std::string, std::string>> helpers() {
    std::vector<std::pair<std::string, std::string>> found;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream children(task.path() / "children");
        for (std::string child; children >> child;) {
            std::ifstream comm("/proc/" + child + "/comm");
            std::string name;
            if (std::getline(comm, name) && name.starts_with("WebKit")) found.emplace_back(child, name);
        }
    }
    return found;
}

// Samples the memory every 10 ms while it lives.
class MemoryPeak {
  public:
    MemoryPeak() {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const double self = residentMB("self");
                double all = self, page = 0;
                for (const auto& [pid, name] : helpers()) {
                    const double mb = residentMB(pid);
                    all += mb;
                    if (name.starts_with("WebKitWebProc")) page = std::max(page, mb);
                }
                m_all = std::max(m_all.load(), all);
                m_self = std::max(m_self.load(), self);
                m_page = std::max(m_page.load(), page);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~MemoryPeak() { stop(); }
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    double all() const { return m_all; }
    double self() const { return m_self; }
    double page() const { return m_page; }

  private:
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_all{0}, m_self{0}, m_page{0};
    std::thread m_thread;
};

// The pages, on a loopback server of the bench's own.
void servePages(httplib::Server& routes) {
    routes.Get("/plain", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!DOCTYPE html><html><head><meta charset='utf-8'><title>平常页</title></head>"
                        "<body><p>平常的一页</p></body></html>",
                        "text/html; charset=utf-8");
    });
    // 100 MB of paragraphs, sent as it is read.
    routes.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        g_bigSent = 0;
        res.set_content_provider("text/html; charset=utf-8",
                                 [sent = std::size_t(0)](std::size_t, httplib::DataSink& sink) mutable {
                                     static const std::string head =
                                         "<!DOCTYPE html><html><head><meta charset='utf-8'>"
                                         "<title>大页面</title></head><body>";
                                     static const std::string row = "<p>一行又一行的文字 0123456789</p>\n";
                                     std::string chunk = sent == 0 ? head : "";
                                     while (chunk.size() < (64u << 10))
                                         chunk += row;
                                     if (!sink.write(chunk.data(), chunk.size())) return false;
                                     sent += chunk.size();
                                     g_bigSent = sent;
                                     if (sent >= kBigPage) sink.done();
                                     return true;
                                 });
    });
    routes.Get("/frame", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!DOCTYPE html><html><body><script>for (let i = 0; i < " +
                            std::to_string(kMovesPerFrame) +
                            "; ++i) location.hash = 'n' + i</script></body></html>",
                        "text/html; charset=utf-8");
    });
    routes.Get("/frames", [](const httplib::Request&, httplib::Response& res) {
        std::string body = "<!DOCTYPE html><html><head><title>框架</title></head><body>";
        for (int i = 0; i < kFrames; ++i)
            body += "<iframe src='/frame?" + std::to_string(i) + "' width='30' height='30'></iframe>";
        res.set_content(body + "</body></html>", "text/html; charset=utf-8");
    });
}

struct Ended : WebViewDelegate {
    bool ended = false;
    void webViewDidFinishLoad(WebView&) override { ended = true; }
    void webView_didFailLoadWithError(WebView&, const WebError&) override { ended = true; }
};

struct World {
    support::LoopbackServer pages{servePages};
    std::shared_ptr<Window> window;
    double plainPeak = 0;
};

World* g_world = nullptr;

// Lets the last page's process end, so that each open starts from the same state.
void settleHelpers() {
    RunLoop::main().runUntil(
        [] {
            const auto left = helpers();
            return std::none_of(left.begin(), left.end(), [](const auto& helper) {
                return helper.second.starts_with("WebKitWebProc");
            });
        },
        Duration(60));
}

struct Peak {
    double all = 0, self = 0, page = 0;
};

// Opens the page in a new view, waits until `done` says so (the bound is for a hang), takes the view
// down and waits for its process to go: the peaks meanwhile.
Peak open(World& world, const std::string& path, const std::function<bool(WebView&, Ended&)>& done) {
    MemoryPeak peak;
    auto view = WebView::create({0, 0, kWidth, kHeight});
    auto delegate = std::make_shared<Ended>();
    view->setDelegate(delegate);
    world.window->addSubview(view);
    view->loadRequest(world.pages.url(path));
    RunLoop::main().runUntil([&] { return done(*view, *delegate); }, Duration(600));
    view->removeFromSuperview();
    view.reset();
    settleHelpers();
    peak.stop();
    return {peak.all(), peak.self(), peak.page()};
}

void report(benchmark::State& state, const Peak& peak) {
    state.counters["peak_MB"] = peak.all;
    state.counters["app_MB"] = peak.self;
    state.counters["page_MB"] = peak.page;
}

// The goal of a hostile page, against the ordinary page measured first.
void holdToGoal(benchmark::State& state, const World& world, const Peak& peak) {
    const double goal = world.plainPeak + double(WebEngine::kPageMemoryLimitMB) + 256;
    if (world.plainPeak > 0 && peak.all > goal)
        state.SkipWithError(("peak " + std::to_string(int(peak.all)) + " MB, over the goal of " +
                             std::to_string(int(goal)) + " MB")
                                .c_str());
}

bool loadedAndStill(WebView& view, Ended& delegate) {
    return delegate.ended && !view.isBusy();
}

void BM_PlainPage(benchmark::State& state) {
    auto& world = *g_world;
    for (auto _ : state) {
        const Peak peak = open(world, "/plain", loadedAndStill);
        world.plainPeak = peak.all;
        report(state, peak);
    }
}

void BM_BigPageTakenDownWhileItLoads(benchmark::State& state) {
    auto& world = *g_world;
    for (auto _ : state) {
        const Peak peak =
            open(world, "/big", [](WebView&, Ended& d) { return d.ended || g_bigSent >= kBigPage / 5; });
        report(state, peak);
        holdToGoal(state, world, peak);
    }
}

void BM_BigPageLeftToLoad(benchmark::State& state) {
    auto& world = *g_world;
    for (auto _ : state) {
        const Peak peak = open(world, "/big", [](WebView&, Ended& d) { return d.ended; });
        report(state, peak);
        holdToGoal(state, world, peak);
    }
}

void BM_FramesMovingWithinThemselves(benchmark::State& state) {
    auto& world = *g_world;
    for (auto _ : state) {
        const Peak peak = open(world, "/frames", loadedAndStill);
        report(state, peak);
        holdToGoal(state, world, peak);
    }
}

BENCHMARK(BM_PlainPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BigPageTakenDownWhileItLoads)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BigPageLeftToLoad)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FramesMovingWithinThemselves)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    World world;
    g_world = &world;
    return benchload::runWithEngine(argc, argv, "hostile_page_bench",
                                    [&](const std::shared_ptr<Window>& window) { world.window = window; });
}
