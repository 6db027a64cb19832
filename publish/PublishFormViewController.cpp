/*
 * Drives every publishing form from its Form description. loadTableView builds each row once and
 * keeps it, and the data source hands out those same cells in three sections: community, the
 * middle rows and the command button. The community row pushes the registered chooser, whose
 * answer comes back through onMultiCommunitySelect. The picture cell reports its height and its
 * hash list through blocks that hold the form weakly. The command button runs firstRefusal and,
 * when nothing refuses, the subclass's sendForm, whose request ends in successBlock; section 1's
 * count, cells and heights all come from middleRows, so they agree.
 */
#include "publish/PublishFormViewController.h"

#include "core/KZQRule.h"
#include "core/PageTargets.h"
#include "platform/foundation/Lifetime.h"
#include "platform/services/KeyboardManager.h"
#include "platform/ui/NavigationController.h"
#include "publish/ListLabels.h"
#include "uikit/LocalizedText.h"
#include "uikit/NSStringCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIImageCommon.h"
#include "uikit/ZIZAlertView.h"

namespace vuvar {

namespace {

// The input texts and the picture hint take the list screens' shared grays.
constexpr platform::Color kInputColor = kListDarkGray;
constexpr platform::Color kHintColor = kListLightGray;

// A text counts as empty when nothing but spaces and tabs stands in it; line breaks count.
bool isEmptyText(const std::string& text) {
    return NSStringCommon::trim(text).empty();
}

// A row's cell at the size the table will give it, so that what it holds keeps its place from
// the edges when the table sizes it.
std::shared_ptr<platform::TableViewCell> rowCell(double width, double height) {
    auto cell = platform::TableViewCell::create();
    cell->setFrame({0, 0, width, height});
    cell->layoutIfNeeded();
    return cell;
}

// Puts the name at the first "%@" and the count at the first "%ld": "%@ 等%ld个小区" with "A" and 3
// gives "A 等3个小区".
std::string filled(std::string format, const std::string& name, std::size_t count) {
    format.replace(format.find("%@"), 2, name);
    format.replace(format.find("%ld"), 3, std::to_string(count));
    return format;
}

} // namespace

PublishFormViewController::PublishFormViewController(platform::CreateKey key, Form form)
    : KZQPlainViewController(key), m_form(std::move(form)) {}

void PublishFormViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    setNaviBarTitle(m_form.barTitle);
    loadTableView();
}

void PublishFormViewController::viewDidAppear(bool animated) {
    KZQPlainViewController::viewDidAppear(animated);
    // The keyboard manager's switches go on when the form appears and off again in
    // viewDidDisappear.
    platform::KeyboardManager::shared().setSwitches(true);
}

void PublishFormViewController::viewDidDisappear(bool animated) {
    KZQPlainViewController::viewDidDisappear(animated);
    platform::KeyboardManager::shared().setSwitches(false);
}

void PublishFormViewController::loadTableView() {
    const auto bounds = view()->bounds();
    const double width = bounds.width;
    // The table starts under the plain navigation bar; its height never goes below zero when the
    // bounds are shorter than the bar.
    const double top = KZQPlainNavigationBar::barSize().height;
    m_dataTableView = platform::TableView::create({0, top, width, std::max(0.0, bounds.height - top)},
                                                  platform::TableViewStyle::plain);
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setBackgroundColor(platform::Color::fromRGB255(247, 247, 247));
    auto self = platform::sharedFrom<PublishFormViewController>(this);
    // The table holds the form only weakly as its data source and delegate, so it does not keep
    // the form alive.
    m_dataTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_dataTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(m_dataTableView);

    // Every row cell is made once here and kept; the data source returns these same objects, so
    // what was typed survives reloads.
    m_communityCell = rowCell(width, kCommunityRowHeight);
    m_communityCell->textLabel()->setText(kCommunityPlaceholder);
    m_communityCell->textLabel()->setFont(platform::Font::system(14));
    m_communityCell->textLabel()->setTextColor(kInputColor);

    if (m_form.titleRow) {
        m_titleCell = rowCell(width, kTitleRowHeight);
        m_titleCell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
        double left = 15;
        if (m_form.titleLabel) {
            auto label = platform::Label::create(platform::Rect{15, 0, 70, kTitleRowHeight});
            label->setText(m_form.titleLabel);
            label->setFont(platform::Font::system(14));
            label->setTextColor(kInputColor);
            m_titleCell->contentView()->addSubview(label);
            // The 70-point label starts at 15, so the field starts at 85 instead of 15; either way
            // it ends 15 points from the right edge.
            left = 85;
        }
        const auto row = m_titleCell->contentView()->bounds();
        m_titleField = platform::TextField::create({left, 0, row.width - left - 15, row.height});
        m_titleField->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
        m_titleField->setPlaceholder(kTitlePlaceholder);
        m_titleField->setTextColor(kInputColor);
        m_titleField->setFont(platform::Font::system(14));
        m_titleCell->contentView()->addSubview(m_titleField);
    }

    m_contentCell = rowCell(width, kContentRowHeight);
    m_contentCell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    const auto contentRow = m_contentCell->contentView()->bounds();
    // The text view leaves a 10-point margin on every side of the 200-point row.
    m_contentTextView = platform::TextView::create({10, 10, contentRow.width - 20, contentRow.height - 20});
    m_contentTextView->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    m_contentTextView->setTextColor(kInputColor);
    m_contentTextView->setFont(platform::Font::system(14));
    m_contentCell->contentView()->addSubview(m_contentTextView);

    if (m_form.pictureHint) {
        m_picsCell = TextViewByLoadPictureCell::create(platform::TableViewCellStyle::defaultStyle,
                                                       TextViewByLoadPictureCell::kReuseIdentifier);
        m_picsCell->setSuperVC(self);
        m_picsCell->removeInfoTextView();
        // Starts at the first picture height, 77, plus the 25 points of hint space: a 102-point
        // row until the cell reports another height.
        m_picCellHeight = kFirstPictureCellHeight;
        m_picsCell->setFrame({0, 0, width, m_picCellHeight + kPictureHintSpace});
        m_picsCell->layoutIfNeeded();
        auto weak = platform::weakFrom<PublishFormViewController>(this);
        // Each height the cell reports is stored and the whole table reloaded, so heightForRow
        // returns it plus 25 (a reported 160 gives a 185-point row); a form already gone ignores
        // it.
        m_picsCell->setDidUpdateHeightBlock([weak](double height) {
            auto form = weak.lock();
            if (!form) return;
            form->m_picCellHeight = height;
            form->m_dataTableView->reloadData();
        });
        m_picsCell->setGetImageHashsBlock(
            [weak](const std::shared_ptr<TextViewByLoadPictureCell::Hashes>& hashes) {
                // The form shares the cell's live hash list instead of copying it, so pictureKeys
                // and the picture checks see later uploads; a null list is ignored, which keeps
                // m_hashArr pointing at a list.
                if (auto form = weak.lock(); form && hashes) form->m_hashArr = hashes;
            });
        m_picsCell->setSelectionStyle(platform::TableViewCellSelectionStyle::gray);
        const auto row = m_picsCell->contentView()->bounds();
        // The hint sits 8 points above the cell's bottom and keeps that place as the row grows, by
        // its flexible top margin.
        auto hint = platform::Label::create(platform::Rect{10, row.height - 8 - 15, row.width - 25, 15});
        hint->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                  platform::AutoresizingFlexibleTopMargin);
        hint->setFont(platform::Font::system(12));
        hint->setTextColor(kHintColor);
        hint->setNumberOfLines(0);
        hint->setText(m_form.pictureHint);
        m_picsCell->contentView()->addSubview(hint);
    }

    m_commandCell = rowCell(width, kCommandRowHeight);
    m_commandCell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    m_commandCell->setBackgroundColor(platform::Color::clear());
    m_commandCell->contentView()->setBackgroundColor(platform::Color::clear());
    const auto commandRow = m_commandCell->contentView()->bounds();
    m_commandButton = platform::Button::create(platform::ButtonType::custom,
                                               {10, 30, commandRow.width - 20, commandRow.height - 40});
    m_commandButton->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    m_commandButton->setTitle(kCommandTitle);
    m_commandButton->setBackgroundImage(
        UIImageCommon::imageWithColor(platform::Color::fromRGB255(53, 171, 232)));
    m_commandButton->layer().setCornerRadius(5);
    m_commandButton->setClipsToBounds(true);
    m_commandButton->addTarget(platform::weakCall(this, &PublishFormViewController::onCommandButtonClick),
                               platform::ControlEventTouchUpInside);
    m_commandCell->contentView()->addSubview(m_commandButton);
}

std::vector<std::shared_ptr<platform::TableViewCell>> PublishFormViewController::middleRows() const {
    std::vector<std::shared_ptr<platform::TableViewCell>> rows;
    // Absent rows are skipped, so the count is 1 to 3: a form with both title and pictures gives
    // three rows, one without a title gives content and pictures.
    if (m_titleCell) rows.push_back(m_titleCell);
    rows.push_back(m_contentCell);
    if (m_picsCell) rows.push_back(m_picsCell);
    return rows;
}

int PublishFormViewController::tableView_numberOfRowsInSection(platform::TableView&, int section) {
    switch (section) {
    case 0:
    case 2:
        return 1;
    case 1:
        return static_cast<int>(middleRows().size());
    default:
        return 0;
    }
}

std::shared_ptr<platform::TableViewCell>
PublishFormViewController::tableView_cellForRowAtIndexPath(platform::TableView&,
                                                           const platform::IndexPath& indexPath) {
    if (indexPath.section == 0) return m_communityCell;
    if (indexPath.section == 2) return m_commandCell;
    const auto rows = middleRows();
    // An index outside the middle rows gets a fresh empty cell rather than a kept one.
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows.size())
        return rows[indexPath.row];
    return platform::TableViewCell::create();
}

double PublishFormViewController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                    const platform::IndexPath& indexPath) {
    if (indexPath.section == 0) return kCommunityRowHeight;
    if (indexPath.section == 2) return kCommandRowHeight;
    const auto rows = middleRows();
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return 0;
    const auto& row = rows[indexPath.row];
    // Rows are told apart by identity against the kept cells; what remains is the picture row,
    // sized from its last reported height plus the hint space.
    if (row == m_titleCell) return kTitleRowHeight;
    if (row == m_contentCell) return kContentRowHeight;
    return m_picCellHeight + kPictureHintSpace;
}

std::shared_ptr<platform::View>
PublishFormViewController::tableView_viewForHeaderInSection(platform::TableView&, int) {
    // Every header is an empty view over the 10-point gap between sections.
    return platform::View::create();
}

void PublishFormViewController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                  const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Only the community row acts on a tap; the picture cell's gray highlight is just cleared.
    if (indexPath.section == 0) openChooser();
}

void PublishFormViewController::openChooser() {
    const auto& make = PageTargets::shared().communityChooser;
    // Nothing opens until a chooser maker has been registered in PageTargets.
    if (!make) return;
    std::vector<CommunityModel> ticked = m_currentCommunities;
    if (ticked.empty()) {
        // The home page's current community, ticked to start from.
        CommunityModel current;
        current.communityId = KZQRule::communityId();
        current.shortName = KZQRule::communityShortName().value_or("");
        current.communityName = KZQRule::communityName().value_or("");
        ticked.push_back(current);
    }
    // The chooser gets this form as its delegate and the ticked list to start from; it is pushed
    // only when the form is inside a navigation controller.
    auto chooser = make(ticked, platform::sharedFrom<PublishFormViewController>(this));
    if (auto navigation = navigationController()) navigation->pushViewController(chooser, true);
}

std::string PublishFormViewController::communityRowText(const std::vector<CommunityModel>& communities) {
    if (communities.empty()) return kCommunityPlaceholder;
    if (communities.size() == 1) return communities.front().shortName;
    return filled(kSeveralCommunities, communities.front().shortName, communities.size());
}

void PublishFormViewController::onMultiCommunitySelect(const std::vector<CommunityModel>& communities) {
    // An empty answer is ignored, so the earlier choice and row text stay.
    if (communities.empty()) return;
    m_currentCommunities = communities;
    m_communityCell->textLabel()->setText(communityRowText(communities));
}

std::string PublishFormViewController::communityIds() const {
    std::string ids;
    for (const auto& community : m_currentCommunities) {
        // Communities 12 and 7 give "12,7"; no choice gives the empty text.
        if (!ids.empty()) ids += ",";
        ids += std::to_string(community.communityId);
    }
    return ids;
}

std::string PublishFormViewController::titleText() const {
    return m_titleField ? m_titleField->text() : std::string();
}

std::string PublishFormViewController::contentText() const {
    return m_contentTextView ? m_contentTextView->text() : std::string();
}

std::vector<ImageModel> PublishFormViewController::pictureKeys() const {
    std::vector<ImageModel> keys;
    // Each hash becomes an ImageModel with only imageUrl set, in the list's order; no pictures
    // give no keys.
    for (const auto& hash : *m_hashArr) {
        ImageModel key;
        key.imageUrl = hash;
        keys.push_back(std::move(key));
    }
    return keys;
}

std::optional<std::string> PublishFormViewController::firstRefusal() const {
    // Whatever the other rows hold, a picture still on its way could not be sent.
    if (m_picsCell && m_picsCell->hasPendingUploads()) return localizedText(kUploadingKey);
    // Rules run in the order the Form lists them and the first that fails gives its tip; later
    // rules are not looked at.
    for (const auto& rule : m_form.checks) {
        bool fails = false;
        switch (rule.check) {
        case Check::community:
            fails = m_currentCommunities.empty();
            break;
        case Check::title:
            fails = isEmptyText(titleText());
            break;
        case Check::content:
            fails = isEmptyText(contentText());
            break;
        case Check::tooFewPictures:
            // With a minimum of 1 an empty picture list fails; with 0 this check never fails.
            fails = m_hashArr->size() < m_form.minimumPictures;
            break;
        case Check::tooManyPictures:
            // Ten hashes fail, nine pass.
            fails = m_hashArr->size() > kMaximumPictures;
            break;
        }
        if (fails) return std::string(rule.text);
    }
    return std::nullopt;
}

void PublishFormViewController::onCommandButtonClick() {
    if (auto refusal = firstRefusal()) {
        // A refusal only shows its tip; nothing is sent and the input stays as it is.
        ZIZAlertView::showAlertCaution(*refusal);
        return;
    }
    // sendForm belongs to the subclass and is reached only when nothing refuses.
    sendForm();
}

RequestSuccessBlock PublishFormViewController::successBlock() {
    return
        [weak = platform::weakFrom<PublishFormViewController>(this)](const platform::Json&, const Message&) {
            auto form = weak.lock();
            if (!form) return;
            ZIZAlertView::showAlertCaution(std::string(form->m_form.successText));
            // The list is told before the pop, while the form is still on the navigation stack.
            if (form->m_onSendSuccessBlock) form->m_onSendSuccessBlock();
            if (auto navigation = form->navigationController()) navigation->popViewControllerAnimated(true);
        };
}

} // namespace vuvar
