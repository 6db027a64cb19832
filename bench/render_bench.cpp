// One frame of a phone screen: a full 375 x 667 window at scale 2 holding a table of 20 rows,
// each with a picture and a label, drawn by the Renderer into a kept image (as the window host
// does every frame). Target: under 8 ms per frame in a Release build.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace platform;

namespace {

struct Rows : TableViewDataSource {
    std::shared_ptr<Image> picture;
    int tableView_numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table,
                                                                   const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = TableViewCell::create(TableViewCellStyle::subtitle, "row");
        cell->imageView()->setImage(picture);
        cell->textLabel()->setText("翠湖花园 " + std::to_string(ip.row + 1) + " 栋 物业报修");
        cell->detailTextLabel()->setText("2025-12-06 09:30 已受理");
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

void BM_RenderTableScreen(benchmark::State& state) {
    RunLoop::main().useManualClock();
    auto window = Window::create({0, 0, 375, 667});
    window->setBackgroundColor(Color::white());
    window->makeKeyAndVisible();
    auto rows = std::make_shared<Rows>();
    rows->picture = makePicture();
    auto table = TableView::create({0, 64, 375, 603});
    table->setRowHeight(60);
    table->setDataSource(rows);
    window->addSubview(table);
    window->layoutIfNeeded();
    auto frame = Image::create(750, 1334, 2);
    for (auto _ : state) {
        Renderer::renderInto(*window, frame);
        benchmark::DoNotOptimize(frame->data());
    }
    state.SetLabel("time per frame");
    RunLoop::main().reset();
}
BENCHMARK(BM_RenderTableScreen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
