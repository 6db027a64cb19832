/*
 * Runs the steward tab. After the base loads, two list blocks rebuild or extend m_configDataArray
 * from the fetched rows. modelAt and configureCell read that array to show each tick, and each
 * tick is tagged with its row. A tick tap posts the new state; only a successful post runs
 * choiceSaved, which marks the matching function by its code, reloads the table and hands the
 * checked functions to KZQRule.
 */
#include "home/StewardViewController.h"

#include "core/KZQAPIUrl.h"
#include "core/KZQRule.h"
#include "platform/foundation/Lifetime.h"

namespace vuvar {

std::shared_ptr<StewardViewController> StewardViewController::create() {
    return platform::make<StewardViewController>();
}

StewardViewController::StewardViewController(platform::CreateKey key)
    : ModuleFunctionsViewController(key, "管家", kModuleCode, kPageSize) {}

void StewardViewController::viewDidLoad() {
    ModuleFunctionsViewController::viewDidLoad();
    // The base hands the screen itself to the blocks, so they hold no reference to it.
    setDidListArrayUpdateBlock([](KZQPageViewController& screen, const platform::Json& rows) {
        // The cast holds because these blocks are set only by this screen.
        auto& self = static_cast<StewardViewController&>(screen);
        self.m_configDataArray.clear();
        for (const auto& row : rows)
            self.m_configDataArray.push_back(modelOf(row));
    });
    setDidListArrayAddBlock([](KZQPageViewController& screen, const platform::Json& rows) {
        auto& self = static_cast<StewardViewController&>(screen);
        for (const auto& row : rows)
            self.m_configDataArray.push_back(modelOf(row));
    });
}

ConfFuncsModel StewardViewController::modelAt(std::size_t row) const {
    return row < m_configDataArray.size() ? m_configDataArray[row] : ConfFuncsModel{};
}

void StewardViewController::configureCell(StewardlListItemCell& cell, std::size_t row) {
    // A missing isChecked counts as unticked.
    cell.setCheck(modelAt(row).isChecked.value_or(0) != 0);
    cell.setDelegate(
        std::weak_ptr<StewardlListItemCellDelegate>(platform::sharedFrom<StewardViewController>(this)));
    cell.selectButton()->setHidden(false);
    // The row index as tag is how onSelectChange finds the function.
    cell.selectButton()->setTag(static_cast<int>(row));
}

void StewardViewController::onSelectChange(platform::Button& button, bool isSelect) {
    const int tag = button.tag();
    // A tag outside listArray is ignored; the function is read from the base's raw rows, not from
    // m_configDataArray.
    if (tag < 0 || static_cast<std::size_t>(tag) >= listArray().size()) return;
    const ConfFuncsModel model = modelOf(listArray()[static_cast<std::size_t>(tag)]);
    // isSelect is the state before the tap, so a ticked function is sent as 0 and an unticked one
    // as 1.
    const std::int64_t isChecked = isSelect ? 0 : 1;
    requestPostWithUrl(
        KZQAPIUrl::urlForStewardSaveConfig(),
        platform::Json{{"funcCode", model.funcCode}, {"isChecked", isChecked}}, true,
        {.success = [this, funcCode = model.funcCode, isChecked](const platform::Json&, const Message&) {
            choiceSaved(funcCode, isChecked);
        }});
}

void StewardViewController::choiceSaved(const std::string& funcCode, std::int64_t isChecked) {
    // The list may have been reloaded meanwhile: the row's index says nothing any more, its code
    // does.
    for (auto& function : m_configDataArray)
        if (function.funcCode == funcCode) function.isChecked = isChecked;
    if (dataTableView()) dataTableView()->reloadData();
    std::vector<ConfFuncsModel> chosen;
    for (const auto& function : m_configDataArray)
        if (function.isChecked.value_or(0) == 1) chosen.push_back(function);
    KZQRule::instanceSingleton().configFuncArray = std::move(chosen);
}

} // namespace vuvar
