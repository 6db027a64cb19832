/*
 * Keeps the one keyboard's state (whether it is up, the input it types into, that input's keyboard
 * type, return key and accessory view) and moves the shared KeyboardView in and out of the edited
 * input's window. show reads the input's traits, puts the view at the bottom of that window as an
 * overlay and slides it up when it was not already there. hide slides it down and detaches it when
 * that animation ends, unless a later show has taken it back. Both post a will and a did
 * notification carrying the begin and end frames; reset only returns to hidden, without
 * notifications.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// The frame as an [x, y, width, height] array, the form the notifications' userInfo carries.
Json frameJson(const Rect& r) {
    return Json::array({r.x, r.y, r.width, r.height});
}

// Both notifications share one userInfo and are posted one after the other, so the did
// notification goes out before any slide animation has finished.
void announce(const char* will, const char* did, const Rect& begin, const Rect& end) {
    Json info = {{Keyboard::kFrameBeginKey, frameJson(begin)},
                 {Keyboard::kFrameEndKey, frameJson(end)},
                 {Keyboard::kDurationKey, Keyboard::kAnimationDuration},
                 {Keyboard::kCurveKey, 7}};
    NotificationCenter::defaultCenter().post(will, {}, info);
    NotificationCenter::defaultCenter().post(did, {}, info);
}

} // namespace

Keyboard& Keyboard::shared() {
    // Never destroyed: text inputs that outlive main() still ask it whether they are edited.
    static Keyboard* keyboard = new Keyboard();
    return *keyboard;
}

double Keyboard::accessoryHeight() const {
    return m_accessory ? m_accessory->frame().height : 0;
}

// The accessory adds to the height. For example, a 44-point toolbar on a screen 568 high gives a
// height of 260 at y 308.
Rect Keyboard::frame() const {
    Rect screen = Screen::main().bounds();
    double height = kHeight + accessoryHeight();
    return {0, screen.height - height, screen.width, height};
}

Rect Keyboard::keysFrame() const {
    Rect screen = Screen::main().bounds();
    return {0, screen.height - kHeight, screen.width, kHeight};
}

// Created on first use and kept across shows and hides, so its page and shift survive a move
// between inputs.
const std::shared_ptr<KeyboardView>& Keyboard::view() {
    if (!m_view) m_view = KeyboardView::create();
    return m_view;
}

void Keyboard::show(KeyInput* input) {
    if (!input) return;
    // These are taken before the state changes, because frame() depends on m_accessory, which is
    // replaced below; before is the old frame for the notification's begin frame.
    const bool wasVisible = m_visible;
    const bool newInput = input != m_input;
    const Rect before = frame();
    m_input = input;
    m_type = input->keyboardType();
    m_returnKeyType = input->returnKeyType();
    m_accessory = input->inputAccessoryView();
    m_visible = true;

    const auto& keys = view();
    keys->setAccessoryView(m_accessory);
    // resetPage reads Keyboard::shared().type(), so m_type must already be set. Moving to another
    // input, or coming back up, starts on that type's first page.
    if (newInput || !wasVisible) keys->resetPage();
    const Rect end = frame();
    // The keyboard shows in the window of the input being edited, over everything there.
    auto* inputView = dynamic_cast<View*>(input);
    // An input that is not a View, or has no window, gets no keyboard view on screen, but the
    // notifications are still posted.
    if (auto window = inputView ? inputView->window() : nullptr) {
        // This must be worked out before addOverlay below changes the superview.
        const bool arriving = keys->superviewPtr() != window.get() || !wasVisible;
        // Back in place first (it may still be on its way down).
        View::performWithoutAnimation([&] { keys->setTransform(AffineTransform::identity()); });
        // frame() is in screen coordinates; subtracting the window's origin puts it in the
        // window's.
        keys->setFrame(end.offsetBy(-window->frame().x, -window->frame().y));
        if (keys->superviewPtr() != window.get()) window->addOverlay(keys, Window::kKeyboardLevel);
        // Laid out now so the accessory view has its place before the slide starts.
        keys->setNeedsLayout();
        keys->layoutIfNeeded();
        // A keyboard that was not up slides up from the bottom edge.
        if (arriving) {
            View::performWithoutAnimation(
                [&] { keys->setTransform(AffineTransform::translation(0, end.height)); });
            View::animateWithDuration(Duration(kAnimationDuration), Duration(0), AnimationOptionCurveEaseOut,
                                      [&] { keys->setTransform(AffineTransform::identity()); });
        }
    } else {
        detachView();
    }
    // A keyboard that was not up begins one full height lower, just below the screen's bottom
    // edge; one moving between inputs begins at its old frame.
    announce(kWillShowNotification, kDidShowNotification, wasVisible ? before : end.offsetBy(0, end.height),
             end);
}

void Keyboard::hide(KeyInput* input) {
    // A hide from an input other than the one being edited is ignored; a null input hides whatever
    // is shown.
    if (!m_visible || (input && input != m_input)) return;
    const Rect begin = frame();
    m_visible = false;
    m_input = nullptr;
    m_accessory.reset();
    // It slides down out of sight and leaves the window once there (unless it came back).
    if (m_view && m_view->superviewPtr()) {
        // The completion holds its own reference, so the view stays alive until the slide ends
        // even if m_view changes.
        auto keys = m_view;
        View::animateWithDuration(
            Duration(kAnimationDuration), Duration(0), AnimationOptionCurveEaseIn,
            [&] { keys->setTransform(AffineTransform::translation(0, begin.height)); },
            [this, keys](bool) {
                // The keyboard was shown again during the slide, or its view was replaced, so it
                // is left where it is.
                if (m_visible || keys != m_view) return;
                keys->setTransform(AffineTransform::identity());
                detachView();
            });
    }
    announce(kWillHideNotification, kDidHideNotification, begin, begin.offsetBy(0, begin.height));
}

// Unlike hide, this posts no notifications and does not animate.
void Keyboard::reset() {
    m_visible = false;
    m_input = nullptr;
    m_accessory.reset();
    detachView();
}

// m_view is kept for the next show; only its transform, accessory and place in a window are
// cleared.
void Keyboard::detachView() {
    if (!m_view) return;
    View::performWithoutAnimation([this] { m_view->setTransform(AffineTransform::identity()); });
    m_view->setAccessoryView(nullptr);
    if (m_view->superviewPtr()) m_view->removeFromSuperview();
}

} // namespace platform
