#include "platform/services/KeyboardManager.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/KeyboardToolbar.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInputOrder.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <any>

namespace platform {

namespace {

// The edited input named by a text input's notification.
std::shared_ptr<View> inputOf(const Notification& n) {
    if (auto* field = std::any_cast<std::shared_ptr<TextField>>(&n.object)) return *field;
    if (auto* view = std::any_cast<std::shared_ptr<TextView>>(&n.object)) return *view;
    return nullptr;
}

std::shared_ptr<View> accessoryOf(View& input) {
    auto* key = dynamic_cast<KeyInput*>(&input);
    return key ? key->inputAccessoryView() : nullptr;
}

void setAccessory(View& input, std::shared_ptr<View> accessory) {
    if (auto* field = dynamic_cast<TextField*>(&input))
        field->setInputAccessoryView(std::move(accessory));
    else if (auto* view = dynamic_cast<TextView*>(&input))
        view->setInputAccessoryView(std::move(accessory));
}

// The view of the screen on top in a window: its root screen, or what that presents.
std::shared_ptr<View> topScreenView(Window& window) {
    auto screen = window.rootViewController();
    if (!screen) return nullptr;
    while (auto presented = screen->presentedViewController())
        screen = presented;
    return screen->viewIfLoaded();
}

// The nearest scroll view around the input that scrolls (a text view's own scrolling aside).
std::shared_ptr<ScrollView> scrollViewAround(View& input) {
    for (View* v = input.superviewPtr(); v; v = v->superviewPtr())
        if (auto* scroll = dynamic_cast<ScrollView*>(v); scroll && scroll->isScrollEnabled())
            return platform::sharedFrom<ScrollView>(scroll);
    return nullptr;
}

} // namespace

// What the switches do. It watches the text inputs' begin and end of editing and the keyboard.
struct KeyboardManager::Behaviour : GestureRecognizerDelegate, std::enable_shared_from_this<Behaviour> {
    KeyboardManager& manager;
    std::vector<std::shared_ptr<NotificationCenter::Token>> observers;
    std::shared_ptr<KeyboardToolbar> toolbar = KeyboardToolbar::create();
    std::shared_ptr<TapGestureRecognizer> resignTap;
    std::weak_ptr<View> editing;
    bool adjustPending = false;

    // What moved for the keyboard, to be put back when it hides.
    std::weak_ptr<View> movedScreen;
    Rect screenFrame;
    std::weak_ptr<ScrollView> scrolled;
    EdgeInsets scrollInset;

    explicit Behaviour(KeyboardManager& m) : manager(m) {
        toolbar->onPrevious = [this] { step(-1); };
        toolbar->onNext = [this] { step(1); };
        toolbar->onDone = [this] {
            if (auto input = editing.lock()) input->resignFirstResponder();
        };
    }

    void observe() {
        auto& center = NotificationCenter::defaultCenter();
        std::weak_ptr<Behaviour> weak = weak_from_this();
        auto on = [&](const char* name, void (Behaviour::*handler)(const Notification&)) {
            observers.push_back(center.addObserver(name, [weak, handler](const Notification& n) {
                if (auto b = weak.lock()) ((*b).*handler)(n);
            }));
        };
        on(TextField::kTextDidBeginEditingNotification, &Behaviour::didBeginEditing);
        on(TextView::kTextDidBeginEditingNotification, &Behaviour::didBeginEditing);
        on(TextField::kTextDidEndEditingNotification, &Behaviour::didEndEditing);
        on(TextView::kTextDidEndEditingNotification, &Behaviour::didEndEditing);
        on(Keyboard::kWillShowNotification, &Behaviour::keyboardWillShow);
        on(Keyboard::kWillHideNotification, &Behaviour::keyboardWillHide);
        resignTap = TapGestureRecognizer::create([this](GestureRecognizer&) {
            if (auto input = editing.lock()) input->resignFirstResponder();
        });
        resignTap->setCancelsTouchesInView(false);
        resignTap->setDelegate(platform::sharedFrom<GestureRecognizerDelegate>(this));
    }

    // Lets go of everything it changed (a reset of the manager).
    void detach() {
        observers.clear();
        restore();
        if (auto* window = resignTap ? resignTap->view() : nullptr)
            window->removeGestureRecognizer(resignTap);
        if (auto input = editing.lock(); input && accessoryOf(*input) == toolbar)
            setAccessory(*input, nullptr);
    }

    // ---- editing ----

    void didBeginEditing(const Notification& n) {
        auto input = inputOf(n);
        if (!input) return;
        editing = input;
        // The toolbar goes on an input that has no accessory view of its own.
        auto accessory = accessoryOf(*input);
        if (manager.m_enableAutoToolbar && (!accessory || accessory == toolbar)) {
            auto* field = dynamic_cast<TextField*>(input.get());
            toolbar->setTitle(field ? field->placeholder() : std::string());
            toolbar->setCanMove(neighbouringTextInput(*input, -1) != nullptr,
                                neighbouringTextInput(*input, 1) != nullptr);
            toolbar->setItemColor(manager.m_shouldToolbarUsesTextFieldTintColor ? input->tintColor()
                                                                                : Color::black());
            toolbar->setFrame({0, 0, Screen::main().bounds().width, KeyboardToolbar::kHeight});
            setAccessory(*input, toolbar);
        } else if (!manager.m_enableAutoToolbar && accessory == toolbar) {
            setAccessory(*input, nullptr);
        }
        if (auto window = input->window()) {
            const auto& attached = window->gestureRecognizers();
            if (std::find(attached.begin(), attached.end(), resignTap) == attached.end())
                window->addGestureRecognizer(resignTap);
        }
    }

    void didEndEditing(const Notification& n) {
        auto input = inputOf(n);
        if (!input) return;
        if (accessoryOf(*input) == toolbar) setAccessory(*input, nullptr);
        if (editing.lock() == input) editing.reset();
        if (auto* window = resignTap->view(); window && !editing.lock())
            window->removeGestureRecognizer(resignTap);
    }

    void step(int direction) {
        if (auto input = editing.lock()) moveToNeighbouringTextInput(*input, direction);
    }

    // A touch outside the inputs: not on a text input, a control (it acts for itself) or the
    // keyboard with its toolbar.
    bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer&, const Touch& touch) override {
        if (!manager.m_shouldResignOnTouchOutside || !editing.lock()) return false;
        auto view = touch.view.lock();
        if (!view) return false;
        const auto& keyboard = Keyboard::shared().view();
        if (keyboard && view->isDescendantOfView(keyboard.get())) return false;
        for (View* v = view.get(); v; v = v->superviewPtr())
            if (dynamic_cast<KeyInput*>(v) || dynamic_cast<Control*>(v)) return false;
        return true;
    }

    // ---- keeping the input above the keyboard ----

    void keyboardWillShow(const Notification&) {
        // Screens that follow the keyboard themselves (an input bar riding on it) move on this
        // same news; look once they have.
        if (adjustPending) return;
        adjustPending = true;
        RunLoop::main().post([weak = weak_from_this()] {
            if (auto b = weak.lock()) {
                b->adjustPending = false;
                b->adjust();
            }
        });
    }

    void keyboardWillHide(const Notification&) { restore(); }

    void adjust() {
        auto& keyboard = Keyboard::shared();
        auto* keyInput = keyboard.input();
        auto* inputView = dynamic_cast<View*>(keyInput);
        if (!manager.m_enable || !keyboard.isVisible() || !inputView) return;
        auto window = inputView->window();
        if (!window) return;
        const double keyboardTop = keyboard.frame().y - window->frame().y - kKeyboardDistanceFromTextField;
        const double topLimit = (Screen::main().statusBarHidden() ? 0 : Screen::kStatusBarHeight) + 5;
        // Only the part being edited needs to be in sight: a web page's field, not the whole page.
        Rect input =
            inputView->convertRectToView(keyInput->editedRect().value_or(inputView->bounds()), nullptr);
        // How far up the input must go: enough to clear the keyboard, never past the top.
        double move = std::min(input.y - topLimit, input.maxY() - keyboardTop);

        if (auto scroll = scrollViewAround(*inputView)) {
            if (scrolled.lock() != scroll) {
                restoreScroll();
                scrolled = scroll;
                scrollInset = scroll->contentInset();
            }
            // Room below the content for the part of the scroll view the keyboard covers.
            Rect visible = scroll->convertRectToView(scroll->bounds(), nullptr);
            EdgeInsets inset = scrollInset;
            inset.bottom += std::max(0.0, visible.maxY() - (keyboardTop + kKeyboardDistanceFromTextField));
            scroll->setContentInset(inset);
            if (move > 0) {
                Point offset = scroll->contentOffset();
                double by = std::min(move, std::max(0.0, scroll->maximumContentOffset().y - offset.y));
                scroll->setContentOffset({offset.x, offset.y + by});
                move -= by;
            }
        }
        auto screen = topScreenView(*window);
        if (!screen) return;
        if (movedScreen.lock() != screen) {
            restoreScreen();
            movedScreen = screen;
            screenFrame = screen->frame();
        }
        Rect frame = screen->frame();
        if (move > 0) {
            // Up, but never so far that the screen's bottom leaves the keyboard's top.
            frame.y = std::max(frame.y - move, std::min(screenFrame.y, -keyboard.frame().height));
        } else if (move < 0 && frame.y < screenFrame.y) {
            // Back down (the focus moved to an input higher up), no further than where it was.
            frame.y = std::min(frame.y - move, screenFrame.y);
        }
        if (frame != screen->frame()) screen->setFrame(frame);
    }

    void restoreScroll() {
        if (auto scroll = scrolled.lock()) {
            scroll->setContentInset(scrollInset);
            Point offset = scroll->contentOffset();
            double y =
                std::clamp(offset.y, scroll->minimumContentOffset().y, scroll->maximumContentOffset().y);
            if (y != offset.y) scroll->setContentOffset({offset.x, y});
        }
        scrolled.reset();
    }

    void restoreScreen() {
        if (auto screen = movedScreen.lock(); screen && screen->frame() != screenFrame)
            screen->setFrame(screenFrame);
        movedScreen.reset();
    }

    void restore() {
        restoreScroll();
        restoreScreen();
    }
};

KeyboardManager& KeyboardManager::shared() {
    // Never destroyed: inputs and windows that outlive main() may still tell it about editing.
    static KeyboardManager* instance = new KeyboardManager();
    return *instance;
}

KeyboardManager::KeyboardManager() {
    reset();
}

KeyboardManager::~KeyboardManager() = default;

void KeyboardManager::reset() {
    if (m_behaviour) m_behaviour->detach();
    m_enable = true;
    m_enableAutoToolbar = true;
    m_shouldResignOnTouchOutside = false;
    m_shouldToolbarUsesTextFieldTintColor = false;
    m_changes.clear();
    m_behaviour = std::make_shared<Behaviour>(*this);
    m_behaviour->observe();
}

void KeyboardManager::change(const char* name, bool& flag, bool on) {
    flag = on;
    m_changes.emplace_back(name, on);
}

void KeyboardManager::setSwitches(bool on) {
    setEnable(on);
    setEnableAutoToolbar(on);
    setShouldResignOnTouchOutside(on);
    setShouldToolbarUsesTextFieldTintColor(on);
    setEnableAutoToolbar(on);
}

} // namespace platform
