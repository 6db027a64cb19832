/*
 * Drives the community picking screen. viewDidLoad builds the table, gives the paging base the
 * list request and two callbacks, and fills m_reshowDictionary from the communities passed in.
 * After each load, listReloaded and rowsAppended keep m_selectionArray holding one mark per list
 * row, index for index with listArray(). In multi choice the table gets an extra first "全部小区" row,
 * so table rows sit one past list and mark indexes. A tap either toggles marks or, in single
 * choice, goes through chooseSingle; chooseSingle and confirmAction report to the delegate and
 * pop.
 */
#include "home/ChooseCommunityViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "uikit/UIColorCommon.h"

namespace vuvar {

namespace {

const char* kCommunityCell = "ChooseCommunityCell";
const char* kSelectAllCell = "ChooseCommunitySelectAll";

// m_reshowDictionary is keyed by ids as decimal text, so both filling and lookup go through this
// one conversion.
std::string idText(std::int64_t id) {
    return std::to_string(id);
}

} // namespace

std::shared_ptr<ChooseCommunityViewController> ChooseCommunityViewController::create() {
    return platform::make<ChooseCommunityViewController>(false);
}

std::shared_ptr<ChooseCommunityViewController> ChooseCommunityViewController::createMuiltiSelection() {
    return platform::make<ChooseCommunityViewController>(true);
}

// Single choice starts with m_setDefault true, so a pick is saved on the server first; multi
// choice starts with it false. setSetDefault can change either.
ChooseCommunityViewController::ChooseCommunityViewController(platform::CreateKey key, bool multiSelection)
    : KZQPageViewController(key), m_multiSelection(multiSelection), m_setDefault(!multiSelection) {}

CommunityModel ChooseCommunityViewController::modelOf(const platform::Json& row) {
    // A row that is not a JSON object yields a default-built model instead of being parsed.
    return row.is_object() ? platform::fromJson<CommunityModel>(row) : CommunityModel{};
}

void ChooseCommunityViewController::viewDidLoad() {
    KZQPageViewController::viewDidLoad();
    setNaviBarTitle("小区选择");
    if (plainNavigationBar()) plainNavigationBar()->setTitleColor(platform::Color::black());

    const auto bounds = view()->bounds();
    // Under the bar down to the bottom of the view's final size, not of the size it was loaded with.
    m_tableView = platform::TableView::create({0, platform::NavigationBar::kTopBarsHeight, bounds.width,
                                               bounds.height - platform::NavigationBar::kTopBarsHeight});
    m_tableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_tableView->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    m_tableView->setRowHeight(kRowHeight);
    // Data source and delegate are handed over as weak pointers, so the table does not keep the
    // screen alive.
    auto self = platform::sharedFrom<ChooseCommunityViewController>(this);
    m_tableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_tableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(m_tableView);

    // The select-all row is a single cell kept for the screen's life and returned for row 0; it is
    // never dequeued.
    if (m_multiSelection) {
        m_selectAllCell = ChooseCommunityCell::create(kSelectAllCell);
        m_selectAllCell->nameLabel()->setText("全部小区");
        m_selectAllCell->checkButton()->setSelected(false);
    }

    setPageSize(kPageSize);
    setRequestUrl(KZQAPIUrl::urlForCommunityList());
    setRequestParamBeanObject(platform::Json::object());
    setPageTableView(m_tableView);
    setShowEmptView(true);
    requestDataForFirstPageWithCompletionBlock({});

    // Marks come from the communities given through setDefaultCommunities, matched by id, so that
    // list must be set before the view loads.
    m_reshowDictionary.clear();
    for (const auto& model : m_defaultCommunities)
        m_reshowDictionary[idText(model.communityId)] = true;

    // The base hands the screen itself to the blocks, so they hold no reference to it.
    setDidListArrayUpdateBlock([](KZQPageViewController& screen, const platform::Json& rows) {
        static_cast<ChooseCommunityViewController&>(screen).listReloaded(rows);
    });
    setDidListArrayAddBlock([](KZQPageViewController& screen, const platform::Json& rows) {
        static_cast<ChooseCommunityViewController&>(screen).rowsAppended(rows);
    });
}

bool ChooseCommunityViewController::isReshown(const CommunityModel& model) const {
    return m_reshowDictionary.count(idText(model.communityId)) > 0;
}

void ChooseCommunityViewController::listReloaded(const platform::Json& rows) {
    // Single choice keeps no marks and no confirm button; its check comes from
    // m_defaultCommunityID in the cell method.
    if (!m_multiSelection) return;
    if (rows.empty()) {
        // A list that went empty keeps no marks and offers nothing to confirm.
        m_selectionArray.clear();
        m_confirmButton.reset();
        setNaviBarRightBtn(nullptr);
        if (m_selectAllCell) m_selectAllCell->checkButton()->setSelected(false);
        return;
    }
    // Each non-empty reload builds a new confirm button and puts it in the bar in place of the
    // previous one.
    m_confirmButton = platform::Button::create(platform::ButtonType::custom, {0, 0, 50, 20});
    m_confirmButton->setTitle("确定");
    m_confirmButton->titleLabel()->setFont(platform::Font::system(14));
    m_confirmButton->setTitleColor(UIColorCommon::colorForDefaultColor());
    m_confirmButton->addTarget(platform::weakCall(this, &ChooseCommunityViewController::confirmAction),
                               platform::ControlEventTouchUpInside);
    setNaviBarRightBtn(m_confirmButton);

    // A reload rebuilds the marks from the reshow ids, dropping any toggled earlier. For example,
    // reshow ids {7} over rows with ids 5, 7, 9 give [false, true, false].
    m_selectionArray.clear();
    for (const auto& row : rows)
        m_selectionArray.push_back(isReshown(modelOf(row)));
    updateSelectAllCell();
}

void ChooseCommunityViewController::rowsAppended(const platform::Json& rows) {
    if (!m_multiSelection) return;
    // Appended rows get their marks at the end, so mark i still belongs to list row i; the
    // select-all check is not recomputed here.
    for (const auto& row : rows)
        m_selectionArray.push_back(isReshown(modelOf(row)));
}

void ChooseCommunityViewController::updateSelectAllCell() {
    if (!m_selectAllCell) return;
    // With no marks the loop leaves all true, so the select-all check would show as set.
    bool all = true;
    for (bool mark : m_selectionArray)
        all = all && mark;
    m_selectAllCell->checkButton()->setSelected(all);
}

int ChooseCommunityViewController::tableView_numberOfRowsInSection(platform::TableView&, int) {
    const int rows = static_cast<int>(listArray().size());
    // Multi choice adds the select-all row, so 3 communities give 4 table rows.
    return m_multiSelection ? rows + 1 : rows;
}

std::shared_ptr<platform::TableViewCell>
ChooseCommunityViewController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                               const platform::IndexPath& indexPath) {
    if (m_multiSelection && indexPath.row == 0) return m_selectAllCell;
    // In multi choice, table row 1 is list index 0.
    const auto index = static_cast<std::size_t>(m_multiSelection ? indexPath.row - 1 : indexPath.row);
    auto cell = std::dynamic_pointer_cast<ChooseCommunityCell>(
        tableView.dequeueReusableCellWithIdentifier(kCommunityCell));
    if (!cell) cell = ChooseCommunityCell::create(kCommunityCell);
    // An index past the list still gets a cell, filled from a default-built model.
    const CommunityModel model = index < listArray().size() ? modelOf(listArray()[index]) : CommunityModel{};
    cell->setModel(model);
    if (m_multiSelection) {
        // Multi-choice rows show no selection highlight; the check alone shows the state.
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
        // A row with no mark yet shows unchecked.
        cell->checkButton()->setSelected(index < m_selectionArray.size() && m_selectionArray[index]);
    } else {
        // In single choice, only the row whose id equals m_defaultCommunityID shows checked.
        cell->checkButton()->setSelected(model.communityId == m_defaultCommunityID);
    }
    return cell;
}

std::shared_ptr<platform::View>
ChooseCommunityViewController::tableView_viewForHeaderInSection(platform::TableView&, int) {
    // The header is 10 points tall to match tableView_heightForHeaderInSection; the footer below
    // likewise matches its 0.1 height.
    return platform::View::create({0, 0, view()->bounds().width, 10});
}

std::shared_ptr<platform::View>
ChooseCommunityViewController::tableView_viewForFooterInSection(platform::TableView&, int) {
    return platform::View::create({0, 0, view()->bounds().width, 0.1});
}

void ChooseCommunityViewController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                      const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (m_multiSelection) {
        if (indexPath.row == 0) {
            // Tapping row 0 flips the select-all check, sets every mark to the new value, and
            // reloads the whole table so all checks follow.
            const bool all = !m_selectAllCell->checkButton()->isSelected();
            m_selectAllCell->checkButton()->setSelected(all);
            m_selectionArray.assign(m_selectionArray.size(), all);
            tableView.reloadData();
            return;
        }
        const auto index = static_cast<std::size_t>(indexPath.row - 1);
        // A row with no mark behind it is ignored.
        if (index >= m_selectionArray.size()) return;
        m_selectionArray[index] = !m_selectionArray[index];
        // Only the tapped row is redrawn; updateSelectAllCell then sets the select-all check from
        // the marks.
        tableView.reloadRowsAtIndexPaths({indexPath}, platform::TableViewRowAnimation::none);
        updateSelectAllCell();
        return;
    }
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= listArray().size()) return;
    chooseSingle(modelOf(listArray()[index]));
}

void ChooseCommunityViewController::chooseSingle(const CommunityModel& model) {
    // Without saving a default, the pick is reported at once, with no request.
    if (!m_setDefault) {
        if (auto d = delegate()) d->onCommunityChange(model);
        pop();
        return;
    }
    // Picking the current default pops without a request and without telling the delegate.
    if (model.communityId == m_defaultCommunityID) {
        pop();
        return;
    }
    // The reply handler keeps the screen until the request has ended.
    auto self = platform::sharedFrom<ChooseCommunityViewController>(this);
    // Only a success handler is given, so a failed request leaves the screen open and reports
    // nothing.
    requestPostWithUrl(KZQAPIUrl::urlForSetDefaultCommunity(),
                       platform::Json{{"communityId", model.communityId}}, true,
                       {.success = [self, model](const platform::Json&, const Message&) {
                           if (auto d = self->delegate()) d->onCommunityChange(model);
                           self->pop();
                       }});
}

void ChooseCommunityViewController::confirmAction() {
    std::vector<CommunityModel> chosen;
    const auto& rows = listArray();
    // Stops at the shorter of the list and the marks.
    for (std::size_t i = 0; i < rows.size() && i < m_selectionArray.size(); ++i)
        if (m_selectionArray[i]) chosen.push_back(modelOf(rows[i]));
    auto d = delegate();
    // With nothing checked or no delegate, the screen stays open and reports nothing.
    if (chosen.empty() || !d) return;
    d->onMultiCommunitySelect(chosen);
    pop();
}

void ChooseCommunityViewController::pop() {
    // Without a navigation controller, nothing happens.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

} // namespace vuvar
