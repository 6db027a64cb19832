/*
 * Turns the paged JSON of the list request into month sections of AdviceModel rows and serves them
 * to the table. The update block rebuilds the sections from its rows and the add block appends to
 * them; both go through addDataToArrayReload, which files each row under the name
 * sectionNameForTime gives. A section name is the year's digits followed by the month in Chinese
 * numerals, and each header shows the part after the year. A tap pushes the detail screen, whose
 * reply callback lets markReplied update the matching row in place.
 */
#include "requests/AdviceListController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextRange.h"
#include "requests/AdviceDetailController.h"
#include "requests/AdviceTableCell.h"
#include "uikit/DateHelper.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace vuvar {

namespace {

// Indexed by digit value, so '7' - '0' picks 七.
const std::array<const char*, 10> kNumerals{"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
// The unit of each position counted from the right.
const std::array<const char*, 13> kUnits{"个", "十", "百", "千", "万", "十", "百",
                                         "千", "亿", "十", "百", "千", "兆"};

// The last UTF-8 character of a text taken away.
std::string withoutLastCharacter(std::string text) {
    // Pops bytes from the end until it has popped one that is not a UTF-8 continuation byte
    // (10xxxxxx), that is, the first byte of the last character; the three bytes of one numeral go
    // together. An empty text stays empty.
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) break;
    }
    return text;
}

} // namespace

std::shared_ptr<AdviceListController> AdviceListController::create(std::int64_t type) {
    return platform::make<AdviceListController>(type);
}

AdviceListController::AdviceListController(platform::CreateKey key, std::int64_t type)
    : KZQPageViewController(key), m_type(type) {}

void AdviceListController::viewDidLoad() {
    KZQPageViewController::viewDidLoad();
    hideNaviBar(true);
    loadTableView();
}

void AdviceListController::loadTableView() {
    m_dataTableView = platform::TableView::create(view()->bounds());
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForR(247, 247, 247));
    m_dataTableView->setDataSource(platform::weakFrom<AdviceListController>(this));
    m_dataTableView->setDelegate(platform::weakFrom<AdviceListController>(this));
    // Cells dequeued under kReuseIdentifier are made by AdviceTableCell::create with that
    // identifier.
    m_dataTableView->registerCellFactory(
        AdviceTableCell::kReuseIdentifier,
        [](const std::string& identifier) { return AdviceTableCell::create(identifier); });
    m_dataTableView->setTableFooterView(platform::View::create({0, 0, 1, 1}));
    view()->addSubview(m_dataTableView);

    // The "type" parameter, the URL and the paging table are all set before the first page is
    // requested below.
    setRequestParamBeanObject(platform::Json{{"type", m_type}});
    setRequestUrl(KZQAPIUrl::urlForPropertyAdviceList());
    setPageTableView(m_dataTableView);
    setShowEmptView(true);
    requestDataForFirstPageWithCompletionBlock({});
    auto weak = platform::weakFrom<AdviceListController>(this);
    // Both blocks hold the controller only weakly; this one rebuilds the sections from the rows,
    // the add block appends to them, and each then reloads the whole table.
    setDidListArrayUpdateBlock([weak](KZQPageViewController&, const platform::Json& rows) {
        if (auto self = weak.lock()) {
            self->addDataToArrayReload(true, rows);
            self->m_dataTableView->reloadData();
        }
    });
    setDidListArrayAddBlock([weak](KZQPageViewController&, const platform::Json& rows) {
        if (auto self = weak.lock()) {
            self->addDataToArrayReload(false, rows);
            self->m_dataTableView->reloadData();
        }
    });
}

// The year text goes through atoi, which drops leading zeros and anything after the digits; a
// month text such as "12" becomes 十二, so the name is the year digits, a blank, 十二 and 月.
std::string AdviceListController::sectionNameForTime(double milliseconds) {
    const auto year = DateHelper::dateFromServerTime(milliseconds, "y");
    const auto month = DateHelper::dateFromServerTime(milliseconds, "M");
    return std::to_string(std::atoi(year.c_str())) + " " + translation(month) + "月";
}

// Clearing comes before the array check, so a reload with non-array data empties the list. Each
// row joins the section with its month's name wherever that section stands, and a new month
// appends a section at the end, so sections keep the order in which months first appear. A row
// with no createTime files under the month of time 0.
void AdviceListController::addDataToArrayReload(bool reload, const platform::Json& newData) {
    if (reload) m_dataArray.clear();
    if (!newData.is_array()) return;
    for (const auto& row : newData) {
        auto model = std::make_shared<AdviceModel>(platform::fromJson<AdviceModel>(row));
        const auto name = sectionNameForTime(model->createTime.value_or(0));
        auto section = std::find_if(m_dataArray.begin(), m_dataArray.end(),
                                    [&](const AdviceSectionModel& s) { return s.sectionName == name; });
        if (section != m_dataArray.end())
            section->dataArray.push_back(std::move(model));
        else
            m_dataArray.push_back({{std::move(model)}, name});
    }
}

// A section name starts with the four year digits, so from UTF-16 unit 4 on it holds the blank,
// the month and 月, as in " 十二月"; a name of fewer than 5 units gives an empty header.
std::string AdviceListController::monthHeaderText(const std::string& sectionName) {
    // Counted in characters: a year of other than four digits must not cut a numeral in two.
    if (platform::utf16Length(sectionName) < 5) return {};
    return sectionName.substr(platform::utf8OffsetForUtf16(sectionName, 4));
}

// Reads the digits left to right and gives the i-th of count digits the unit count-1-i places from
// the right, so the last digit always gets 个. A nonzero digit adds its numeral and unit. A zero
// adds one 零 unless the last piece already is one; at 万 or 亿, a zero instead drops a pending 零 and
// adds the unit if it is not already last. Non-digits are skipped but still count as places, and
// only the first 13 characters are read.
std::string AdviceListController::translation(const std::string& digits) {
    std::vector<std::string> pieces;
    const auto count = std::min(digits.size(), kUnits.size());
    for (std::size_t i = 0; i < count; ++i) {
        const char digit = digits[i];
        if (digit < '0' || digit > '9') continue;
        const std::string unit = kUnits[count - 1 - i];
        if (digit != '0') {
            pieces.push_back(kNumerals[static_cast<std::size_t>(digit - '0')]);
            pieces.push_back(unit);
        } else if (unit == "万" || unit == "亿") {
            if (!pieces.empty() && pieces.back() == "零") pieces.pop_back();
            if (pieces.empty() || pieces.back() != unit) pieces.push_back(unit);
        } else if (pieces.empty() || pieces.back() != "零") {
            pieces.push_back("零");
        }
    }
    // A number that begins with a one in the tens is read without the one: 十, 十二, 十万 (as a
    // reader writes months), not 一十, 一十二, 一十万.
    if (pieces.size() >= 2 && pieces[0] == "一" && pieces[1] == "十") pieces.erase(pieces.begin());
    std::string text;
    for (const auto& piece : pieces)
        text += piece;
    // For a text of digits the last piece is 个 or 零, and dropping the last character removes it:
    // "12" gives 一十二个, then 十二个, then 十二; "100" gives 一百零, then 一百; "0" gives 零, and so an empty
    // text.
    return withoutLastCharacter(std::move(text));
}

std::shared_ptr<AdviceModel> AdviceListController::modelAt(const platform::IndexPath& indexPath) const {
    // An index path outside the sections or their rows gives no model.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(m_dataArray.size())) return nullptr;
    const auto& rows = m_dataArray[static_cast<std::size_t>(indexPath.section)].dataArray;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return nullptr;
    return rows[static_cast<std::size_t>(indexPath.row)];
}

// ---- table ----

int AdviceListController::numberOfSectionsInTableView(platform::TableView&) {
    return static_cast<int>(m_dataArray.size());
}

int AdviceListController::tableView_numberOfRowsInSection(platform::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(m_dataArray.size())) return 0;
    return static_cast<int>(m_dataArray[static_cast<std::size_t>(section)].dataArray.size());
}

std::shared_ptr<platform::TableViewCell>
AdviceListController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                      const platform::IndexPath& indexPath) {
    // A dequeued cell of another type, or no cell, is replaced by a fresh AdviceTableCell.
    auto cell =
        std::dynamic_pointer_cast<AdviceTableCell>(tableView.dequeueReusableCellWithIdentifier_forIndexPath(
            AdviceTableCell::kReuseIdentifier, indexPath));
    if (!cell) cell = AdviceTableCell::create();
    if (auto model = modelAt(indexPath)) cell->setModel(*model);
    return cell;
}

double AdviceListController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                               const platform::IndexPath&) {
    return kRowHeight;
}

double AdviceListController::tableView_heightForHeaderInSection(platform::TableView&, int) {
    return kHeaderHeight;
}

std::shared_ptr<platform::View> AdviceListController::tableView_viewForHeaderInSection(platform::TableView&,
                                                                                       int section) {
    const double width = UIDeviceCommon::deviceWidth();
    auto header = platform::View::create({0, 0, width, kHeaderHeight});
    header->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    // The 15-point label is centred in the 35-point header at y 10, with 10-point margins.
    auto label = platform::Label::create(platform::Rect{10, (kHeaderHeight - 15) / 2, width - 20, 15});
    label->setFont(platform::Font::system(12));
    label->setTextColor(platform::Color::fromHex(0x555555));
    if (section >= 0 && section < static_cast<int>(m_dataArray.size()))
        label->setText(monthHeaderText(m_dataArray[static_cast<std::size_t>(section)].sectionName));
    header->addSubview(label);
    return header;
}

double AdviceListController::tableView_heightForFooterInSection(platform::TableView&, int) {
    return 0.01;
}

std::shared_ptr<platform::View> AdviceListController::tableView_viewForFooterInSection(platform::TableView&,
                                                                                       int) {
    return platform::View::create();
}

void AdviceListController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                             const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto model = modelAt(indexPath);
    if (!model) return;
    // The detail is opened by the row's ID; the callback carries that same ID into markReplied and
    // ignores the ID the detail reports.
    auto detail = AdviceDetailController::create(model->ID);
    m_operatingIndexPath = indexPath;
    detail->setOnReplySuccessBlock([weak = platform::weakFrom<AdviceListController>(this), ID = model->ID](
                                       std::int64_t, const std::shared_ptr<ReqAdviceReplyModel>& reply) {
        if (auto self = weak.lock()) self->markReplied(ID, reply);
    });
    // The detail is pushed only when this list sits in a navigation controller.
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

void AdviceListController::markReplied(std::int64_t ID, const std::shared_ptr<ReqAdviceReplyModel>& reply) {
    // The list may have been refreshed or extended since the row was opened: the row is looked
    // for by the request's identifier, never by where it stood.
    for (std::size_t s = 0; s < m_dataArray.size(); ++s) {
        auto& rows = m_dataArray[s].dataArray;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r]->ID != ID) continue;
            // Status becomes 1 even when the reply record is null; in that case the replies stay
            // as they were and only the row is reloaded.
            rows[r]->status = 1;
            if (reply) {
                AdviceReplyModel line;
                line.content = reply->content.value_or("");
                line.images = reply->images.value_or(std::vector<ImageModel>{});
                // The replies become the single line built from the reply record, with missing
                // content and images taken as empty.
                rows[r]->replies = {line};
            }
            // Only that row is reloaded, and the first row with the ID ends the search, so a later
            // row with the same ID is left unchanged.
            m_dataTableView->reloadRowsAtIndexPaths({{static_cast<int>(s), static_cast<int>(r)}},
                                                    platform::TableViewRowAnimation::none);
            return;
        }
    }
}

} // namespace vuvar
