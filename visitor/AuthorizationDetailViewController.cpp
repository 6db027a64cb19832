/*
 * Lays out a visitor pass letter once, in viewDidLoad, from the public strings its creator set
 * beforehand; changing them later changes nothing on screen. The texts above the box stack at
 * fixed y offsets of 10, 35 and 55. The bordered box sits at y 120, with a 35-point strip of date,
 * validity and password lines above a square QR code. viewWillAppear and viewWillDisappear pair
 * SystemBarShown's show and restore.
 */
#include "visitor/AuthorizationDetailViewController.h"

#include "core/KZQRule.h"
#include "platform/foundation/Lifetime.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIFontCommon.h"
#include "uikit/UILabelCommon.h"
#include "visitor/QRCodeHelper.h"

namespace vuvar {

std::shared_ptr<AuthorizationDetailViewController> AuthorizationDetailViewController::create() {
    return platform::make<AuthorizationDetailViewController>();
}

void AuthorizationDetailViewController::loadNav() {
    setTitle("访客授权");
}

void AuthorizationDetailViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    loadNav();
    const double W = UIDeviceCommon::deviceWidth();
    const auto secondary = UIColorCommon::colorForTextDuplicateBlackColor();
    // Sets the frame before adding, so each view enters the hierarchy already placed.
    auto add = [this](const std::shared_ptr<platform::View>& v, const platform::Rect& frame) {
        v->setFrame(frame);
        view()->addSubview(v);
    };
    // communityName is read only here; an empty one leaves just the fixed suffix.
    auto heading = UILabelCommon::labelWithText(
        communityName + "访客通行证", UIColorCommon::colorForTextPrincipalColor(),
        UIFontCommon::fontForTextTitleFont(), platform::TextAlignment::center);
    add(heading, {0, 10, W, 20});
    // The steward's name as stored; without one the greeting has none.
    auto greeting =
        UILabelCommon::labelWithText("尊敬的" + KZQRule::name().value_or("") + "先生:", secondary,
                                     UIFontCommon::fontForTextContentFont(), platform::TextAlignment::left);
    add(greeting, {15, 35, W - 15, 15});
    auto paragraph = UILabelCommon::labelWithText(
        kParagraph, secondary, UIFontCommon::fontForTextContentFont(), platform::TextAlignment::left);
    paragraph->setNumberOfLines(3);
    // 55 points of height leave room for the three lines allowed above.
    add(paragraph, {20, 55, W - 40, 55});

    // On a 375-point screen boxSide is 315, so the box is 315 by 350. The code is then 275 square
    // at (20, 55), leaving 20 points on each side and 20 below (350 - 55 - 275).
    const double boxSide = W - 60;
    m_box = platform::View::create();
    m_box->setBackgroundColor(platform::Color::white());
    m_box->layer().setBorderWidth(1);
    m_box->layer().setBorderColor(UIColorCommon::colorForLineColor());
    add(m_box, {30, 120, boxSide, boxSide + 35});

    const double codeSide = boxSide - 40;
    // qrCode is read here, so it must be set before the view loads; the image is also kept for
    // qrCodeImage().
    m_qrCodeImage = QRCodeHelper::instanceSingleton().loadQRCodeImageFormQRString(qrCode, W);
    m_codeView = platform::ImageView::create(platform::Rect{20, 55, codeSide, codeSide});
    m_codeView->setImage(m_qrCodeImage);
    m_box->addSubview(m_codeView);

    const auto tips = UIFontCommon::fontForTextTipsFont();
    auto date = UILabelCommon::labelWithText("到访时间:" + arriveTime, secondary, tips,
                                             platform::TextAlignment::left);
    // Date and validity share the top line at y 5, and the password sits at y 30, all above the
    // code at y 55.
    date->setFrame({20, 5, codeSide, 20});
    m_box->addSubview(date);
    auto validity = UILabelCommon::labelWithText("有效期:" + arriveCount, secondary, tips,
                                                 platform::TextAlignment::right);
    // boxSide - 20 - codeSide is always 20, so this is the date's frame too; only the right
    // alignment keeps the two texts apart.
    validity->setFrame({boxSide - 20 - codeSide, 5, codeSide, 20});
    m_box->addSubview(validity);
    auto pwd =
        UILabelCommon::labelWithText("数字密码:" + password, secondary, tips, platform::TextAlignment::left);
    pwd->setFrame({20, 30, codeSide, 20});
    m_box->addSubview(pwd);
}

void AuthorizationDetailViewController::viewWillAppear(bool animated) {
    KZQBaseViewController::viewWillAppear(animated);
    // Shows the bar while this screen is on top; the restore on disappear undoes it.
    m_systemBar.show(*this, animated);
}

void AuthorizationDetailViewController::viewWillDisappear(bool animated) {
    KZQBaseViewController::viewWillDisappear(animated);
    m_systemBar.restore(*this, animated);
}

} // namespace vuvar
