/*
 * Builds one message-list row and shows one message in it. The constructor places the unread spot,
 * the title with its badge inside it, the day and two lines of content in a container, and puts
 * the choose mark beside the container in the content view. setModel fills the texts, the read
 * flag and the badge. setNormalStatus or setEditStatusSeleted must follow it: only placeTitle,
 * which both call, applies the read flag to the spot and reflows the title and badge for the new
 * text.
 */
#include "messages/MessageListCell.h"

#include "platform/gfx/Image.h"
#include "uikit/DateHelper.h"
#include "uikit/NSStringCommon.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIFontCommon.h"

#include <algorithm>

namespace vuvar {

namespace {

const char* const kNoTitle = "无标题";
const char* const kNoContent = "无内容";

struct Badge {
    const char* letter;
    std::uint32_t color;
};

// Returns the table entry at index msgType. A missing type or any value outside 0 to 2, for
// example 3 or -1, gives nullptr, which setModel turns into a hidden badge.
const Badge* badgeOf(std::optional<std::int64_t> type) {
    static const Badge badges[] = {{"筠", 0x1FBEA9}, {"商", 0xF03821}, {"物", 0xFB731F}};
    if (!type || *type < 0 || *type > 2) return nullptr;
    return &badges[*type];
}

} // namespace

std::shared_ptr<MessageListCell> MessageListCell::create(const std::string& reuseIdentifier) {
    auto cell = platform::make<MessageListCell>(reuseIdentifier);
    // The frame uses the same device width the constructor reads for its subviews, so the
    // right-aligned day and the content width line up with the row.
    cell->setFrame({0, 0, UIDeviceCommon::deviceWidth(), kHeight});
    return cell;
}

MessageListCell::MessageListCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    const double width = UIDeviceCommon::deviceWidth();
    m_containerView = platform::View::create({0, 0, width, kHeight});
    contentView()->addSubview(m_containerView);

    // The 8-point spot spans x 15 to 23. placeTitle moves an unread title to x 28 so the spot is
    // not covered, and puts a read title back at 15.
    m_redSpotView = platform::ImageView::create(platform::Image::named(Pictures::kUnreadSpot));
    m_redSpotView->setFrame({15, 21, 8, 8});
    m_redSpotView->layer().setCornerRadius(4);
    m_redSpotView->setClipsToBounds(true);
    m_containerView->addSubview(m_redSpotView);

    m_titleLabel = platform::Label::create(platform::Rect{15, 15, width - 15 - 60, 20});
    m_titleLabel->setFont(platform::Font::system(16));
    m_titleLabel->setTextColor(UIColorCommon::colorForTextPrincipalColor());
    m_titleLabel->setText("XX");
    m_containerView->addSubview(m_titleLabel);

    // The badge is a subview of the title label, so its frame is in title coordinates: y 2.5
    // centres 15 points in the 20-point title. placeTitle moves it to the end of the measured
    // text.
    m_badgeLabel = platform::Label::create(platform::Rect{0, 2.5, 15, 15});
    m_badgeLabel->setBackgroundColor(platform::Color::fromHex(0xF03821));
    m_badgeLabel->layer().setCornerRadius(3);
    m_badgeLabel->setClipsToBounds(true);
    m_badgeLabel->setTextColor(platform::Color::white());
    m_badgeLabel->setFont(platform::Font::system(11));
    m_badgeLabel->setTextAlignment(platform::TextAlignment::center);
    m_titleLabel->addSubview(m_badgeLabel);

    // Ends 10 points from the right edge: for a 375-point device, x is 375 - 80 = 295.
    m_timeLabel = platform::Label::create(platform::Rect{width - 10 - 70, 15, 70, 15});
    m_timeLabel->setTextAlignment(platform::TextAlignment::right);
    m_timeLabel->setFont(UIFontCommon::fontForTextTipsFont());
    m_timeLabel->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    m_timeLabel->setText("00:00");
    m_containerView->addSubview(m_timeLabel);

    m_contentLabel = platform::Label::create(platform::Rect{15, 35, width - 25, 40});
    m_contentLabel->setNumberOfLines(2);
    m_contentLabel->setFont(UIFontCommon::fontForTextContentFont());
    m_contentLabel->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    m_contentLabel->setText("xx");
    m_containerView->addSubview(m_contentLabel);

    // Sits in the content view, not the container, so it stays at x 20 while edit mode shifts the
    // container 40 points right.
    m_chooseView = platform::ImageView::create(platform::Rect{20, 17, 20, 20});
    m_chooseView->setHidden(true);
    contentView()->addSubview(m_chooseView);
}

void MessageListCell::setModel(MessageListMsgModel* model) {
    // A null model sets m_read to true, so the next placeTitle also hides the spot.
    if (!model) {
        m_read = true;
        m_titleLabel->setText(kNoTitle);
        m_contentLabel->setText(kNoContent);
        m_timeLabel->setText("");
        m_badgeLabel->setHidden(true);
        return;
    }
    // The defaults are written into the row's model, so the detail screen opened from the same row
    // gets them as well.
    if (model->msgTitle.empty()) model->msgTitle = kNoTitle;
    if (model->msgContent.empty()) model->msgContent = kNoContent;
    m_read = model->read();
    m_titleLabel->setText(model->msgTitle);
    m_contentLabel->setText(model->msgContent);
    // A missing createTime becomes 0 and is formatted as that time, never left blank.
    m_timeLabel->setText(DateHelper::dateFromServerTime(static_cast<double>(model->createTime.value_or(0)),
                                                        DateHelper::kMonthDay));
    // A reused row must not keep the badge of the message it showed before.
    const Badge* badge = badgeOf(model->msgType);
    m_badgeLabel->setHidden(badge == nullptr);
    if (badge) {
        m_badgeLabel->setText(badge->letter);
        // The colour is set on each use because the constructor's colour is only the starting one
        // and a reused row keeps the previous message's colour.
        m_badgeLabel->setBackgroundColor(platform::Color::fromHex(badge->color));
    }
}

// Reads m_read as left by the last setModel. Example on a 375-point device, unread, normal status:
// left 28, cap 375 - 98 = 277, title width 375 - 28 - 60 = 287; a title measured at 100 puts the
// badge at x 112.
void MessageListCell::placeTitle(double offset, double readCap, double unreadCap) {
    auto frame = m_containerView->frame();
    frame.x = offset;
    m_containerView->setFrame(frame);
    m_redSpotView->setHidden(m_read);
    const double width = UIDeviceCommon::deviceWidth();
    const double left = m_read ? 15 : 28;
    const double cap = width - (m_read ? readCap : unreadCap);
    // The measured width is capped, so a long title never pushes the badge beyond cap + 12 inside
    // the title.
    const double textWidth = std::min(
        cap, NSStringCommon::getWidthWithFont(m_titleLabel->text(), m_titleLabel->font(), {999, 20}));
    auto title = m_titleLabel->frame();
    title.x = left;
    // Clamped at 0 so a very narrow device cannot give the title a negative width.
    title.width = std::max(0.0, width - left - 60);
    m_titleLabel->setFrame(title);
    m_badgeLabel->setFrame({textWidth + 12, (title.height - 15) / 2, 15, 15});
}

void MessageListCell::setNormalStatus() {
    m_chooseView->setHidden(true);
    placeTitle(0, 85, 98);
}

void MessageListCell::setEditStatusSeleted(bool seleted) {
    // Kept only for isSeleted; the image below shows the same state.
    m_seleted = seleted;
    m_chooseView->setImage(
        platform::Image::named(seleted ? Pictures::kChooseSelected : Pictures::kChooseUnselected));
    m_chooseView->setHidden(false);
    // Both caps are larger than in normal status, 113 against 85 and 136 against 98, leaving room
    // for the container's 40-point shift.
    placeTitle(40, 113, 136);
}

} // namespace vuvar
