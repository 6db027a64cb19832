/*
 * Builds and places the edit-menu popup, and keeps the one shown as a weak reference in a
 * process-wide controller. showMenu hides any current menu, then builds an EditMenuView whose
 * buttons are sized from their measured titles. It places the view against the target within the
 * window bounds, adds it as an alert-level overlay, and has the window call hideMenu on a touch
 * outside. Each command's button hides the menu before running its action, and hideMenu takes the
 * view out of its superview.
 */
#include "platform/ui/MenuController.h"

#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kItemPadding = 14; // either side of a command's title
constexpr double kMargin = 8;       // kept free at the window's sides
constexpr double kTopLimit = 20;    // the status bar: the menu does not go under it
constexpr double kCornerRadius = 7;
constexpr double kArrowHalfWidth = 9;
constexpr double kFontSize = 14;
const Color kMenuBackground{0.12, 0.12, 0.12, 0.94};
const Color kPressed{0.3, 0.3, 0.3, 1};
const Color kSeparator{1, 1, 1, 0.25};

// The popup: the commands in a row on a rounded dark plate, with the arrow pointing up or down at
// the target.
class EditMenuView : public View {
  public:
    // Each item becomes a button as wide as its measured title plus 14 points on either side.
    // Widths are kept in item order for layout, drawing and separators.
    EditMenuView(CreateKey key, std::vector<MenuController::Item> items) : View(key) {
        setBackgroundColor(Color::clear());
        for (auto& item : items) {
            auto button = Button::create();
            button->setTitle(item.title);
            button->setTitleColor(Color::white());
            button->titleLabel()->setFont(Font::system(kFontSize));
            // A 1x1 image of the pressed colour serves as the highlighted background.
            button->setBackgroundImage(Image::withColor(kPressed, {1, 1}), ControlStateHighlighted);
            // The menu goes first: the command may show something of its own.
            button->addTarget(
                [action = std::move(item.action)] {
                    MenuController::shared().hideMenu();
                    if (action) action();
                },
                ControlEventTouchUpInside);
            m_widths.push_back(
                TextLayout::measureText(item.title, Font::system(kFontSize), {1e4, 1e4}).width +
                2 * kItemPadding);
            m_buttons.push_back(std::move(button));
            addSubview(m_buttons.back());
        }
    }

    // The plate is exactly as wide as all the commands together, with no extra space at its ends.
    double plateWidth() const {
        double width = 0;
        for (double w : m_widths)
            width += w;
        return width;
    }

    // Where the menu goes for the target inside the window's bounds.
    void place(const Rect& target, const Rect& window) {
        const double width = plateWidth();
        const double height = MenuController::kHeight + MenuController::kArrowHeight;
        // The menu is centred on the target, then kept 8 points inside the window. When the menu
        // is wider than the window minus its margins, the upper bound falls to the lower one and
        // the menu starts at the left margin. For example, a target centred at 30 with a menu 100
        // wide gives 30 - 50 = -20, which clamps to 8.
        double x = std::clamp(target.midX() - width / 2, window.x + kMargin,
                              std::max(window.x + kMargin, window.maxX() - kMargin - width));
        // The menu sits above the target only when all of it, arrow included, stays below the
        // status bar. A target at y 100 gives 100 - 44 = 56, which is at least 20, so the menu
        // goes above.
        m_pointsDown = target.y - height >= window.y + kTopLimit;
        double y = m_pointsDown ? target.y - height : target.maxY();
        // No room below either (a target as tall as the window): over the target's top.
        if (!m_pointsDown && y + height > window.maxY()) y = std::max(target.y, window.y + kTopLimit);
        setFrame({x, y, width, height});
        // The arrow sits under the target's centre but never closer to either end than the corner
        // radius plus half the arrow (16 points), so it stays on the straight part of the plate.
        m_arrowX =
            std::clamp(target.midX() - x, kCornerRadius + kArrowHalfWidth,
                       std::max(kCornerRadius + kArrowHalfWidth, width - kCornerRadius - kArrowHalfWidth));
        // The buttons must move to the other side of the arrow when the direction changes.
        setNeedsLayout();
    }

    void layoutSubviews() override {
        double x = 0;
        // Pointing up, the arrow takes the top 8 points; pointing down, the plate starts at 0.
        const double top = m_pointsDown ? 0 : MenuController::kArrowHeight;
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            m_buttons[i]->setFrame({x, top, m_widths[i], MenuController::kHeight});
            x += m_widths[i];
        }
    }

    void draw(Canvas& canvas, const Rect&) override {
        const double top = m_pointsDown ? 0 : MenuController::kArrowHeight;
        const Rect plate{0, top, plateWidth(), MenuController::kHeight};
        canvas.fillRoundedRect(plate, kCornerRadius, kMenuBackground);
        const double base = m_pointsDown ? plate.maxY() : plate.y;
        // Pointing down, the tip is 8 points below the plate; pointing up, it is at y 0, above the
        // plate.
        const double tip = m_pointsDown ? base + MenuController::kArrowHeight : 0;
        canvas.beginPath();
        canvas.moveTo({m_arrowX - kArrowHalfWidth, base});
        canvas.lineTo({m_arrowX, tip});
        canvas.lineTo({m_arrowX + kArrowHalfWidth, base});
        canvas.closePath();
        canvas.fillPath(kMenuBackground);
    }

    void drawOverSubviews(Canvas& canvas, const Rect&) override {
        const double top = m_pointsDown ? 0 : MenuController::kArrowHeight;
        double x = 0;
        // One half-point line centred on each boundary between neighbouring commands, with none
        // after the last.
        for (std::size_t i = 0; i + 1 < m_widths.size(); ++i) {
            x += m_widths[i];
            canvas.fillRect({x - 0.25, top, 0.5, MenuController::kHeight}, kSeparator);
        }
    }

  private:
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::vector<double> m_widths;
    bool m_pointsDown = true;
    double m_arrowX = 0;
};

} // namespace

MenuController& MenuController::shared() {
    // A function-local static, built once on first use.
    static MenuController controller;
    return controller;
}

std::string MenuController::titleForAction(const std::string& action) {
    // Rows and text inputs call a command by the same name.
    if (action == "copy") return editCommandTitle(EditCommand::copy);
    if (action == "paste") return editCommandTitle(EditCommand::paste);
    // Actions it does not know get an empty title.
    return {};
}

void MenuController::showMenu(Window& window, const Rect& target, std::vector<Item> items) {
    // An old menu goes even when the new list is empty.
    hideMenu();
    if (items.empty()) return;
    auto menu = platform::make<EditMenuView>(std::move(items));
    menu->place(target, window.bounds());
    window.addOverlay(menu, Window::kAlertLevel);
    // Held weakly, so the controller never keeps a removed menu alive.
    m_menu = menu;
    window.dismissOnTouchOutside(menu, [] { MenuController::shared().hideMenu(); });
}

void MenuController::hideMenu() {
    if (auto menu = m_menu.lock()) menu->removeFromSuperview();
    // Reset even when the view has already been destroyed.
    m_menu.reset();
}

bool MenuController::isMenuVisible() const {
    auto menu = m_menu.lock();
    // A menu that is still alive but has been taken out of its window does not count as visible.
    return menu && menu->superviewPtr();
}

} // namespace platform
