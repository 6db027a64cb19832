/*
 * Builds and runs the resident card. create makes the full-screen backdrop, then the white box
 * with its fixed parts, then fills them through setModel, which needs the box to exist. show adds
 * the card to the key window, centres the box, moves it below the screen and animates it up while
 * the backdrop darkens. The tap recogniser is added only after that animation ends. A tap outside
 * the box runs onCancel, which turns taps off, animates the box down and then takes the card off
 * the window.
 */
#include "publish/CommunityStewardClientMessageView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/Window.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

namespace {

// The box is 320 points wide on devices wider than 320 points and 280 otherwise.
constexpr double kBoxWidth = 280;
constexpr double kWideBoxWidth = 320;
constexpr double kBoxHeight = 190;
// The first address line's top inside the box; each following line sits 30 points lower.
constexpr double kFirstAddressTop = 135;
constexpr double kAddressStep = 30;

// The shared look of the card's texts: a 14-point system font in grey.
std::shared_ptr<platform::Label> cardLabel(platform::TextAlignment alignment) {
    auto label = platform::Label::create();
    label->setFont(platform::Font::system(14));
    label->setTextColor(platform::Color::fromHex(0x555555));
    label->setTextAlignment(alignment);
    return label;
}

} // namespace

std::shared_ptr<CommunityStewardClientMessageView>
CommunityStewardClientMessageView::create(const CommunityStewardUserMsgModel& model) {
    auto card = platform::make<CommunityStewardClientMessageView>();
    card->setupBackgroundView();
    card->setupContentView();
    card->setModel(model);
    return card;
}

CommunityStewardClientMessageView::CommunityStewardClientMessageView(platform::CreateKey key) : View(key) {}

void CommunityStewardClientMessageView::setupBackgroundView() {
    const platform::Rect screen{0, 0, UIDeviceCommon::screenWidth(), UIDeviceCommon::screenHeight()};
    m_shadowView = platform::View::create(screen);
    // The backdrop starts half black; show sets its alpha to 0 and animates it to 0.8.
    m_shadowView->setBackgroundColor(UIColorCommon::colorForR_G_B_A(0, 0, 0, 0.5));
    // The card covers the whole screen, so it catches a tap anywhere.
    setFrame(screen);
    addSubview(m_shadowView);
}

void CommunityStewardClientMessageView::setupContentView() {
    const double width = UIDeviceCommon::deviceWidth() > 320 ? kWideBoxWidth : kBoxWidth;
    m_containView = platform::View::create({0, 0, width, kBoxHeight});
    m_containView->setBackgroundColor(platform::Color::white());
    m_containView->layer().setCornerRadius(5);
    m_containView->setClipsToBounds(true);
    addSubview(m_containView);
    // The 39-point head picture is centred across the box; a radius of 19 makes it nearly round.
    m_headImageView = platform::ImageView::create({(width - 39) / 2, 20, 39, 39});
    m_headImageView->layer().setCornerRadius(19);
    m_headImageView->setClipsToBounds(true);
    m_containView->addSubview(m_headImageView);
    m_nameLabel = cardLabel(platform::TextAlignment::center);
    m_nameLabel->setFrame({0, 68, width, 14});
    m_containView->addSubview(m_nameLabel);
    m_phoneLabel = cardLabel(platform::TextAlignment::center);
    m_phoneLabel->setFrame({0, 90, width, 14});
    m_containView->addSubview(m_phoneLabel);
    // A 0.3-point rule under the phone number.
    m_lineView = platform::View::create({0, 117, width, 0.3});
    m_lineView->setBackgroundColor(platform::Color::fromHex(0xAAAAAA));
    m_containView->addSubview(m_lineView);
}

void CommunityStewardClientMessageView::setModel(const CommunityStewardUserMsgModel& model) {
    m_nameLabel->setText(model.name);
    UIImageViewCommon::loadHeadSquareImageWithUrl(*m_headImageView, model.headUrl);
    m_phoneLabel->setText(model.phoneNum);
    // Lines from an earlier model are removed first, so setModel can be called again without
    // stacking them.
    for (auto& line : m_addressArray)
        line->removeFromSuperview();
    m_addressArray.clear();
    // With no addresses the box keeps its current height, which is 190 from setupContentView.
    if (model.addresses.empty()) return;
    const double width = m_containView->bounds().width;
    for (std::size_t i = 0; i < model.addresses.size(); ++i) {
        auto line = cardLabel(platform::TextAlignment::left);
        line->setLineBreakMode(platform::LineBreakMode::truncateMiddle);
        line->setText("住户地址" + std::to_string(i + 1) + ":" + model.addresses[i]);
        // Line i sits at 135 + 30·i, 10 points in from each side; the third address (i = 2) is at
        // 195.
        line->setFrame({10, kFirstAddressTop + kAddressStep * static_cast<double>(i), width - 20, 14});
        m_containView->addSubview(line);
        m_addressArray.push_back(line);
    }
    // The box grows with the lines, but never past the screen: the last lines are cut off then.
    double height = 160 + kAddressStep * static_cast<double>(model.addresses.size());
    // Two addresses give 220. On a device 568 points high the limit trips above 503, which takes
    // twelve addresses (520), and the box is then set to 488.
    if (height > UIDeviceCommon::deviceHeight() - 65) height = UIDeviceCommon::deviceHeight() - 80;
    auto frame = m_containView->frame();
    frame.height = height;
    m_containView->setFrame(frame);
}

void CommunityStewardClientMessageView::show() {
    auto window = platform::Window::keyWindow();
    // Without a key window the card is not shown.
    if (!window) return;
    // The window's reference keeps the card alive after the caller lets go of it.
    window->addSubview(platform::sharedFrom<CommunityStewardClientMessageView>(this));
    const double W = UIDeviceCommon::deviceWidth(), H = UIDeviceCommon::deviceHeight();
    m_containView->setCenter({W / 2, H / 2});
    // The centred frame is kept as the animation's goal; the box starts just below the bottom
    // edge.
    const auto centred = m_containView->frame();
    auto below = centred;
    below.y = H;
    m_containView->setFrame(below);
    m_shadowView->setAlpha(0);
    // Weak captures let the card go if it is removed before the animation ends.
    auto weak = platform::weakFrom<CommunityStewardClientMessageView>(this);
    platform::View::animateWithDuration(
        platform::Duration(kAnimationDuration),
        [weak, centred] {
            if (auto self = weak.lock()) {
                self->m_containView->setFrame(centred);
                self->m_shadowView->setAlpha(0.8);
            }
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            auto tap = platform::TapGestureRecognizer::create(
                [raw = self.get()](platform::GestureRecognizer& recognizer) {
                    raw->onBlackShadowTap(recognizer);
                });
            tap->setCancelsTouchesInView(true);
            self->addGestureRecognizer(tap);
        });
}

void CommunityStewardClientMessageView::onBlackShadowTap(platform::GestureRecognizer& recognizer) {
    // Taps inside the box are ignored. The box is a direct subview, so its frame and the tap point
    // share the card's coordinates.
    if (!m_containView->frame().contains(recognizer.locationInView(this))) onCancel();
}

void CommunityStewardClientMessageView::onCancel() {
    // A second tap does nothing. (The recogniser may be the one calling: it is only switched off
    // here and goes with the card.)
    for (const auto& recognizer : gestureRecognizers())
        recognizer->setEnabled(false);
    auto down = m_containView->frame();
    down.y = UIDeviceCommon::deviceHeight();
    // The window holds the card until it has left.
    auto self = platform::sharedFrom<CommunityStewardClientMessageView>(this);
    platform::View::animateWithDuration(
        platform::Duration(kAnimationDuration),
        [self, down] {
            self->m_containView->setFrame(down);
            self->m_shadowView->setAlpha(0);
        },
        [self](bool) {
            // The list is copied first, since removing recognisers changes the list being walked.
            for (auto recognizer : std::vector(self->gestureRecognizers()))
                self->removeGestureRecognizer(recognizer);
            // After the window lets go, the captured self keeps the card alive until this closure
            // is done.
            self->removeFromSuperview();
        });
}

} // namespace vuvar
