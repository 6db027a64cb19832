#pragma once
// The base of the four lists of published posts (steward reports, management notices, window
// photos, live-room news): the current community's posts, ten to a page, one post a section,
// with pull-to-refresh and load-more, the empty view for an empty first page, and the publish
// button in the bar, which opens the list's form; a successful publication reloads page 1
// without a loading view, once the form's own success handling is over.
//
// The rows stay the reply's dictionaries (listArray); a list maps a row to its model whenever it
// shows, measures or opens it.
#include "core/KZQPageViewController.h"
#include "platform/gfx/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "publish/PublishFormViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace vuvar {

class PublishListViewController : public KZQPageViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
  public:
    struct List {
        const char* barTitle;
        std::string requestUrl;
        std::function<std::shared_ptr<PublishFormViewController>()> form;
        double headerHeight = 10;
        double footerHeight = 0.1;
        bool separators = true;
        // The table's ground; the grey of the forms unless the list says otherwise.
        platform::Color background = platform::Color::fromRGB255(247, 247, 247);
    };

    void viewDidLoad() override;
    // The table under the bar and the first page through the queue.
    void loadTableView();
    // The publish button on the bar's right.
    void loadEditButton();
    // Pushes the list's form, which reloads page 1 after a publication.
    void onEditClick();

    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::shared_ptr<platform::Button>& editButton() const { return m_editButton; }
    // The row of a section, an empty dictionary for a section the list does not have.
    platform::Json rowAt(int section) const;

    // ---- table ----
    int numberOfSectionsInTableView(platform::TableView&) override;
    int tableView_numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    double tableView_heightForHeaderInSection(platform::TableView&, int) override {
        return m_list.headerHeight;
    }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override {
        return m_list.footerHeight;
    }
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

  protected:
    PublishListViewController(platform::CreateKey key, List list);
    // The table's row class, made when the list builds its table.
    virtual void registerCells(platform::TableView& tableView) = 0;
    // A tapped row (already deselected); nothing by default.
    virtual void didSelectRow(int /*section*/) {}
    // The list's row class under its identifier, made by its create(identifier).
    template <typename Cell> static void registerCell(platform::TableView& tableView) {
        tableView.registerCellFactory(Cell::kIdentifier,
                                      [](const std::string& identifier) { return Cell::create(identifier); });
    }
    template <typename Cell>
    static std::shared_ptr<Cell> dequeueCell(platform::TableView& tableView,
                                             const platform::IndexPath& indexPath) {
        auto cell = std::dynamic_pointer_cast<Cell>(
            tableView.dequeueReusableCellWithIdentifier_forIndexPath(Cell::kIdentifier, indexPath));
        return cell ? cell : Cell::create(Cell::kIdentifier);
    }
    // Opens a post's web page, when it has one.
    void openPage(const std::string& detailUrl);

  private:
    List m_list;
    std::shared_ptr<platform::TableView> m_dataTableView;
    std::shared_ptr<platform::Button> m_editButton;
};

} // namespace vuvar
