/*
 * Builds the four views with constraints at construction; the screen sets their contents. The name
 * and the read count sit 10 above and 10 below the row's vertical centre, to the right of a
 * 36-point square head. The time label starts 0 wide and is resized to fit its text on each layout
 * pass, so it stays flush right.
 */
#include "publish/StewardReportTitleCell.h"

#include "platform/ui/LayoutConstraints.h"
#include "posts/RowLook.h"

namespace vuvar {

using namespace platform;

std::shared_ptr<StewardReportTitleCell> StewardReportTitleCell::create(const std::string& reuseIdentifier) {
    return platform::make<StewardReportTitleCell>(reuseIdentifier);
}

StewardReportTitleCell::StewardReportTitleCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, TableViewCellStyle::defaultStyle, reuseIdentifier) {
    addviews();
}

void StewardReportTitleCell::addviews() {
    const auto& content = contentView();
    m_headImageView = ImageView::create();
    content->addSubview(m_headImageView);
    // The head is 10 from the left and centred vertically; in the 57-point row it runs from y 10.5
    // to 46.5.
    m_headImageView->constraints().leftTo(nullptr, 10).centerYTo(nullptr).size({36, 36});

    m_nameLabel = Label::create("", Font::system(14));
    m_nameLabel->setTextColor(RowLook::kDarkGray);
    content->addSubview(m_nameLabel);
    m_nameLabel->constraints()
        .leftTo(m_headImageView, Edge::right, 10)
        .rightTo(nullptr, -10)
        .centerYTo(nullptr, -10)
        .height(14);

    m_readNumLabel = Label::create("", Font::system(10));
    m_readNumLabel->setTextColor(RowLook::kLightGray);
    content->addSubview(m_readNumLabel);
    m_readNumLabel->constraints()
        .leftTo(m_headImageView, Edge::right, 10)
        .rightTo(nullptr, -10)
        .centerYTo(nullptr, 10)
        .height(10);

    m_timeLabel = Label::create("", Font::system(10));
    m_timeLabel->setTextColor(RowLook::kLightGray);
    content->addSubview(m_timeLabel);
    // The width of 0 only holds the constraint in place; layoutSubviews replaces it.
    m_timeLabel->constraints().rightTo(nullptr, -10).centerYTo(nullptr).height(10).width(0);
}

void StewardReportTitleCell::layoutSubviews() {
    // The width is set before the base layout so that the constraint pass uses the current text's
    // width; the 99999 bound lets a single line measure at its full length.
    m_timeLabel->constraints().width(m_timeLabel->sizeThatFits({99999, 10}).width);
    TableViewCell::layoutSubviews();
}

} // namespace vuvar
