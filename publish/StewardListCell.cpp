/*
 * Lays out one steward question row by hand. The constructor creates every subview once.
 * setDataModel places them top to bottom from a running y: content, an optional picture grid, the
 * time line with the reply button, an optional reply table over a stretched bubble, then the
 * separator. getCellHeight repeats that arithmetic without views, so the outer table can size the
 * row. The row is also the data source and delegate of its inner reply table, whose lines come
 * from the stored model's replies. Button taps and reply-line taps go to a weakly held delegate
 * along with the stored model and index path.
 */
#include "publish/StewardListCell.h"

#include "platform/gfx/Image.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ResizableImage.h"
#include "publish/StewardCommentCell.h"
#include "uikit/DateHelper.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIFontCommon.h"
#include "uikit/UIImageViewCommon.h"

#include <climits>
#include <cmath>

namespace vuvar {

namespace {

// Left edge of the name, text, pictures, time and reply table, clearing the 36-point avatar at x
// 10.
constexpr double kLeft = 70;
// Vertical gap between blocks; getCellHeight's constants are built from it.
constexpr double kGap = 10;
// How far the bubble rises above the reply table to show its pointer.
constexpr double kBubbleOverhang = 6;

// Converts each ImageModel into a picture-grid item through Item's constructor, keeping their
// order.
std::vector<PattemPictureView::Item> itemsOf(const std::vector<ImageModel>& images) {
    return {images.begin(), images.end()};
}

} // namespace

std::shared_ptr<StewardListCell> StewardListCell::create(const std::string& reuseIdentifier) {
    auto cell = platform::make<StewardListCell>(reuseIdentifier);
    // Starts at the device width and 100 high, so views laid out before the table sizes the row
    // have a width to use.
    cell->setFrame({0, 0, UIDeviceCommon::deviceWidth(), 100});
    return cell;
}

StewardListCell::StewardListCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    initViews();
}

double StewardListCell::gridPictureSize() {
    // Three pictures share the width less 140, and 4 more for the gaps: a 375-point device gives
    // (375 - 144) / 3 = 77 points each.
    return (UIDeviceCommon::deviceWidth() - 140 - 4) / 3;
}

void StewardListCell::applyGridPictureSize() {
    // Sets the size at the picture-grid class level, so getPictureViewSize measures with the grid
    // size even before any cell exists.
    PattemPictureView::setPictureSizes(gridPictureSize());
}

void StewardListCell::initViews() {
    const double W = UIDeviceCommon::deviceWidth();
    auto& content = *contentView();
    // The buttons belong to the row, so their actions may refer to it directly.
    m_headImageView = platform::Button::create();
    // Half of the 36-point avatar, making it round.
    m_headImageView->layer().setCornerRadius(18);
    m_headImageView->setClipsToBounds(true);
    m_headImageView->addTarget([this] { onHeadImageClick(); }, platform::ControlEventTouchUpInside);
    m_headPicture = platform::ImageView::create();
    // Touches pass through to the button beneath, so an avatar tap reaches onHeadImageClick.
    m_headPicture->setUserInteractionEnabled(false);
    // Resizes along with the button, whose frame setDataModel sets on each fill.
    m_headPicture->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_headImageView->addSubview(m_headPicture);
    content.addSubview(m_headImageView);

    m_labelName = platform::Label::create();
    m_labelName->setFont(platform::Font::system(14));
    m_labelName->setTextColor(platform::Color::fromHex(0x555555));
    content.addSubview(m_labelName);
    m_toStaffName = platform::Label::create();
    m_toStaffName->setFont(platform::Font::system(14));
    m_toStaffName->setTextColor(platform::Color::fromHex(0x555555));
    m_toStaffName->setTextAlignment(platform::TextAlignment::right);
    content.addSubview(m_toStaffName);

    m_contentLabel = platform::Label::create();
    m_contentLabel->setTextColor(UIColorCommon::colorForTextDuplicateBlackColor());
    m_contentLabel->setFont(UIFontCommon::fontForTextContentFont());
    m_contentLabel->setNumberOfLines(0);
    content.addSubview(m_contentLabel);

    m_pictureView = PattemPictureView::create();
    m_pictureView->setPictureSize(gridPictureSize());
    content.addSubview(m_pictureView);

    // Only x and width matter here; setDataModel sets y.
    m_tipsLabel = platform::Label::create(platform::Rect{kLeft, 0, 180, 20});
    m_tipsLabel->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    m_tipsLabel->setFont(UIFontCommon::fontForTextTipsFont());
    content.addSubview(m_tipsLabel);

    m_timeLabel = platform::Label::create();
    m_timeLabel->setHidden(true);
    content.addSubview(m_timeLabel);
    m_jobLabel = platform::Label::create();
    m_jobLabel->setHidden(true);
    content.addSubview(m_jobLabel);
    m_deleteButton = platform::Button::create();
    m_deleteButton->setTitle("删除");
    m_deleteButton->setTitleColor(UIColorCommon::colorForDefaultColor());
    m_deleteButton->titleLabel()->setFont(UIFontCommon::fontForTextTipsFont());
    m_deleteButton->addTarget([this] { deleteButtonAction(); }, platform::ControlEventTouchUpInside);
    m_deleteButton->setHidden(true);
    content.addSubview(m_deleteButton);

    // A 40-point square 10 from the right, at x W - 50; setDataModel keeps that x and sets the y.
    m_commentButton = platform::Button::create(platform::ButtonType::custom, {W - 10 - 40, 0, 40, 40});
    m_commentButton->setImage(platform::Image::named(Pictures::kStewardCommentImage));
    // The icon sits at the button's right edge, in line with the 10-point margin.
    m_commentButton->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::right);
    m_commentButton->addTarget([this] { commentButtonAction(); }, platform::ControlEventTouchUpInside);
    content.addSubview(m_commentButton);

    m_commentGroundView = platform::ImageView::create();
    // The bubble stretches below its pointer: its top 20 points keep their shape.
    if (auto bubble = platform::Image::named(Pictures::kStewardCommentGround))
        m_commentGroundView->setDrawHook(
            [ground = platform::ResizableImage{bubble, {20, 0, 0, 0}}](
                platform::View& view, platform::Canvas& canvas, const platform::Rect&) {
                ground.drawInRect(canvas, view.bounds());
            });
    content.addSubview(m_commentGroundView);
    // Scrolling is off because the table is sized to hold every reply.
    m_commentTableView = platform::TableView::create();
    m_commentTableView->setBackgroundColor(platform::Color::clear());
    m_commentTableView->setScrollEnabled(false);
    m_commentTableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::none);
    m_commentTableView->registerCellFactory(
        StewardCommentCell::kReuseIdentifier,
        [](const std::string& identifier) { return StewardCommentCell::create(identifier); });
    content.addSubview(m_commentTableView);

    // A half-point line across the full width; setDataModel moves it to the row's bottom.
    m_lineView = platform::View::create({0, 0, W, 0.5});
    m_lineView->setBackgroundColor(UIColorCommon::colorForLineColor());
    content.addSubview(m_lineView);
}

void StewardListCell::setSuperVC(const std::shared_ptr<platform::ViewController>& vc) {
    // The picture grid gets the same controller.
    m_superVC = vc;
    m_pictureView->setSuperVC(vc);
}

void StewardListCell::setDataModel(const CommunityStewardModel& model) {
    // The inner table's source is set here: the cell is shared by then.
    m_commentTableView->setDataSource(platform::weakFrom<StewardListCell>(this));
    m_commentTableView->setDelegate(platform::weakFrom<StewardListCell>(this));
    const double W = UIDeviceCommon::deviceWidth();
    m_dataModel = model;
    // The optional blocks start hidden on every fill, so a reused row shows only what this model
    // has.
    m_pictureView->setHidden(true);
    m_commentTableView->setHidden(true);
    m_commentGroundView->setHidden(true);
    m_contentLabel->setText(model.content);

    m_headImageView->setFrame({10, 13, 36, 36});
    // The avatar picture fills the 36-point button.
    m_headPicture->setFrame(m_headImageView->bounds());
    UIImageViewCommon::loadHeadSquareImageWithUrl(*m_headPicture, model.portrait);
    m_labelName->setFrame({kLeft, 17, 150, 13});
    m_labelName->setText(model.nickname);
    // Centres the 14-high label on the 13-high name: 17 + (13 - 14) / 2 = 16.5.
    m_toStaffName->setFrame({W - 10 - 80, 17 + (13 - 14) / 2.0, 80, 14});
    // An empty staff name leaves the label blank instead of showing a bare prefix.
    m_toStaffName->setText(model.staffName.empty() ? std::string() : "to:" + model.staffName);

    const double contentHeight = getContentLabelHeight(model.content);
    // The text starts at 40 (30 + kGap) and is W - 80 wide, the same width getContentLabelHeight
    // measures at.
    m_contentLabel->setFrame({kLeft, 30 + kGap, W - kLeft - 10, contentHeight});
    double y = m_contentLabel->frame().maxY() + kGap;
    if (!model.images.empty()) {
        const auto items = itemsOf(model.images);
        // The grid's size comes from its items; its width is not stretched to the row.
        const auto size = PattemPictureView::getPictureViewSize(items);
        m_pictureView->setHidden(false);
        m_pictureView->setFrame({kLeft, y, size.width, size.height});
        m_pictureView->setModelArr(items);
        y = m_pictureView->frame().maxY() + kGap;
    }
    m_tipsLabel->setFrame({kLeft, y, 180, 20});
    m_tipsLabel->setText(DateHelper::relativeFromServerTime(
        model.createTime ? platform::Json(*model.createTime) : platform::Json()));
    // Puts the 40-point button's centre on the 20-point time label's centre: y - 10 + 20 = y + 10.
    m_commentButton->setFrame({W - 50, y - 10, 40, 40});
    y = m_tipsLabel->frame().maxY() + kGap;
    if (!model.replies.empty()) {
        m_commentTableView->setHidden(false);
        m_commentGroundView->setHidden(false);
        // The height is the sum of the reply lines' heights, the same values the inner table uses
        // for its rows, so every line shows without scrolling.
        const platform::Rect table{kLeft, y, W - kLeft - 10, getCommentHeight(model.replies)};
        m_commentTableView->setFrame(table);
        // Reloads after the frame is set and after m_dataModel holds the new replies, which the
        // data source reads.
        m_commentTableView->reloadData();
        // A table at y 200 that is 60 high, for example, gives a bubble at 194 that is 66 high,
        // with the pointer above the first line.
        m_commentGroundView->setFrame(
            {table.x, table.y - kBubbleOverhang, table.width, table.height + kBubbleOverhang});
        y = table.maxY() + kGap;
    }
    // The separator's bottom edge meets y, the row's full height.
    m_lineView->setFrame({0, y - 0.5, W, 0.5});
    // A canReply() of 0 hides the button; any other value shows it.
    m_commentButton->setHidden(canReply() == 0);
    // Tours and tests find a question's reply button by the question.
    m_commentButton->setAccessibilityIdentifier("steward-reply-" +
                                                std::to_string(model.questionId.value_or(0)));
}

double StewardListCell::getContentLabelHeight(const std::string& content) {
    // Empty text takes no height, so the content block shrinks to its gaps.
    if (content.empty()) return 0;
    // Measures a throwaway label at deviceWidth - 80, the width setDataModel gives the text.
    auto label = platform::Label::create(platform::Rect{0, 0, UIDeviceCommon::deviceWidth() - 80, 0});
    label->setFont(UIFontCommon::fontForTextContentFont());
    label->setNumberOfLines(0);
    label->setText(content);
    return label->sizeThatFits({UIDeviceCommon::deviceWidth() - 80, 0}).height;
}

double StewardListCell::getCommentHeight(const std::vector<StewardReplyModel>& replies) {
    double height = 0;
    for (const auto& reply : replies)
        height += StewardCommentCell::getCellHeight(reply);
    return height;
}

// Follows setDataModel's layout: 40 above the text, then kGap, the 20-point time line and kGap,
// which makes A + 80. Pictures add P and another kGap, making A + P + 90. A = 34 with no pictures
// gives 114; replies of 20 and 25 then add 10 + 45, giving 169.
double StewardListCell::getCellHeight(const CommunityStewardModel& model) {
    // Called first, so picture-grid heights use the grid size even when no cell has been built
    // yet.
    applyGridPictureSize();
    const double A = getContentLabelHeight(model.content);
    const double P =
        model.images.empty() ? 0 : PattemPictureView::getPictureViewSize(itemsOf(model.images)).height;
    double height = P > 0 ? P + A + 90 : A + 80;
    if (!model.replies.empty()) height += kGap + getCommentHeight(model.replies);
    return height;
}

void StewardListCell::commentButtonAction() {
    // Nothing happens once the delegate is gone.
    if (auto delegate = m_delegate.lock())
        delegate->stewardListCell_selectedCommentAction_indexPath(*this, m_dataModel, m_dataIndexPath);
}

void StewardListCell::deleteButtonAction() {
    if (auto delegate = m_delegate.lock())
        delegate->stewardListCell_selectedDeleteForIndexPath(*this, m_dataIndexPath);
}

void StewardListCell::onHeadImageClick() {
    if (auto delegate = m_delegate.lock()) delegate->stewardHeadClick(m_dataIndexPath);
}

void StewardListCell::tableView_performAction_forRowAtIndexPath(platform::TableView&,
                                                                const std::string& action,
                                                                const platform::IndexPath& indexPath) {
    const int line = indexPath.row;
    // Handles only the copy action, and only for an existing reply. It copies the reply's content
    // without the name.
    if (action != "copy" || line < 0 || line >= static_cast<int>(m_dataModel.replies.size())) return;
    platform::Pasteboard::general().setString(m_dataModel.replies[static_cast<std::size_t>(line)].content);
}

// ---- reply lines ----

int StewardListCell::tableView_numberOfRowsInSection(platform::TableView&, int) {
    // One reply line per row, read from the model stored by the last setDataModel.
    return static_cast<int>(m_dataModel.replies.size());
}

std::shared_ptr<platform::TableViewCell>
StewardListCell::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                 const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<StewardCommentCell>(
        tableView.dequeueReusableCellWithIdentifier_forIndexPath(StewardCommentCell::kReuseIdentifier,
                                                                 indexPath));
    // A fresh line cell when the dequeue gives none or a cell of another type.
    if (!cell) cell = StewardCommentCell::create();
    // Width from the inner table and height from the same measure the table uses, both set before
    // setDataModel reads the content width.
    cell->setFrame({0, 0, tableView.bounds().width, tableView_heightForRowAtIndexPath(tableView, indexPath)});
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(m_dataModel.replies.size()))
        cell->setDataModel(m_dataModel.replies[static_cast<std::size_t>(indexPath.row)]);
    // Lines highlight only when canReply() is non-zero.
    cell->setSelectionStyle(canReply() != 0 ? platform::TableViewCellSelectionStyle::defaultStyle
                                            : platform::TableViewCellSelectionStyle::none);
    return cell;
}

double StewardListCell::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                          const platform::IndexPath& indexPath) {
    // Rows outside the replies get a height of 0.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(m_dataModel.replies.size())) return 0;
    return StewardCommentCell::getCellHeight(m_dataModel.replies[static_cast<std::size_t>(indexPath.row)]);
}

void StewardListCell::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                        const platform::IndexPath& indexPath) {
    // With a canReply() of 1, a line tap works like the reply button; any other value only
    // deselects.
    if (canReply() == 1) commentButtonAction();
    tableView.deselectRowAtIndexPath(indexPath, true);
}

} // namespace vuvar
