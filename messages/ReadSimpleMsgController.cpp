/*
 * Builds the message-detail screen. A factory moves the three texts into the controller. Then
 * viewDidLoad, after the base class has set up, lays out four views: a centred one-line title, a
 * right-aligned time line, a content label as tall as its measured text, and the message logo near
 * the bottom of the view. The texts are read only when the view loads, so they must be given at
 * construction; the labels are created there and exposed through the header's accessors.
 */
#include "messages/ReadSimpleMsgController.h"

#include "platform/gfx/Image.h"
#include "uikit/NSStringCommon.h"
#include "uikit/PictureNames.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

namespace {
const platform::Color kTimeColor = platform::Color::fromHex(0xAAAAAA);
const platform::Color kDarkGray = platform::Color::fromHex(0x555555);
} // namespace

std::shared_ptr<ReadSimpleMsgController>
ReadSimpleMsgController::initWithTitle(std::string title, std::string content, std::string time) {
    // Hands the texts on to platform::make with std::move; the constructor's CreateKey is not
    // supplied by the caller here.
    return platform::make<ReadSimpleMsgController>(std::move(title), std::move(content), std::move(time));
}

ReadSimpleMsgController::ReadSimpleMsgController(platform::CreateKey key, std::string title,
                                                 std::string content, std::string time)
    : KZQPlainViewController(key), m_contenTitle(std::move(title)), m_content(std::move(content)),
      m_time(std::move(time)) {}

void ReadSimpleMsgController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    setNaviBarTitle("消息详情");
    // Widths follow the device width, while the logo's position follows the view's own bounds at
    // load time.
    const double width = UIDeviceCommon::deviceWidth();
    const auto bounds = view()->bounds();

    // Title at y 84, 15 high, inset 10 on each side, held to a single line.
    m_titleLabel = platform::Label::create(platform::Rect{10, 84, width - 20, 15});
    m_titleLabel->setFont(platform::Font::system(15));
    m_titleLabel->setTextColor(platform::Color::black());
    m_titleLabel->setTextAlignment(platform::TextAlignment::center);
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setText(m_contenTitle);
    view()->addSubview(m_titleLabel);

    // The time sits 8 below the title: 84 + 15 + 8 = 107, right-aligned on the same 10-point
    // insets.
    m_timeLabel = platform::Label::create(platform::Rect{10, 84 + 15 + 8, width - 20, 15});
    m_timeLabel->setFont(platform::Font::system(12));
    m_timeLabel->setTextColor(kTimeColor);
    m_timeLabel->setTextAlignment(platform::TextAlignment::right);
    m_timeLabel->setNumberOfLines(1);
    m_timeLabel->setText(m_time);
    view()->addSubview(m_timeLabel);

    const auto font = platform::Font::system(13);
    // Height of the content wrapped to the label's width, measured inside a box 999 high; the
    // label below gets exactly this height and numberOfLines 0.
    const double height = NSStringCommon::getHeightWithFont(m_content, font, {width - 20, 999});
    // Content starts at 84 + 15 + 40 = 139, that is 17 below the time line's bottom edge at 122.
    m_contentLabel = platform::Label::create(platform::Rect{10, 84 + 15 + 40, width - 20, height});
    m_contentLabel->setFont(font);
    m_contentLabel->setTextColor(kDarkGray);
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setText(m_content);
    view()->addSubview(m_contentLabel);

    auto logo = platform::Image::named(Pictures::kMessageLogo);
    // Without the picture the size is zero, so the frame shrinks to a point 8 above the bottom
    // centre.
    const platform::Size size = logo ? logo->size() : platform::Size{0, 0};
    m_logoView = platform::ImageView::create(logo);
    m_logoView->setFrame(
        {(bounds.width - size.width) / 2, bounds.height - 8 - size.height, size.width, size.height});
    // Centred 8 above the bottom of the view's final size, not of the size it was loaded with.
    m_logoView->setAutoresizingMask(platform::AutoresizingFlexibleTopMargin |
                                    platform::AutoresizingFlexibleLeftMargin |
                                    platform::AutoresizingFlexibleRightMargin);
    view()->addSubview(m_logoView);
}

} // namespace vuvar
