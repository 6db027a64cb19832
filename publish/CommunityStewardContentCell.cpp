/*
 * Row cell that keeps the question it is given but always shows a fixed nickname and a fixed
 * sample text, whatever that question holds. The views are built once in the constructor, and the
 * heights are measured when a question is set. setModel stores the sample's measured height, and
 * layoutSubviews reads that stored height to size the text label. The head button hands the stored
 * question to the block set from outside.
 */
#include "publish/CommunityStewardContentCell.h"

#include "uikit/NSStringCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIImageCommon.h"

#include <algorithm>

namespace vuvar {

namespace {

// Height limit passed to the measurement, so a text taller than 999 points is reported as 999.
constexpr double kMaxTextHeight = 999;

// Measures the sample text in the 14-point system font that the labels use, wrapped to the given
// width.
double sampleHeight(double width) {
    return NSStringCommon::getSizeWithFont(CommunityStewardContentCell::sampleText(),
                                           platform::Font::system(14), {width, kMaxTextHeight})
        .height;
}

} // namespace

std::shared_ptr<CommunityStewardContentCell>
CommunityStewardContentCell::create(const std::string& reuseIdentifier) {
    return platform::make<CommunityStewardContentCell>(reuseIdentifier);
}

CommunityStewardContentCell::CommunityStewardContentCell(platform::CreateKey key,
                                                         const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    initViews();
}

std::string CommunityStewardContentCell::sampleText() {
    std::string text;
    for (int i = 0; i < 7; ++i)
        text += "0123456789abcdef0123456789abcdef";
    return text;
}

void CommunityStewardContentCell::initViews() {
    // A 40-point square with a corner radius of 20, clipped, so the head shows as a circle.
    m_headImageButton = platform::Button::create(platform::ButtonType::custom, {10, 15, 40, 40});
    m_headImageButton->setImage(UIImageCommon::imageForDefaultHead());
    m_headImageButton->layer().setCornerRadius(20);
    m_headImageButton->setClipsToBounds(true);
    // The button belongs to the row, so its action may refer to it directly.
    m_headImageButton->addTarget([this] { onHeadImageClick(); }, platform::ControlEventTouchUpInside);
    contentView()->addSubview(m_headImageButton);
    m_nameLabel = platform::Label::create();
    m_nameLabel->setFont(platform::Font::system(14));
    m_nameLabel->setTextColor(platform::Color::fromHex(0x555555));
    contentView()->addSubview(m_nameLabel);
    m_contentLabel = platform::Label::create();
    m_contentLabel->setFont(platform::Font::system(14));
    m_contentLabel->setTextColor(platform::Color::fromHex(0xAAAAAA));
    // Zero lines lets the label wrap over as many lines as its frame height allows.
    m_contentLabel->setNumberOfLines(0);
    contentView()->addSubview(m_contentLabel);
    m_picturesView = CommunityStewardPicturesView::create();
    contentView()->addSubview(m_picturesView);
    // Made but never placed: it shows nothing.
    m_timeLabel = platform::Label::create();
    m_timeLabel->setFont(platform::Font::system(12));
    m_timeLabel->setText("时间");
    contentView()->addSubview(m_timeLabel);
}

void CommunityStewardContentCell::setModel(const CommunityStewardModel& model) {
    m_model = model;
    // The head stays the default picture: the sample's picture lived on an outside host, which
    // the app does not reach.
    m_nameLabel->setText(kSampleName);
    m_contentLabel->setText(sampleText());
    // Width is deviceWidth - 70, the same as in getHeightByModel; layoutSubviews uses the content
    // view's width instead, so on a narrower content view the label can be shorter than its text.
    m_contentHeight = sampleHeight(UIDeviceCommon::deviceWidth() - 60 - 10);
    setNeedsLayout();
}

double CommunityStewardContentCell::getHeightByModel(const CommunityStewardModel&) {
    // The 40 is the text label's top offset in layoutSubviews. For example, a measured height of
    // 100 gives a row height of 140.
    return sampleHeight(UIDeviceCommon::deviceWidth() - 70) + 40;
}

void CommunityStewardContentCell::onHeadImageClick() {
    // Does nothing until a block has been set.
    if (m_onHeadImageClickBlock) m_onHeadImageClickBlock(m_model);
}

void CommunityStewardContentCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width;
    m_nameLabel->setFrame({60, 17, std::max(0.0, width - 60), 17});
    m_contentLabel->setFrame({60, 40, std::max(0.0, width - 70), m_contentHeight});
    // Zero height: the strip takes no space in the row.
    m_picturesView->setFrame({60, 0, std::max(0.0, width - 60), 0});
}

} // namespace vuvar
