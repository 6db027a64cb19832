/*
 * Builds the navigation-bar items and arrow title buttons the screens share, and gives a few
 * stateless helpers. Two file-local builders make the plain picture items and the arrow title
 * buttons; the public loaders only pick pictures and colours. loadNav puts the title label and the
 * back item on a controller, and its two-argument form makes an action that looks up the
 * controller again through a weak pointer each time it is tapped. The telephone and sizing helpers
 * work only on their arguments.
 */
#include "uikit/KzqUI.h"

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"
#include "uikit/PictureNames.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UILabelCommon.h"

#include <algorithm>
#include <cctype>

namespace vuvar {

using platform::BarButtonItem;
using platform::Button;
using platform::Color;
using platform::Image;

namespace {

// A null action gives an item that does nothing when tapped.
std::shared_ptr<BarButtonItem> plainItem(const char* picture, KzqUI::Action action) {
    return BarButtonItem::createWithImage(Image::named(picture), BarButtonItem::Style::plain,
                                          [action = std::move(action)](BarButtonItem&) {
                                              if (action) action();
                                          });
}

std::shared_ptr<Button> arrowTitleButton(const std::string& title, Color color, const char* picture,
                                         const char* selectedPicture, KzqUI::Action action) {
    // The title is 80 x 30, and the highlighted title uses the same colour at half alpha; no
    // highlight picture is set.
    auto button =
        UIButtonCommon::buttonWithFrame_title_titleColor_hTitleColor_font_image_highlightImage_action(
            {0, 0, 80, 30}, title, color, color.withAlpha(0.5), platform::Font::boldSystem(17),
            Image::named(picture), nullptr, std::move(action));
    // Only the dark variant passes a selected picture; the white one passes null and keeps only
    // its normal picture.
    if (selectedPicture) button->setImage(Image::named(selectedPicture), platform::ControlStateSelected);
    UIButtonCommon::setImageRightWithFontSize(*button, 17);
    return button;
}

} // namespace

std::shared_ptr<BarButtonItem> KzqUI::loadShareItem(Action action) {
    // The bar has one picture for every orientation; "share_icon_sel" is the landscape one.
    return plainItem(Pictures::kShare, std::move(action));
}

std::shared_ptr<BarButtonItem> KzqUI::loadComposeItem(Action action) {
    return plainItem(Pictures::kCompose, std::move(action));
}

std::shared_ptr<Button> KzqUI::loadButtonNav(const std::string& title, Action action) {
    return arrowTitleButton(title, Color::fromRGB255(38, 38, 38), Pictures::kArrowOpen, Pictures::kArrowBack,
                            std::move(action));
}

std::shared_ptr<Button> KzqUI::loadWhiteButtonNav(const std::string& title, Action action) {
    return arrowTitleButton(title, Color::white(), Pictures::kWhiteArrowOpen, nullptr, std::move(action));
}

std::shared_ptr<Button> KzqUI::loadButtonWithRightImageByTitle(const std::string& title) {
    return loadButtonNav(title, nullptr);
}

void KzqUI::loadNav(const std::shared_ptr<platform::ViewController>& controller, const std::string& title,
                    Action action) {
    // A null controller is ignored, and nothing is set up.
    if (!controller) return;
    controller->navigationItem().setTitleView(navigationTitleLabel(title));
    controller->navigationItem().setLeftBarButtonItem(
        navigationBackButtonItem(controller, std::move(action)));
}

void KzqUI::loadNav(const std::shared_ptr<platform::ViewController>& controller, const std::string& title) {
    // The item belongs to the controller: it must refer to it weakly.
    std::weak_ptr<platform::ViewController> weak = controller;
    loadNav(controller, title, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        // A screen's own backButtonAction comes before a pop; a screen with neither does nothing
        // on a tap.
        if (auto target = std::dynamic_pointer_cast<KZQBackButtonTarget>(screen)) {
            target->backButtonAction();
        } else if (auto stack = screen->navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    });
}

std::shared_ptr<platform::Label> KzqUI::navigationTitleLabel(const std::string& title) {
    return UILabelCommon::navigationTitleLabelWithTitle(title);
}

std::shared_ptr<BarButtonItem>
KzqUI::navigationBackButtonItem(const std::shared_ptr<platform::ViewController>& target, Action action) {
    auto item = plainItem(Pictures::kBack, std::move(action));
    // The back chevron keeps its own colours instead of the bar's tint.
    item->setImageAlwaysOriginal(true);
    if (target) {
        auto delegate = std::dynamic_pointer_cast<platform::GestureRecognizerDelegate>(target);
        auto stack = target->navigationController();
        // The swipe delegate changes only when the controller is a gesture delegate and also sits
        // in a navigation stack.
        if (delegate && stack) stack->interactivePopGestureRecognizer().setDelegate(delegate);
    }
    return item;
}

std::shared_ptr<Image> KzqUI::imageWithRenderingModeAlwaysOriginal(const std::string& name) {
    return Image::named(name);
}

std::string KzqUI::telephoneDigits(const std::string& number) {
    std::string digits;
    const auto first =
        std::find_if_not(number.begin(), number.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    const bool international = first != number.end() && *first == '+';
    for (unsigned char c : number)
        if (c >= '0' && c <= '9') digits.push_back(static_cast<char>(c));
    // A text with a "+" but no digits still gives an empty result.
    if (digits.empty()) return {};
    // "+" is the only character a link must escape here.
    return international ? "%2B" + digits : digits;
}

void KzqUI::callTelphone(const std::string& number) {
    const std::string digits = telephoneDigits(number);
    if (digits.empty()) return;
    platform::Application::shared().openURL("telprompt://" + digits);
}

platform::Size KzqUI::sizeWithImageSize(platform::Size imageSize, platform::Size maxSize) {
    // Negative sides of the box or the image are clamped to 0 before any scaling.
    const double W = std::max(0.0, maxSize.width), H = std::max(0.0, maxSize.height);
    double w = std::max(0.0, imageSize.width), h = std::max(0.0, imageSize.height);
    // The box's width is applied first and then its height. For example, 600 x 400 in a 300 x 300
    // box becomes 300 x 200.
    if (w > W) {
        h *= W / w;
        w = W;
    }
    if (h > H) {
        w *= H / h;
        h = H;
    }
    // The minimum width is set without changing the height, so the aspect ratio can change. For
    // example, 100 x 900 in a 300 x 300 box scales to 33.3 x 300 and then widens to 100 x 300.
    if (w < W / 3) w = W / 3;
    return {w, h};
}

} // namespace vuvar
