#include "platform/web/WebInput.h"

#include "platform/foundation/GObjectHandle.h"
#include "platform/web/WebKitLibrary.h"

#include <algorithm>
#include <cmath>

namespace platform::webinput {

namespace {

// Event times in milliseconds of the monotonic clock, as the display's own events carry them (the
// engine reads them so). The engine counts clicks by how close in time and place they are, so
// separate taps are at least a second apart and the two taps of a double tap are close.
guint32 eventTime(guint32 step) {
    static guint32 last = 0;
    const auto now = guint32(g_get_monotonic_time() / 1000);
    last = std::max(now, last + step);
    return last;
}

GdkDevice* pointer() {
    return webKit().gdk_seat_get_pointer(
        webKit().gdk_display_get_default_seat(webKit().gdk_display_get_default()));
}

GdkDevice* keyboard() {
    return webKit().gdk_seat_get_keyboard(
        webKit().gdk_display_get_default_seat(webKit().gdk_display_get_default()));
}

// Delivers the event to the page's window as if it came from the display, then frees it.
void deliver(GdkEvent* event, GdkDevice* device) {
    webKit().gdk_event_set_device(event, device);
    webKit().gtk_main_do_event(event);
    webKit().gdk_event_free(event);
}

GdkEvent* newEvent(GtkWidget* page, GdkEventType type) {
    GdkEvent* event = webKit().gdk_event_new(type);
    // The event holds a reference to its window, dropped by gdk_event_free.
    event->any.window = GDK_WINDOW(g_object_ref(webKit().gtk_widget_get_window(page)));
    event->any.send_event = TRUE;
    return event;
}

void motion(GtkWidget* page, Point at, guint32 time) {
    GdkEvent* event = newEvent(page, GDK_MOTION_NOTIFY);
    event->motion.time = time;
    event->motion.x = event->motion.x_root = at.x;
    event->motion.y = event->motion.y_root = at.y;
    deliver(event, pointer());
}

void button(GtkWidget* page, GdkEventType type, Point at, guint32 time) {
    GdkEvent* event = newEvent(page, type);
    event->button.time = time;
    event->button.x = event->button.x_root = at.x;
    event->button.y = event->button.y_root = at.y;
    event->button.button = GDK_BUTTON_PRIMARY;
    event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    deliver(event, pointer());
}

void key(GtkWidget* page, GdkEventType type, guint keyval, const char* text, guint state = 0) {
    GdkEvent* event = newEvent(page, type);
    event->key.time = eventTime(16);
    event->key.keyval = keyval;
    event->key.state = state;
    event->key.string = g_strdup(text);
    event->key.length = gint(std::char_traits<char>::length(text));
    GdkKeymapKey* found = nullptr;
    gint count = 0;
    webKit().gdk_keymap_get_entries_for_keyval(
        webKit().gdk_keymap_get_for_display(webKit().gdk_display_get_default()), keyval, &found, &count);
    const GMemory<GdkKeymapKey> keys(found);
    if (keys && count > 0) event->key.hardware_keycode = guint16(keys.get()[0].keycode);
    deliver(event, keyboard());
}

int keyStroke(GtkWidget* page, guint keyval, const char* text, guint state = 0) {
    key(page, GDK_KEY_PRESS, keyval, text, state);
    key(page, GDK_KEY_RELEASE, keyval, text, state);
    return 2;
}

} // namespace

int click(GtkWidget* page, Point at, int tapCount) {
    const guint32 time = eventTime(tapCount > 1 ? 50 : 1000);
    motion(page, at, time);
    button(page, GDK_BUTTON_PRESS, at, time);
    button(page, GDK_BUTTON_RELEASE, at, time + 1);
    return 3;
}

int scroll(GtkWidget* page, Point at, double dx, double dy) {
    if (dx == 0 && dy == 0) return 0;
    // The engine scrolls a smooth-scroll unit by the GTK scroll step of the page's visible size,
    // size^(2/3) pixels; divided by it, the page moves by the finger's distance.
    const double width = std::max(1, webKit().gtk_widget_get_allocated_width(page));
    const double height = std::max(1, webKit().gtk_widget_get_allocated_height(page));
    // The pointer is where the finger is, so that the scrolling goes to what is under it.
    const guint32 time = eventTime(16);
    motion(page, at, time);
    GdkEvent* event = newEvent(page, GDK_SCROLL);
    event->scroll.time = time;
    event->scroll.x = event->scroll.x_root = at.x;
    event->scroll.y = event->scroll.y_root = at.y;
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    // A page without composited layers (WebEngine::prepareEnvironment) scrolls by whole pixels,
    // rounded down, and the distance comes out of the engine's conversion a little short: 30 pixels
    // scrolled 29, a pixel lost on every move of the finger. A quarter of a pixel more, which the
    // rounding takes away again, keeps the finger's distance, with composited layers too.
    constexpr double kRoundTrip = 0.25;
    event->scroll.delta_x = dx == 0 ? 0 : (dx + kRoundTrip) / std::pow(width, 2.0 / 3);
    event->scroll.delta_y = dy == 0 ? 0 : (dy + kRoundTrip) / std::pow(height, 2.0 / 3);
    deliver(event, pointer());
    return 2;
}

int typeText(GtkWidget* page, const std::string& utf8) {
    int events = 0;
    const char* p = utf8.c_str();
    const char* end = p + utf8.size();
    while (p < end) {
        const char* next = g_utf8_find_next_char(p, end);
        if (!next) next = end;
        const std::string character(p, next);
        const gunichar c = g_utf8_get_char_validated(p, next - p);
        if (c == '\n')
            events += keyStroke(page, GDK_KEY_Return, "\r");
        else if (c != gunichar(-1) && c != gunichar(-2))
            events += keyStroke(page, webKit().gdk_unicode_to_keyval(c), character.c_str());
        p = next;
    }
    return events;
}

int pressKey(GtkWidget* page, unsigned keyval, bool shift) {
    return keyStroke(page, keyval, "", shift ? GDK_SHIFT_MASK : 0);
}

// The window takes the event as the display's word that it is the active one (or no longer is),
// and hands the focus on to the page in it.
void focus(GtkWidget* window, bool in) {
    GdkEvent* event = newEvent(window, GDK_FOCUS_CHANGE);
    event->focus_change.in = in ? TRUE : FALSE;
    deliver(event, keyboard());
}

} // namespace platform::webinput
