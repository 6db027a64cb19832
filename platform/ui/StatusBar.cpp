/*
 * Draws a status bar strip with one ink colour chosen from the style: five signal dots and three
 * Wi-Fi arcs on the left, the current time centred, and a full battery reading "100%" on the
 * right. The signal, Wi-Fi and battery marks are fixed; only the time comes from input, through
 * timeText.
 */
#include "platform/ui/StatusBar.h"

#include "platform/gfx/TextLayout.h"

#include <cstdio>
#include <ctime>

namespace platform {

std::string StatusBar::timeText(double wallTime) {
    // The cast drops fractions of a second, and localtime_r converts in the local time zone. The
    // hour is not padded, so 9:41 prints as "9:41" and 14:05 as "14:05".
    std::time_t t = static_cast<std::time_t>(wallTime);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", local.tm_hour, local.tm_min);
    return text;
}

void StatusBar::draw(Canvas& canvas, const Rect& frame, StatusBarStyle style, double wallTime) {
    const Color ink = style == StatusBarStyle::lightContent ? Color::white() : Color::black();
    const double mid = frame.midY();

    // Signal: five dots, all full.
    double x = frame.x + 6;
    for (int i = 0; i < 5; ++i, x += 6.5)
        canvas.fillEllipse({x, mid - 2.75, 5.5, 5.5}, ink);
    // Wi-Fi: three arcs over a point.
    x += 8;
    canvas.setLineWidth(1.5);
    for (double r : {3.0, 6.0, 9.0}) {
        canvas.beginPath();
        canvas.arc({x, mid + 4.5}, r, -2.36, -0.79, true);
        canvas.strokePath(ink);
    }
    canvas.fillEllipse({x - 1, mid + 2.5, 2, 2}, ink);

    TextStyle text;
    text.font = Font::boldSystem(12);
    text.color = ink;
    text.alignment = TextAlignment::center;
    text.lineBreakMode = LineBreakMode::clip;
    const double lineHeight = TextLayout::lineHeight(text.font);
    canvas.drawText(timeText(wallTime), {frame.x, mid - lineHeight / 2, frame.width, lineHeight}, text);

    // Battery: "100%" and a full battery at the right edge.
    const Rect battery{frame.maxX() - 6 - 24, mid - 5.5, 22, 11};
    canvas.strokeRoundedRect(battery, 2.5, 1, ink);
    canvas.fillRoundedRect(battery.insetBy(2, 2), 1, ink);
    canvas.fillRect({battery.maxX() + 0.5, mid - 2, 1.5, 4}, ink);
    text.font = Font::system(12);
    text.alignment = TextAlignment::right;
    // The percentage is right-aligned in the space from the strip's left edge to 3 points before
    // the battery outline, so its text ends just left of the battery.
    canvas.drawText("100%", {frame.x, mid - lineHeight / 2, battery.x - 3 - frame.x, lineHeight}, text);
}

} // namespace platform
