/*
 * Builds the list shared by the module-function tabs. The constructor stores the title and module
 * code and sets the page size. viewDidLoad builds the table under the top bars, makes this screen
 * its data source and delegate, and starts the first page request for the module's functions. Each
 * row's function comes from the subclass through modelAt and fills the cell's picture, name and
 * subtitle; configureCell then adds the subclass's own touches. A tap deselects the row and pushes
 * that row's function.
 */
#include "home/ModuleFunctionsViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/NavigationBar.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

ModuleFunctionsViewController::ModuleFunctionsViewController(platform::CreateKey key, std::string title,
                                                             std::string moduleCode, std::int64_t pageSize)
    : KZQPageViewController(key), m_title(std::move(title)), m_moduleCode(std::move(moduleCode)) {
    // The page size is set here, before viewDidLoad sends the first page request.
    setPageSize(pageSize);
}

ConfFuncsModel ModuleFunctionsViewController::modelOf(const platform::Json& row) {
    // A row that is not a JSON object (null, a number, a string) gives a default model instead of
    // being mapped.
    return row.is_object() ? platform::fromJson<ConfFuncsModel>(row) : ConfFuncsModel{};
}

void ModuleFunctionsViewController::viewDidLoad() {
    KZQPageViewController::viewDidLoad();
    setNaviBarLeftBtn(nullptr);
    setNaviBarTitle(m_title);

    const auto bounds = view()->bounds();
    // The table starts below the top bars and fills the rest of the view: on a view 667 points
    // high it is 667 - kTopBarsHeight high.
    m_dataTableView = platform::TableView::create({0, platform::NavigationBar::kTopBarsHeight, bounds.width,
                                                   bounds.height - platform::NavigationBar::kTopBarsHeight});
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    auto self = platform::sharedFrom<ModuleFunctionsViewController>(this);
    // The table gets weak references only, so it does not keep this screen alive.
    m_dataTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_dataTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    m_dataTableView->registerCellFactory(kCellIdentifier, [](const std::string& identifier) {
        return StewardlListItemCell::create(identifier);
    });
    view()->addSubview(m_dataTableView);

    // The module code and icon size 3 are set before the first-page request below, so that request
    // carries them.
    setRequestParamBeanObject(platform::Json{{"moduleCode", m_moduleCode}, {"iconSize", kIconSize}});
    setRequestUrl(KZQAPIUrl::urlForStewardFrontPage());
    setPageTableView(m_dataTableView);
    setShowEmptView(true);
    requestDataForFirstPageWithCompletionBlock({});
}

std::shared_ptr<platform::TableViewCell>
ModuleFunctionsViewController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                               const platform::IndexPath& indexPath) {
    // The cast holds because the factory registered in viewDidLoad builds only
    // StewardlListItemCell for this identifier.
    auto cell = std::static_pointer_cast<StewardlListItemCell>(
        tableView.dequeueReusableCellWithIdentifier_forIndexPath(kCellIdentifier, indexPath));
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Past the end of the subclass's data this is an empty model, so such a row shows blank texts.
    const ConfFuncsModel model = modelAt(row);
    UIImageViewCommon::loadImageWithUrl(*cell->forgeImageView(), model.iconUrl);
    cell->mainTitle()->setText(model.funcName);
    cell->subTitle()->setText(model.subtitle);
    // configureCell runs after the shared texts are set, so the subclass's touches come last.
    configureCell(*cell, row);
    return cell;
}

std::shared_ptr<platform::View>
ModuleFunctionsViewController::tableView_viewForHeaderInSection(platform::TableView&, int) {
    // A view 0.1 points high across the full width, matching the header height the class returns.
    return platform::View::create({0, 0, view()->bounds().width, 0.1});
}

std::shared_ptr<platform::View>
ModuleFunctionsViewController::tableView_viewForFooterInSection(platform::TableView&, int) {
    return platform::View::create({0, 0, view()->bounds().width, 0.1});
}

void ModuleFunctionsViewController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                      const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A row past the subclass's data pushes an empty model.
    pushByFuncsModel(modelAt(static_cast<std::size_t>(indexPath.row)));
}

} // namespace vuvar
