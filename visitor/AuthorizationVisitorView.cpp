/*
 * Builds the visitor pass card's subviews once, places them at fixed offsets, and fills them from
 * a model. initviews creates and adds every subview in stacking order, then lays out once;
 * setModel stores the model, writes texts and images, and lays out again because several frames
 * use label heights measured from the current text. The upper part stacks downward from the head
 * (logo, title, password, QR code, side labels), while the owner, phone and address lines stack
 * upward from the bottom edge, so a taller card widens the gap between them. The two highlight
 * labels colour the part of their text after a five-character prefix.
 */
#include "visitor/AuthorizationVisitorView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Strings.h"
#include "platform/gfx/Image.h"
#include "uikit/DateHelper.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIViewCommon.h"
#include "visitor/QRCodeHelper.h"
#include "visitor/VisitorTexts.h"

namespace vuvar {

namespace {

constexpr double kSmallFont = 10;
// Fixed line height for the small labels; most of them get this height rather than a measured one,
// so a font taller than 10 points would be clipped or overlap.
constexpr double kSmallLine = 10;
// The label's own text begins after "到访时间:" and "授权方式:", five characters each.
constexpr std::size_t kHighlightFrom = 5;
// At or below this device height the bottom lines sit 10 points above the card's bottom edge
// instead of 50.
constexpr double kShortScreen = 460;

platform::Color lightGray() {
    return platform::Color::fromHex(0xAAAAAA);
}

// The left edge of the card's body: a body 257 wide centred in a card of W - 20.
double bodyLeft() {
    // The device width is used, not the card's bounds, so the body is centred only on a card of
    // that exact width. Example: W = 375 gives (375 - 20 - 257) / 2 = 49.
    const float W = static_cast<float>(UIDeviceCommon::deviceWidth());
    return (W - 20.0f - static_cast<float>(AuthorizationVisitorView::kBodyWidth)) * 0.5f;
}

// The label's natural height for its current text and font, so it is only right once the text is
// set; a label that is still empty measures short.
double heightOf(const platform::Label& label) {
    return label.sizeThatFits({0, 0}).height;
}

} // namespace

// The constructor takes a platform::CreateKey, which platform::make passes in, so cards are made
// through create.
std::shared_ptr<AuthorizationVisitorView> AuthorizationVisitorView::create(const platform::Rect& frame) {
    return platform::make<AuthorizationVisitorView>(frame);
}

AuthorizationVisitorView::AuthorizationVisitorView(platform::CreateKey key, const platform::Rect& frame)
    : platform::View(key, frame) {
    // Subviews exist and are laid out against the initial frame before any model arrives.
    initviews();
}

platform::Color AuthorizationVisitorView::highlightColor() {
    return UIColorCommon::colorForR(240, 104, 109);
}

// A 10-point grey label already added to the card, so callers only set its text. The order of
// these calls is also the stacking order.
std::shared_ptr<platform::Label> AuthorizationVisitorView::smallLabel() {
    auto label = platform::Label::create();
    label->setFont(platform::Font::system(kSmallFont));
    label->setTextColor(lightGray());
    addSubview(label);
    return label;
}

void AuthorizationVisitorView::initviews() {
    setBackgroundColor(platform::Color::white());
    layer().setCornerRadius(10);
    setClipsToBounds(true);

    m_statusImageView = platform::ImageView::create();
    addSubview(m_statusImageView);
    m_head = platform::ImageView::create();
    m_head->setImage(platform::Image::named(Pictures::kPassHead));
    addSubview(m_head);
    m_logo = platform::ImageView::create();
    m_logo->setImage(platform::Image::named(Pictures::kPassLogo));
    addSubview(m_logo);
    m_title = platform::Label::create();
    m_title->setText("访客证");
    m_title->setFont(platform::Font::system(24));
    m_title->setTextColor(platform::Color::white());
    m_title->setTextAlignment(platform::TextAlignment::center);
    addSubview(m_title);

    // The bare prefix shows until setModel; an empty gatePwd there clears the label entirely.
    m_digitalPswLabel = smallLabel();
    m_digitalPswLabel->setText("数字密码:");
    m_qrCodeImageView = platform::ImageView::create();
    // The grey square stays visible where no code picture is set.
    m_qrCodeImageView->setBackgroundColor(platform::Color::fromHex(0xD3D3D3));
    addSubview(m_qrCodeImageView);
    m_nameLabel = platform::Label::create();
    m_nameLabel->setFont(platform::Font::boldSystem(24));
    m_nameLabel->setTextColor(platform::Color::black());
    addSubview(m_nameLabel);
    m_visitorPhoneIcon = platform::ImageView::create();
    m_visitorPhoneIcon->setImage(platform::Image::named(Pictures::kPassPhoneVisitor));
    addSubview(m_visitorPhoneIcon);
    m_phoneVisitorLabel = smallLabel();
    m_visitTimeLabel = HighlightTailLabel::create();
    m_permitTypeLabel = HighlightTailLabel::create();
    // Same styling as smallLabel, which cannot be used here because it returns a plain Label, not
    // a HighlightTailLabel.
    for (const auto& label : {m_visitTimeLabel, m_permitTypeLabel}) {
        label->setFont(platform::Font::system(kSmallFont));
        label->setTextColor(lightGray());
        addSubview(label);
    }
    m_warning = smallLabel();
    m_warning->setText(kWarningText);
    m_warning->setTextColor(UIColorCommon::colorForR(244, 105, 109));
    m_warning->setTextAlignment(platform::TextAlignment::center);
    // The y passed here does not matter; layoutSubviews sets the separator's frame.
    m_separator = UIViewCommon::lineViewWithPointYY(0);
    addSubview(m_separator);
    m_visitAddress = smallLabel();
    m_phoneOwnerLabel = smallLabel();
    m_residentPhoneIcon = platform::ImageView::create();
    m_residentPhoneIcon->setImage(platform::Image::named(Pictures::kPassPhoneResident));
    // The icon is a child of the phone label, so its frame is in the label's coordinates: x = 145
    // - 23 = 122 and y = (10 - 11.5) / 2 = -0.75, just past the text's right end and overhanging
    // the line slightly.
    m_phoneOwnerLabel->addSubview(m_residentPhoneIcon);
    m_ownerLabel = smallLabel();
    // The stamp was added first, so without this the head and the labels would cover it.
    bringSubviewToFront(m_statusImageView);
    layoutSubviews();
}

void AuthorizationVisitorView::layoutSubviews() {
    platform::View::layoutSubviews();
    const auto b = bounds();
    const double L = bodyLeft();
    // Labels on the right run to the card's own right edge, not to the body's.
    const double right = b.width;
    // The stamp is pressed over the head's lower edge, which keeps its ring clear of the visitor's
    // name; it is drawn over the head (initviews), which would otherwise hide its top.
    m_statusImageView->setFrame({right - 22 - kStampSide, kStampTop, kStampSide, kStampSide});
    m_head->setFrame({0, 0, b.width, kHeadHeight});
    // Without a logo image the size is zero, and the title moves up to y = 29.
    const auto logoSize = m_logo->image() ? m_logo->image()->size() : platform::Size{};
    m_logo->setFrame({(b.width - logoSize.width) / 2, 21, logoSize.width, logoSize.height});
    // Example: a logo 40 high gives 21 + 40 + 8 = 69.
    const double titleTop = 21 + logoSize.height + 8;
    m_title->setFrame({0, titleTop, b.width, heightOf(*m_title)});
    const double pswTop = titleTop + heightOf(*m_title) + 62;
    m_digitalPswLabel->setFrame({L, pswTop, std::max(0.0, right - L), heightOf(*m_digitalPswLabel)});
    const double qrTop = pswTop + heightOf(*m_digitalPswLabel) + 8;
    m_qrCodeImageView->setFrame({L, qrTop, kQrSide, kQrSide});
    // The column beside the QR code. Example: L = 49 gives 49 + 104 + 14 = 167.
    const double side = L + kQrSide + 14;
    const double sideWidth = std::max(0.0, right - side);
    m_nameLabel->setFrame({side, qrTop + 5, sideWidth, heightOf(*m_nameLabel)});
    const double nameBottom = qrTop + 5 + heightOf(*m_nameLabel);
    m_visitorPhoneIcon->setFrame({side, nameBottom + 12, 5, 8});
    m_phoneVisitorLabel->setFrame(
        {side + 10, nameBottom + 10, std::max(0.0, right - side - 10), heightOf(*m_phoneVisitorLabel)});
    const double qrBottom = qrTop + kQrSide;
    // The date line's bottom matches the code's bottom edge; the validity line sits 8 points above
    // it, at qrBottom - 28.
    m_visitTimeLabel->setFrame({side, qrBottom - kSmallLine, sideWidth, kSmallLine});
    m_permitTypeLabel->setFrame({side, qrBottom - kSmallLine - 8 - kSmallLine, sideWidth, kSmallLine});
    const double warningTop = qrBottom + 30;
    m_warning->setFrame({0, warningTop, b.width, kSmallLine});
    // A 260 × 0.5 line centred on the card, its bottom edge 10 points below the warning line.
    m_separator->setFrame({(b.width - 260) / 2, warningTop + kSmallLine + 10 - 0.5, 260, 0.5});
    const double bottomGap = UIDeviceCommon::deviceHeight() <= kShortScreen ? 10 : 50;
    // Each line above the address sits 8 + 10 = 18 points higher: the phone line at addressTop -
    // 18 and the owner line at addressTop - 36.
    const double addressTop = b.height - bottomGap - kSmallLine;
    m_visitAddress->setFrame({L, addressTop, std::max(0.0, right - L), kSmallLine});
    const double phoneTop = addressTop - 8 - kSmallLine;
    // The fixed 145 width is what puts the resident phone icon at x = 122 inside it.
    m_phoneOwnerLabel->setFrame({L, phoneTop, 145, kSmallLine});
    m_residentPhoneIcon->setFrame({145 - 11.5 - 11.5, (kSmallLine - 11.5) / 2, 11.5, 11.5});
    m_ownerLabel->setFrame({L, phoneTop - 8 - kSmallLine, std::max(0.0, right - L), kSmallLine});
}

// Statuses "1" to "5" pick table entries 0 to 4; for example, "3" selects index 2.
const char* AuthorizationVisitorView::statusPictureName(const std::string& statusEnum) {
    const auto status = platform::intValue(statusEnum);
    if (status < 1 || status > 5) return nullptr;
    return Pictures::kVisitorStatusLarge[status - 1];
}

void AuthorizationVisitorView::setModel(const AuthorizationDetailModel& model) {
    // The copy is kept in the optional that model() returns.
    m_model = model;
    // The stamp of the status; a status out of the table leaves the stamp as it was.
    if (const char* stamp = statusPictureName(model.statusEnum))
        m_statusImageView->setImage(platform::Image::named(stamp));
    // The gate's number code.
    m_digitalPswLabel->setText(model.gatePwd.empty() ? std::string() : "数字密码:" + model.gatePwd);
    // The visitor.
    m_nameLabel->setText(model.visitorName);
    m_phoneVisitorLabel->setText(model.visitorMobile);
    // The visit's day.
    m_visitTimeLabel->setText(
        "到访时间:" + DateHelper::dateFromServerTime(model.visitDate.value_or(0), DateHelper::kDay),
        kHighlightFrom, highlightColor());
    // How long the pass holds.
    switch (visitor::integerValue(model.validPeriodType)) {
    // 0 and 1 each get their own validity text. Any other value clears the label with
    // setPlainText, which also drops the old highlight colour, so a previous model's colour is not
    // reused.
    case 0:
        m_permitTypeLabel->setText("授权方式:当天", kHighlightFrom, highlightColor());
        break;
    case 1:
        m_permitTypeLabel->setText("授权方式:一进一出", kHighlightFrom, highlightColor());
        break;
    default:
        m_permitTypeLabel->setPlainText("");
        break;
    }
    // Where the visit goes, and whom to.
    m_visitAddress->setText("受访地址:" + model.visitorAddress);
    m_phoneOwnerLabel->setText("手机号码:" + model.authMobile);
    m_ownerLabel->setText("受访人:" + model.authorizer);
    // The code; without one the grey square stays.
    m_qrCodeImageView->setImage(QRCodeHelper::instanceSingleton().loadQRCodeImageFormQRString(
        model.qrCode, UIDeviceCommon::deviceWidth()));
    // Laid out again because the name, password and phone frames take their heights from the texts
    // set just above.
    layoutSubviews();
}

} // namespace vuvar
