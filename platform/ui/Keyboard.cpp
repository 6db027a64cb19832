#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"

namespace platform {

namespace {

Json frameJson(const Rect& r) {
    return Json::array({r.x, r.y, r.width, r.height});
}

} // namespace

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

Rect Keyboard::frame() const {
    Rect screen = Screen::main().bounds();
    return {0, screen.height - kHeight, screen.width, kHeight};
}

void Keyboard::show(KeyInput* input, KeyboardType type) {
    Rect end = frame();
    Rect begin = m_visible ? end : end.offsetBy(0, kHeight);
    m_input = input;
    m_type = type;
    m_visible = true;
    Json info = {{kFrameBeginKey, frameJson(begin)},
                 {kFrameEndKey, frameJson(end)},
                 {kDurationKey, kAnimationDuration},
                 {kCurveKey, 7}};
    NotificationCenter::defaultCenter().post(kWillShowNotification, {}, info);
    NotificationCenter::defaultCenter().post(kDidShowNotification, {}, info);
}

void Keyboard::hide(KeyInput* input) {
    if (!m_visible || (input && input != m_input)) return;
    Rect begin = frame();
    Rect end = begin.offsetBy(0, kHeight);
    m_visible = false;
    m_input = nullptr;
    Json info = {{kFrameBeginKey, frameJson(begin)},
                 {kFrameEndKey, frameJson(end)},
                 {kDurationKey, kAnimationDuration},
                 {kCurveKey, 7}};
    NotificationCenter::defaultCenter().post(kWillHideNotification, {}, info);
    NotificationCenter::defaultCenter().post(kDidHideNotification, {}, info);
}

void Keyboard::reset() {
    m_visible = false;
    m_input = nullptr;
}

} // namespace platform
