#pragma once
// The list screen the drawing benchmarks draw: a phone-sized window with a table of rows as the
// app's lists have them (a picture, a title, a detail line and a disclosure mark each).
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>

namespace bench {

struct Rows : platform::TableViewDataSource {
    explicit Rows(int count) : count(count) {
        platform::Canvas canvas(80, 80, 2);
        canvas.fillRoundedRect({0, 0, 40, 40}, 8, platform::Color::fromHex(0x35ABE8));
        canvas.fillEllipse({10, 10, 20, 20}, platform::Color::white());
        picture = canvas.image();
    }
    int count;
    std::shared_ptr<platform::Image> picture;

    int tableView_numberOfRowsInSection(platform::TableView&, int) override { return count; }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = platform::TableViewCell::create(platform::TableViewCellStyle::subtitle, "row");
        cell->imageView()->setImage(picture);
        cell->textLabel()->setText("翠湖花园 " + std::to_string(ip.row + 1) + " 栋 物业报修");
        cell->detailTextLabel()->setText("2025-12-06 09:30 已受理 第" + std::to_string(ip.row + 1) + "条");
        cell->setAccessoryType(platform::TableViewCellAccessoryType::disclosureIndicator);
        return cell;
    }
};

// A 375 x 667 window (drawn at scale 2) with a 60-point-row table under a 64-point bar.
struct TableScreen {
    explicit TableScreen(int rowCount) : rows(std::make_shared<Rows>(rowCount)) {
        platform::RunLoop::main().useManualClock();
        window = platform::Window::create({0, 0, 375, 667});
        window->setBackgroundColor(platform::Color::white());
        window->makeKeyAndVisible();
        table = platform::TableView::create({0, 64, 375, 603});
        table->setRowHeight(60);
        table->setDataSource(rows);
        window->addSubview(table);
        window->layoutIfNeeded();
    }
    ~TableScreen() {
        window.reset();
        platform::RunLoop::main().reset();
    }
    std::shared_ptr<Rows> rows;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::TableView> table;
};

} // namespace bench
