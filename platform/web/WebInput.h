#pragma once
// The engine's input events made by hand: a finger's tap becomes a click, a drag becomes smooth
// scrolling by the same distance, typed text becomes key presses. Positions are in points, which
// are the page's CSS pixels. Each returns how many events it delivered (the engine hands them to
// the page one at a time, each after the page took the one before). Internal to WebView; engine
// thread only.
#include "platform/gfx/Geometry.h"

#include <string>

typedef struct _GtkWidget GtkWidget;

namespace platform::webinput {

// A click at the point; a second tap of a double tap (tapCount 2) makes a double click.
int click(GtkWidget* page, Point at, int tapCount);
// Scrolls what is under the point by (dx, dy) points: positive dy shows what is further down.
int scroll(GtkWidget* page, Point at, double dx, double dy);
// Each character as a key press and release; "\n" is the return key.
int typeText(GtkWidget* page, const std::string& utf8);
// A key by its GDK key value (GDK_KEY_BackSpace, GDK_KEY_Return), with Shift held when asked.
int pressKey(GtkWidget* page, unsigned keyval, bool shift = false);
// The page's window gains or loses the keyboard's focus, as a desktop window the person clicks
// into or away from: only a page with the focus draws its field's caret and selection.
void focus(GtkWidget* window, bool in);

} // namespace platform::webinput
