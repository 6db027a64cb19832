/*
 * Builds a one-row table around a single TextViewByLoadPictureCell and turns the cell's three
 * reports into test-visible state. The count, height and hash callbacks each append a line to
 * events. The height report also stores rowHeight and reloads the table, so heightForRow returns
 * the new value. The hash report keeps the cell's own list pointer and redraws the labels under
 * the table. The screen is the table's data source and delegate, and it serves the same cell for
 * its one row.
 */
#pragma once
// A small form the tests build around the text-with-pictures cell, as the publishing screens will:
// a plain-bar screen with a table of one row (the cell) whose height follows the cell's reports,
// and a line under it that lists the hashes the cell handed over.
#include "core/KZQPlainViewController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "posts/TextViewByLoadPictureCell.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar::test {

class PictureFormScreen : public KZQPlainViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
  public:
    // viewDidLoad reads both fields, so they only take effect when they are set before the view
    // loads, as create does.
    static std::shared_ptr<PictureFormScreen> create(bool withText, std::int64_t maximum = 0) {
        auto screen = platform::make<PictureFormScreen>();
        screen->m_withText = withText;
        screen->m_maximum = maximum;
        return screen;
    }
    explicit PictureFormScreen(platform::CreateKey key) : KZQPlainViewController(key) {}

    void viewDidLoad() override {
        KZQPlainViewController::viewDidLoad();
        setNaviBarTitle("图片");
        cell = TextViewByLoadPictureCell::create();
        // Without text the cell drops its text view, and the tests then expect infoTextView() to
        // be null.
        if (!m_withText) cell->removeInfoTextView();
        cell->setPlaceholder("回复");
        cell->setMaxImageCount(m_maximum);
        cell->setSuperVC(platform::sharedFrom<KZQBaseViewController>(this));
        // Each callback captures only a weak pointer, so the cell's blocks never keep the screen
        // alive; the upload test checks that the closed form expires.
        auto weak = platform::weakFrom<PictureFormScreen>(this);
        cell->setGetPictureCountBlock([weak](std::int64_t count) {
            if (auto self = weak.lock()) self->events.push_back("count " + std::to_string(count));
        });
        cell->setDidUpdateHeightBlock([weak](double height) {
            auto self = weak.lock();
            if (!self) return;
            // The height is truncated to an int for the log, so a report of 77.0 reads "height
            // 77".
            self->events.push_back("height " + std::to_string(int(height)));
            self->rowHeight = height;
            self->table->reloadData();
        });
        // The shared list is stored, not copied, so form->hashes and the cell's hashArr() stay the
        // same object.
        cell->setGetImageHashsBlock([weak](const std::shared_ptr<TextViewByLoadPictureCell::Hashes>& list) {
            auto self = weak.lock();
            if (!self) return;
            self->events.push_back("hashes " + std::to_string(list->size()));
            self->hashes = list;
            self->showHashes();
        });
        // These are the starting heights before any height report: 77 for the strip alone, and 120
        // more with the text view.
        rowHeight = m_withText ? 197 : 77;
        // The table starts at y 64, below the bar, and is 400 tall, so it ends at 464; the hash
        // list starts at 470, under it.
        table = platform::TableView::create(platform::Rect{0, 64, view()->bounds().width, 400});
        table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::none);
        // The table gets weak pointers to the screen, so it does not own its data source or
        // delegate.
        table->setDataSource(
            std::weak_ptr<platform::TableViewDataSource>(platform::sharedFrom<PictureFormScreen>(this)));
        table->setDelegate(
            std::weak_ptr<platform::TableViewDelegate>(platform::sharedFrom<PictureFormScreen>(this)));
        view()->addSubview(table);
        hashList = platform::View::create(platform::Rect{10, 470, view()->bounds().width - 20, 180});
        view()->addSubview(hashList);
    }
    // One line per hash.
    void showHashes() {
        // Loops over a copy, because removeFromSuperview changes the subviews list while it is
        // being walked.
        for (auto& line : std::vector<std::shared_ptr<platform::View>>(hashList->subviews()))
            line->removeFromSuperview();
        double y = 0;
        for (const auto& hash : *hashes) {
            // Labels are 18 tall at a 20-point step: the third hash sits at y 40, and nine lines
            // fill the 180-point list.
            auto line = platform::Label::create(platform::Rect{0, y, hashList->bounds().width, 18});
            line->setFont(platform::Font::system(12));
            line->setText(hash);
            hashList->addSubview(line);
            y += 20;
        }
    }
    int tableView_numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return cell;
    }
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return rowHeight;
    }

    std::shared_ptr<TextViewByLoadPictureCell> cell;
    std::shared_ptr<platform::TableView> table;
    std::shared_ptr<platform::View> hashList;
    // The list starts empty rather than null, so showHashes can dereference it before any report.
    std::shared_ptr<TextViewByLoadPictureCell::Hashes> hashes =
        std::make_shared<TextViewByLoadPictureCell::Hashes>();
    std::vector<std::string> events;
    double rowHeight = 0;

  private:
    bool m_withText = false;
    std::int64_t m_maximum = 0;
};

} // namespace vuvar::test
