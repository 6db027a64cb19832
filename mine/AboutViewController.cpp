/*
 * Builds the about screen in viewDidLoad: under the navigation bar a scroll view holds the logo
 * picture, a heading and the culture statement. The icon and the version line are children of the
 * logo picture, so their frames are relative to it; the heading and statement are placed below the
 * picture's 165 points. The statement's label is as tall as its measured text, and the scroll
 * view's content height is that height plus a fixed allowance for the rest.
 */
#include "mine/AboutViewController.h"

#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "uikit/NSStringCommon.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

using platform::Rect;

namespace {

// The scroll view starts below the bar, so its frame height is the view's height less this.
constexpr double kBarHeight = platform::NavigationBar::kTopBarsHeight;
constexpr double kIconAboveCentre = 30;
constexpr double kVersionHeight = 10;
constexpr double kVersionBelowIcon = 30;
constexpr double kHeadingGap = 42;
constexpr double kSideInset = 22.5;
constexpr double kHeadingHeight = 18;
constexpr double kTextGap = 34;
// The statement is measured this much narrower than the screen.
constexpr double kMeasureInset = 68;
// Everything above and below the statement's text.
constexpr double kContentAroundText = 258;

} // namespace

std::shared_ptr<AboutViewController> AboutViewController::create() {
    return platform::make<AboutViewController>();
}

AboutViewController::AboutViewController(platform::CreateKey key) : KZQPlainViewController(key) {}

std::string AboutViewController::versionText() {
    // Joins the product name with the bundle's short version string, read on each call.
    return "vuvar V" + UIDeviceCommon::CFBundleShortVersionString();
}

std::string AboutViewController::cultureText() {
    return "用心对待员工\n用心服务客户\n用心打造产品\n用心回报股东\n用心回馈社会\n"
           "携手各方，共建未来：\n"
           "与社会共建和谐\n与行业共促发展\n与伙伴共创价值\n与客户共享美好\n与员工共同成长";
}

void AboutViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    setNaviBarTitle(kTitle);
    plainNavigationBar()->setTitleColor(platform::Color::black());

    const Rect bounds = view()->bounds();
    const double width = bounds.width;
    // Fills the view below the bar and resizes with it.
    m_scrollView = platform::ScrollView::create({0, kBarHeight, width, bounds.height - kBarHeight});
    m_scrollView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    view()->addSubview(m_scrollView);

    // The logo picture, the icon on it and the version line under the icon.
    auto logo = platform::ImageView::create(platform::Image::named(Pictures::kMineLogoBackground));
    logo->setFrame({0, 0, width, kLogoHeight});
    m_scrollView->addSubview(logo);
    auto icon = platform::ImageView::create(platform::Image::named(Pictures::kMineIcon));
    // A missing icon picture gives a zero size and a zero-size frame.
    const platform::Size iconSize = icon->image() ? icon->image()->size() : platform::Size{};
    // Icon centred across, with its centre 30 above the picture's middle: for an icon 60 high, y =
    // 82.5 - 30 - 30 = 22.5.
    icon->setFrame({(width - iconSize.width) / 2, kLogoHeight / 2 - kIconAboveCentre - iconSize.height / 2,
                    iconSize.width, iconSize.height});
    logo->addSubview(icon);
    m_versionLabel = platform::Label::create();
    // The label's bottom edge is 30 below the icon's bottom: y = maxY + 30 - 10, with height 10.
    m_versionLabel->setFrame(
        {0, icon->frame().maxY() + kVersionBelowIcon - kVersionHeight, width, kVersionHeight});
    m_versionLabel->setTextAlignment(platform::TextAlignment::center);
    m_versionLabel->setFont(platform::Font::system(12));
    m_versionLabel->setTextColor(platform::Color::white());
    m_versionLabel->setText(versionText());
    logo->addSubview(m_versionLabel);

    const double textWidth = width - 2 * kSideInset;
    auto heading = platform::Label::create();
    // Heading at 165 + 42 = 207, 18 high, inset 22.5 on each side.
    heading->setFrame({kSideInset, kLogoHeight + kHeadingGap, textWidth, kHeadingHeight});
    heading->setFont(platform::Font::boldSystem(18));
    heading->setTextColor(UIColorCommon::colorForTextPrincipalColor());
    heading->setText(kHeading);
    m_scrollView->addSubview(heading);

    const platform::Font textFont = platform::Font::system(16);
    // Measured on screen width minus 68, narrower than the label's screen width minus 45, inside a
    // box 100000 high.
    const double textHeight =
        NSStringCommon::getHeightWithFont(cultureText(), textFont, {width - kMeasureInset, 100000});
    m_cultureLabel = platform::Label::create();
    // Statement starts 34 below the heading: 207 + 18 + 34 = 259.
    m_cultureLabel->setFrame({kSideInset, heading->frame().maxY() + kTextGap, textWidth, textHeight});
    m_cultureLabel->setFont(textFont);
    m_cultureLabel->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    m_cultureLabel->setNumberOfLines(0);
    m_cultureLabel->setText(cultureText());
    m_scrollView->addSubview(m_cultureLabel);
    // Content height is the text height plus the fixed 258 for the picture, heading and margins;
    // the content width equals the frame's, so there is nothing to scroll sideways.
    m_scrollView->setContentSize({width, textHeight + kContentAroundText});
}

} // namespace vuvar
