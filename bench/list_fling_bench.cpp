// A fling through a 1000-row list: a finger drags a table of 1000 rows (a picture, a title, a
// detail line and a disclosure mark each, as the app's lists have) from its first row to its last,
// 40 points a frame, lifting and landing again as a thumb does. Every frame, on the manual clock at
// 120 Hz, moves the finger, lays the window out and draws it whole into a kept image (what the
// window host does every frame). Target: no frame over 8.3 ms, the 120 Hz budget, in a Release
// build; the counters give the slowest frame, the 99th percentile and the slowest frame's ratio to
// the budget.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kRows = 1000;
constexpr double kRowHeight = 60;
constexpr double kBudgetMs = 1000.0 / 120;

struct Rows : TableViewDataSource {
    std::shared_ptr<Image> picture;
    int tableView_numberOfRowsInSection(TableView&, int) override { return kRows; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table,
                                                                   const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = TableViewCell::create(TableViewCellStyle::subtitle, "row");
        cell->imageView()->setImage(picture);
        cell->textLabel()->setText("翠湖花园 " + std::to_string(ip.row + 1) + " 栋 物业报修");
        cell->detailTextLabel()->setText("2025-12-06 09:30 已受理 第" + std::to_string(ip.row + 1) + "条");
        cell->setAccessoryType(TableViewCellAccessoryType::disclosureIndicator);
        return cell;
    }
};

std::shared_ptr<Image> makePicture() {
    Canvas canvas(80, 80, 2);
    canvas.fillRoundedRect({0, 0, 40, 40}, 8, Color::fromHex(0x35ABE8));
    canvas.fillEllipse({10, 10, 20, 20}, Color::white());
    return canvas.image();
}

void BM_FlingThrough1000Rows(benchmark::State& state) {
    auto& loop = RunLoop::main();
    loop.useManualClock();
    auto window = Window::create({0, 0, 375, 667});
    window->setBackgroundColor(Color::white());
    window->makeKeyAndVisible();
    auto rows = std::make_shared<Rows>();
    rows->picture = makePicture();
    auto table = TableView::create({0, 64, 375, 603});
    table->setRowHeight(kRowHeight);
    table->setDataSource(rows);
    window->addSubview(table);
    window->layoutIfNeeded();
    auto image = Image::create(750, 1334, 2);
    const double end = kRows * kRowHeight - table->bounds().height;

    std::vector<double> frames;
    for (auto _ : state) {
        table->setContentOffset({0, 0});
        frames.clear();
        double y = 600;
        window->touchDown({187, y});
        while (table->contentOffset().y < end - 1) {
            const auto start = std::chrono::steady_clock::now();
            y -= 40;
            if (y < 100) { // the thumb lifts and lands low again
                window->touchUp({187, y + 40});
                y = 600;
                window->touchDown({187, y});
            } else {
                window->touchMove({187, y});
            }
            loop.advance(Duration(1.0 / 120));
            window->layoutIfNeeded();
            Renderer::renderInto(*window, image);
            benchmark::DoNotOptimize(image->data());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        window->touchUp({187, y});
    }
    std::sort(frames.begin(), frames.end());
    const double slowest = frames.empty() ? 0 : frames.back();
    state.counters["frames"] = double(frames.size());
    state.counters["slowest_ms"] = slowest;
    state.counters["p99_ms"] = frames.empty() ? 0 : frames[frames.size() * 99 / 100];
    state.counters["slowest_vs_8.3ms"] = slowest / kBudgetMs;
    state.SetLabel("a whole fling, every frame laid out and drawn");
    window.reset();
    loop.reset();
}
BENCHMARK(BM_FlingThrough1000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
