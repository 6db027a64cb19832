// One frame of the signed-in home page whose satisfaction chart has an option label of 16384
// characters from the server (the chart writes each label down a column ten points wide): letters
// without a break (the worst case), spaces, and a short label for comparison. The page comes from
// the in-process stand-in server; every frame is drawn whole into a kept image, as the window host
// does. Target: under 16 ms per frame in a Release build, the first frame included (reported as
// "first_ms").
// Also the first frame of a label with no line limit, sized to its whole text within the width of
// the screen (as a message's or a comment's text is) and drawn: 16384 characters of letters without
// a break, of spaces, of words and of Chinese. Target: a text without a place to break costs no
// more than words of the same length.
#include "app/KZQTabBarController.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQRule.h"
#include "home/FrontPageViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "tests/support/DevServer.h"
#include "tests/support/SignedIn.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

using namespace vuvar;

namespace {

constexpr const char* kStatistics = "property.statisticService.statisticInfo";
constexpr const char* kHomePage = "property.homePageService.getHomePageData";

struct World {
    World() {
        platform::RunLoop::main().useManualClock(1'765'000'000.0);
        server = support::DevServer::start();
        KZQAPIUrl::sharedInstance().setRootDomain(server->host());
        KZQRule::instanceSingleton().didSuccessLogin = true;
        support::signInAsSteward();
        window = platform::Window::create();
        window->makeKeyAndVisible();
        tabs = KZQTabBarController::create();
        window->setRootViewController(tabs);
        page = std::dynamic_pointer_cast<FrontPageViewController>(tabs->frontpageVC());
        platform::RunLoop::main().runUntil([&] { return page->frontpageModel().has_value(); },
                                           platform::Duration(10));
    }
    // The chart shows these options once the statistics come again.
    void showLabel(const std::string& label) {
        const platform::Json options = platform::Json::array(
            {{{"optionLabel", label}, {"percent", 0.5}}, {{"optionLabel", "满意"}, {"percent", 0.3}}});
        server->server().hookNext(
            kStatistics, devserver::Hook::answer(0, "", {{"questionOption", {{"answerOption", options}}}}));
        CommunityModel community;
        community.communityId = 3001;
        community.shortName = "桂花园";
        community.communityName = "绿城桂花园";
        page->onCommunityChange(community);
        const auto& chart = *page->ratioCell()->ratioView();
        platform::RunLoop::main().runUntil(
            [&] { return !chart.descLabelArray().empty() && chart.descLabelArray()[0] == label; },
            platform::Duration(10));
        platform::RunLoop::main().advance(platform::Duration(2.5)); // the bars have risen
        window->layoutIfNeeded();
    }
    support::TempHome home;
    std::unique_ptr<support::DevServer> server;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<KZQTabBarController> tabs;
    std::shared_ptr<FrontPageViewController> page;
};

World& world() {
    static World w;
    return w;
}

void BM_HomePageFrameWithLongChartLabel(benchmark::State& state) {
    auto& w = world();
    const char* names[] = {"16384 letters", "16384 spaces", "a short label"};
    const std::string labels[] = {std::string(platform::TextLayout::maxLayoutBytes, 'a'),
                                  std::string(platform::TextLayout::maxLayoutBytes, ' '), "非常满意"};
    const auto which = static_cast<std::size_t>(state.range(0));
    w.showLabel(labels[which]);
    auto frame = platform::Image::create(750, 1334, 2);
    const auto start = std::chrono::steady_clock::now();
    platform::Renderer::renderInto(*w.window, frame);
    state.counters["first_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        platform::Renderer::renderInto(*w.window, frame);
        benchmark::DoNotOptimize(frame->data());
    }
    state.SetLabel(names[which]);
}
BENCHMARK(BM_HomePageFrameWithLongChartLabel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FirstFrameOfALabelWithoutLineLimit(benchmark::State& state) {
    const char* names[] = {"16384 letters", "16384 spaces", "16384 of words", "16384 of Chinese"};
    // A byte short of the most laid out: each round adds one of its own.
    const std::size_t bytes = platform::TextLayout::maxLayoutBytes - 1;
    std::string texts[] = {std::string(bytes, 'a'), std::string(bytes, ' '), "", ""};
    while (texts[2].size() < bytes)
        texts[2] += "hello world ";
    texts[2].resize(bytes);
    while (texts[3].size() + 3 <= bytes)
        texts[3] += "满";
    const auto which = static_cast<std::size_t>(state.range(0));
    platform::Canvas canvas(710, 1334, 2);
    int round = 0;
    for (auto _ : state) {
        // Another text each time, so nothing laid out before is kept for it.
        const std::string text = texts[which] + char('a' + round++ % 26);
        auto label = platform::Label::create(platform::Rect{0, 0, 355, 0});
        label->setFont(platform::Font::system(13));
        label->setNumberOfLines(0);
        label->setText(text);
        const platform::Size size = label->sizeThatFits({355, 0});
        label->setFrame({0, 0, 355, size.height});
        label->draw(canvas, label->bounds());
        benchmark::DoNotOptimize(canvas.image()->data());
    }
    state.SetLabel(names[which]);
}
BENCHMARK(BM_FirstFrameOfALabelWithoutLineLimit)
    ->DenseRange(0, 3)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The steward's own home-page reply with every text it shows, or every link, replaced by `text`.
platform::Json hostileReply(const FrontPageModel& own, int which, const std::string& text) {
    FrontPageModel model = own;
    if (which == 1) {
        if (model.defaultCommunity) {
            model.defaultCommunity->shortName = text;
            model.defaultCommunity->communityName = text;
        }
        if (model.func)
            for (auto& func : model.func->infos) {
                func.funcName = text;
                func.subtitle = text;
                func.headline = text;
            }
        for (auto& group : model.advertise)
            for (auto& advert : group.advertisementInfo)
                advert.params = text;
    } else if (which == 2) {
        if (model.func)
            for (auto& func : model.func->infos) {
                func.iconUrl = text;
                func.h5Url = text;
                func.cornerUrl = text;
            }
        for (auto& group : model.advertise)
            for (auto& advert : group.advertisementInfo) {
                advert.imageUrl = text;
                advert.webLinkurl = text;
            }
    }
    return platform::toJson(model);
}

void BM_HomePageFromAReplyWithLongTexts(benchmark::State& state) {
    auto& w = world();
    const char* names[] = {"control", "200000 characters in its texts", "200000 characters in its links"};
    const auto which = static_cast<int>(state.range(0));
    std::string text;
    while (text.size() < 200'000)
        text += which == 2 ? "http://example.com/" : "物业管家abc";
    text.resize(200'000);
    const platform::Json reply = hostileReply(*w.page->frontpageModel(), which, text);
    auto frame = platform::Image::create(750, 1334, 2);
    double seconds = 0;
    const auto laidOutBefore = platform::TextLayout::work().characters;
    for (auto _ : state) {
        w.server->server().hookNext(kHomePage, devserver::Hook::answer(0, "", reply));
        const auto start = std::chrono::steady_clock::now();
        auto tabs = KZQTabBarController::create();
        w.window->setRootViewController(tabs);
        auto page = std::dynamic_pointer_cast<FrontPageViewController>(tabs->frontpageVC());
        platform::RunLoop::main().runUntil([&] { return page->frontpageModel().has_value(); },
                                           platform::Duration(60));
        w.window->layoutIfNeeded();
        platform::Renderer::renderInto(*w.window, frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(frame->data());
    }
    w.window->setRootViewController(w.tabs);
    state.counters["s_per_page"] = seconds / double(state.iterations());
    state.counters["laid_out_chars_per_page"] =
        double(platform::TextLayout::work().characters - laidOutBefore) / double(state.iterations());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
    state.SetLabel(names[which]);
}
BENCHMARK(BM_HomePageFromAReplyWithLongTexts)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
