// Draws the app's named pictures (busy frames, state pictures, placeholders, bar icons) as @2x
// PNGs, the full-screen ones (launch pictures, guide pages) as @2x JPEGs, and the icons of the
// stand-in server's functions. The pictures in resources/images and the
// function icons in devserver/data/pictures are this program's output; run it again after
// changing a drawing:
//
//     draw_pictures [output-folder [fixture-folder]]
//         (default: the source tree's resources/images and devserver/data/pictures)
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/TextLayout.h"
#include "platform/gfx/TextStyle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <turbojpeg.h>
#include <utility>
#include <vector>

using platform::Canvas;
using platform::Color;
using platform::Font;
using platform::LineCap;
using platform::LineJoin;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::TextAlignment;
using platform::TextLayout;
using platform::TextStyle;

namespace {

constexpr double kScale = 2;
constexpr double kPi = std::numbers::pi;

// The app's palette, repeated here so the tool needs nothing but the drawing library.
const Color kAccent = Color::fromHex(0x35ABE8);
const Color kLine = Color::fromHex(0xE0E0E0);
const Color kMuted = Color::fromHex(0xC1C1C1);
const Color kSecondary = Color::fromHex(0x999999);
const Color kPlaceholderGround = Color::fromHex(0xEDEDED);
const Color kDark = Color::fromHex(0x333333);
const Color kNavText = Color::fromHex(0x262626);

struct Picture {
    std::string name;
    Size size;
    std::function<void(Canvas&, Size)> draw;
    // An opaque full-screen picture shown while the app starts: stored as a JPEG, which decodes
    // about ten times faster than the same picture as a PNG.
    bool fullScreen = false;
};

void line(Canvas& c, std::vector<Point> points, double width, Color color) {
    c.beginPath();
    c.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        c.lineTo(points[i]);
    c.setLineWidth(width);
    c.setLineCap(LineCap::round);
    c.setLineJoin(LineJoin::round);
    c.strokePath(color);
}

// One frame of the busy animation: a ring with an accent arc a third of a turn further on each
// frame, and three dots under it with the frame's dot lit.
void drawBusyFrame(Canvas& c, Size size, int frame) {
    const Point centre{size.width / 2, 30};
    c.strokeEllipse(Rect{centre.x - 22, centre.y - 22, 44, 44}, 5, kLine);
    const double start = -kPi / 2 + frame * 2 * kPi / 3;
    c.beginPath();
    c.arc(centre, 19.5, start, start + kPi * 0.6);
    c.setLineWidth(5);
    c.setLineCap(LineCap::round);
    c.strokePath(kAccent);
    for (int i = 0; i < 3; ++i) {
        const double x = size.width / 2 + (i - 1) * 11;
        c.fillEllipse(Rect{x - 3, 63, 6, 6}, i == frame ? kAccent : kMuted);
    }
}

// One frame of the pull-to-refresh and load-more animation: six dots on a ring, the frame's dot
// in the accent colour and the one before it half lit.
void drawRefreshFrame(Canvas& c, Size size, int frame) {
    const Point centre{size.width / 2, size.height / 2};
    for (int i = 0; i < 6; ++i) {
        const double a = -kPi / 2 + i * kPi / 3;
        const Point p{centre.x + 9 * std::cos(a), centre.y + 9 * std::sin(a)};
        Color color = i == frame             ? kAccent
                      : i == (frame + 5) % 6 ? Color{kAccent.r, kAccent.g, kAccent.b, 0.5}
                                             : kMuted;
        c.fillEllipse(Rect{p.x - 2.5, p.y - 2.5, 5, 5}, color);
    }
}

// An open, empty carton.
void drawEmptyBox(Canvas& c, Size) {
    c.fillEllipse(Rect{18, 84, 64, 8}, kLine);
    c.fillRoundedRect(Rect{24, 44, 52, 40}, 3, kPlaceholderGround);
    c.strokeRoundedRect(Rect{24, 44, 52, 40}, 3, 2.5, kMuted);
    line(c, {{25, 45}, {14, 34}, {40, 30}, {50, 44}}, 2.5, kMuted); // left flap
    line(c, {{75, 45}, {86, 34}, {60, 30}, {50, 44}}, 2.5, kMuted); // right flap
    line(c, {{38, 58}, {62, 58}}, 2.5, kMuted);                     // the carton's handle slot
    c.fillEllipse(Rect{47, 16, 6, 6}, kLine);
    c.fillEllipse(Rect{60, 10, 4, 4}, kLine);
    c.fillEllipse(Rect{36, 12, 4, 4}, kLine);
}

// A page with a folded corner under a magnifying glass that finds nothing.
void drawPageNotFound(Canvas& c, Size) {
    c.fillEllipse(Rect{18, 86, 64, 7}, kLine);
    c.beginPath();
    c.moveTo({22, 12});
    c.lineTo({56, 12});
    c.lineTo({70, 26});
    c.lineTo({70, 80});
    c.lineTo({22, 80});
    c.closePath();
    c.fillPath(Color::white());
    line(c, {{22, 12}, {56, 12}, {70, 26}, {70, 80}, {22, 80}, {22, 12}}, 2.5, kMuted);
    line(c, {{56, 12}, {56, 26}, {70, 26}}, 2.5, kMuted);
    for (double y : {36.0, 46.0, 56.0})
        line(c, {{31, y}, {52, y}}, 2.5, kLine);
    c.fillEllipse(Rect{50, 52, 28, 28}, Color::white());
    c.strokeEllipse(Rect{50, 52, 28, 28}, 3, kSecondary);
    line(c, {{74.5, 76.5}, {84, 86}}, 4, kSecondary);
    line(c, {{60, 62}, {68, 70}}, 2.5, kAccent);
    line(c, {{68, 62}, {60, 70}}, 2.5, kAccent);
}

// Wireless waves with a cross over them.
void drawNoNetwork(Canvas& c, Size) {
    const Point base{50, 70};
    c.setLineCap(LineCap::round);
    for (double r : {14.0, 27.0, 40.0}) {
        c.beginPath();
        c.arc(base, r, -kPi * 0.78, -kPi * 0.22);
        c.setLineWidth(5);
        c.setLineCap(LineCap::round);
        c.strokePath(kMuted);
    }
    c.fillEllipse(Rect{base.x - 4.5, base.y - 4.5, 9, 9}, kMuted);
    c.fillEllipse(Rect{60, 58, 28, 28}, Color::white());
    c.fillEllipse(Rect{62, 60, 24, 24}, kAccent);
    line(c, {{69, 67}, {79, 77}}, 3, Color::white());
    line(c, {{79, 67}, {69, 77}}, 3, Color::white());
}

// A head and shoulders in the middle of a light ground, for avatars not yet loaded.
void drawPerson(Canvas& c, Size size, Color ground, bool round) {
    const Rect all{0, 0, size.width, size.height};
    c.save();
    if (round) c.clipToRoundedRect(all, size.width / 2);
    c.fillRect(all, ground);
    const double w = size.width;
    c.fillEllipse(Rect{w * 0.33, w * 0.2, w * 0.34, w * 0.34}, Color::white());
    c.fillEllipse(Rect{w * 0.16, w * 0.6, w * 0.68, w * 0.6}, Color::white());
    c.restore();
}

// A little landscape (sun and hills) in a frame: the placeholder of pictures still loading.
void drawLandscape(Canvas& c, Rect area, Color ink) {
    const double s = std::min(area.width, area.height);
    const Rect box{area.midX() - s / 2, area.midY() - s * 0.38, s, s * 0.76};
    c.strokeRoundedRect(box, s * 0.06, std::max(1.5, s * 0.05), ink);
    c.fillEllipse(Rect{box.x + s * 0.62, box.y + s * 0.14, s * 0.16, s * 0.16}, ink);
    c.beginPath();
    c.moveTo({box.x + s * 0.1, box.maxY() - s * 0.1});
    c.lineTo({box.x + s * 0.38, box.y + s * 0.32});
    c.lineTo({box.x + s * 0.58, box.maxY() - s * 0.24});
    c.lineTo({box.x + s * 0.7, box.y + s * 0.44});
    c.lineTo({box.maxX() - s * 0.1, box.maxY() - s * 0.1});
    c.closePath();
    c.fillPath(ink);
}

void drawPlaceholder(Canvas& c, Size size, double iconSide) {
    c.fillRect(Rect{0, 0, size.width, size.height}, kPlaceholderGround);
    drawLandscape(c, Rect{(size.width - iconSide) / 2, (size.height - iconSide) / 2, iconSide, iconSide},
                  kMuted);
}

// The share glyph: a tray with an arrow leaving it.
void drawShare(Canvas& c, Size, Color ink) {
    line(c, {{7, 9}, {4, 9}, {4, 20}, {18, 20}, {18, 9}, {15, 9}}, 1.6, ink);
    line(c, {{11, 14}, {11, 2}}, 1.6, ink);
    line(c, {{7, 6}, {11, 2}, {15, 6}}, 1.6, ink);
}

// The compose glyph: a page with a pencil over its corner.
void drawCompose(Canvas& c, Size) {
    line(c, {{11, 3}, {3, 3}, {3, 19}, {19, 19}, {19, 11}}, 1.6, kDark);
    line(c, {{9, 13}, {10, 10}, {18, 2}, {20, 4}, {12, 12}, {9, 13}}, 1.6, kDark);
}

void drawChevron(Canvas& c, Size size, Color ink, bool pointsDown) {
    const double w = size.width, h = size.height;
    if (pointsDown)
        line(c, {{1.5, 1.5}, {w / 2, h - 1.5}, {w - 1.5, 1.5}}, 1.6, ink);
    else
        line(c, {{1.5, h - 1.5}, {w / 2, 1.5}, {w - 1.5, h - 1.5}}, 1.6, ink);
}

// Centred text in a rectangle.
void text(Canvas& c, const std::string& t, Rect r, double size, Color color, bool bold = false) {
    TextStyle style;
    style.font = bold ? Font::boldSystem(size) : Font::system(size);
    style.color = color;
    style.alignment = TextAlignment::center;
    double h = TextLayout::lineHeight(style.font);
    c.drawText(t, Rect{r.x, r.y + (r.height - h) / 2, r.width, h}, style);
}

// The launch picture: the accent colour with the app's name and role.
void drawLaunch(Canvas& c, Size s) {
    c.fillRect(Rect{0, 0, s.width, s.height}, kAccent);
    text(c, "vuvar", Rect{0, s.height * 0.36, s.width, 60}, 44, Color::white(), true);
    text(c, "管家", Rect{0, s.height * 0.36 + 62, s.width, 30}, 20, Color::white());
}

// A page of the new-feature guide: a pale ground, a large round badge with the page's number
// and the page's caption.
void drawGuidePage(Canvas& c, Size s, int page) {
    static const char* captions[] = {"发布报告与公示", "访客扫码登记", "及时回复业主", "开始使用"};
    c.fillRect(Rect{0, 0, s.width, s.height}, Color::fromHex(0xF7F7F7));
    const double d = 150;
    Rect badge{(s.width - d) / 2, s.height * 0.28, d, d};
    c.fillEllipse(badge, kAccent);
    text(c, std::to_string(page), badge, 64, Color::white(), true);
    text(c, captions[(page - 1) % 4], Rect{0, badge.maxY() + 36, s.width, 36}, 22, kDark, true);
}

// A person's head and shoulders, as a line icon.
void drawPersonMark(Canvas& c, Size s, Color ink) {
    const double w = s.width, h = s.height;
    c.strokeEllipse(Rect{w * 0.3, h * 0.08, w * 0.4, h * 0.4}, 1.6, ink);
    c.beginPath();
    c.arc(Point{w / 2, h * 0.98}, w * 0.4, -kPi, 0);
    c.setLineWidth(1.6);
    c.strokePath(ink);
}

// A padlock, as a line icon.
void drawLockMark(Canvas& c, Size s, Color ink) {
    const double w = s.width, h = s.height;
    c.strokeRoundedRect(Rect{w * 0.18, h * 0.45, w * 0.64, h * 0.5}, 2, 1.6, ink);
    c.beginPath();
    c.arc(Point{w / 2, h * 0.45}, w * 0.2, -kPi, 0);
    c.setLineWidth(1.6);
    c.strokePath(ink);
}

// A phone, as a line icon.
void drawPhoneMark(Canvas& c, Size s, Color ink) {
    const double w = s.width, h = s.height;
    c.strokeRoundedRect(Rect{w * 0.25, h * 0.05, w * 0.5, h * 0.9}, 3, 1.6, ink);
    c.fillEllipse(Rect{w / 2 - 1.2, h * 0.8 - 1.2, 2.4, 2.4}, ink);
}

// A mobile phone filling the size: the body, a white screen and a white button under it.
void drawMobile(Canvas& c, Size s) {
    const double w = s.width, h = s.height;
    c.fillRoundedRect(Rect{0, 0, w, h}, w * 0.2, kSecondary);
    c.fillRect(Rect{w * 0.18, h * 0.14, w * 0.64, h * 0.6}, Color::white());
    c.fillEllipse(Rect{w * 0.4, h * 0.8, w * 0.2, w * 0.2}, Color::white());
}

// An envelope, as a line icon.
void drawMailMark(Canvas& c, Size s, Color ink) {
    const double w = s.width, h = s.height;
    c.strokeRoundedRect(Rect{w * 0.08, h * 0.22, w * 0.84, h * 0.56}, 2, 1.6, ink);
    line(c, {{w * 0.1, h * 0.26}, {w / 2, h * 0.56}, {w * 0.9, h * 0.26}}, 1.6, ink);
}

// A shield with a tick: the code sent by message.
void drawCodeMark(Canvas& c, Size s, Color ink) {
    const double w = s.width, h = s.height;
    line(c,
         {{w / 2, h * 0.06},
          {w * 0.86, h * 0.2},
          {w * 0.8, h * 0.62},
          {w / 2, h * 0.94},
          {w * 0.2, h * 0.62},
          {w * 0.14, h * 0.2},
          {w / 2, h * 0.06}},
         1.6, ink);
    line(c, {{w * 0.34, h * 0.5}, {w * 0.46, h * 0.62}, {w * 0.68, h * 0.38}}, 1.6, ink);
}

// Tab pictures: a house, a steward's badge, a magnifier, a person.
void drawTab(Canvas& c, Size s, int which, Color ink) {
    const double w = s.width, h = s.height;
    switch (which) {
    case 0:
        line(c, {{w * 0.1, h * 0.48}, {w / 2, h * 0.1}, {w * 0.9, h * 0.48}}, 2, ink);
        line(c, {{w * 0.22, h * 0.4}, {w * 0.22, h * 0.9}, {w * 0.78, h * 0.9}, {w * 0.78, h * 0.4}}, 2, ink);
        break;
    case 1:
        c.strokeRoundedRect(Rect{w * 0.16, h * 0.2, w * 0.68, h * 0.7}, 3, 2, ink);
        line(c, {{w * 0.36, h * 0.2}, {w * 0.36, h * 0.08}, {w * 0.64, h * 0.08}, {w * 0.64, h * 0.2}}, 2,
             ink);
        line(c, {{w * 0.3, h * 0.5}, {w * 0.7, h * 0.5}}, 2, ink);
        break;
    case 2:
        c.strokeEllipse(Rect{w * 0.12, h * 0.12, w * 0.56, h * 0.56}, 2, ink);
        line(c, {{w * 0.6, h * 0.6}, {w * 0.9, h * 0.9}}, 2.4, ink);
        break;
    default:
        drawPersonMark(c, s, ink);
        break;
    }
}

// Share channel icons: a coloured disc with a white mark.
void drawQQIcon(Canvas& c, Size s) {
    c.fillEllipse(Rect{0, 0, s.width, s.height}, Color::fromHex(0x1EA0F0));
    text(c, "QQ", Rect{0, 0, s.width, s.height}, 13, Color::white(), true);
}

// Two speech bubbles, the front one overlapping the back one.
void drawChatIcon(Canvas& c, Size s) {
    const Color green = Color::fromHex(0x2DBE4B);
    c.fillEllipse(Rect{0, 0, s.width, s.height}, green);
    c.fillEllipse(Rect{6, 8, 15, 12}, Color::white());
    c.fillEllipse(Rect{14.5, 14, 14, 11}, green);
    c.fillEllipse(Rect{15.5, 15, 12, 9}, Color::white());
    for (double x : {10.5, 15.5})
        c.fillEllipse(Rect{x, 12, 2, 2}, green);
    for (double x : {19.0, 23.0})
        c.fillEllipse(Rect{x, 18.5, 1.8, 1.8}, green);
}

// An aperture of six coloured blades on white, for the circle of friends.
void drawMomentsIcon(Canvas& c, Size s) {
    static const std::uint32_t blades[] = {0xF25C54, 0xF7B32B, 0x9BC53D, 0x2DBE4B, 0x1EA0F0, 0x8E6CEF};
    const Point centre{s.width / 2, s.height / 2};
    c.fillEllipse(Rect{0, 0, s.width, s.height}, Color::white());
    c.strokeEllipse(Rect{0.5, 0.5, s.width - 1, s.height - 1}, 1, kLine);
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        c.beginPath();
        c.arc(centre, 11, a, a + kPi / 3);
        c.setLineWidth(6);
        c.strokePath(Color::fromHex(blades[i]));
    }
    c.fillEllipse(Rect{centre.x - 5, centre.y - 5, 10, 10}, Color::white());
}

// A speech bubble with three dots: a text message.
// A heart filling the picture, stroked or filled.
void drawHeart(Canvas& c, Size s, Color ink, bool filled) {
    const double w = s.width, h = s.height;
    c.beginPath();
    c.moveTo({w / 2, h * 0.86});
    c.curveTo({w * 0.12, h * 0.6}, {w * 0.04, h * 0.3}, {w * 0.27, h * 0.18});
    c.curveTo({w * 0.4, h * 0.11}, {w * 0.5, h * 0.22}, {w / 2, h * 0.3});
    c.curveTo({w * 0.5, h * 0.22}, {w * 0.6, h * 0.11}, {w * 0.73, h * 0.18});
    c.curveTo({w * 0.96, h * 0.3}, {w * 0.88, h * 0.6}, {w / 2, h * 0.86});
    c.closePath();
    if (filled) {
        c.fillPath(ink);
    } else {
        c.setLineWidth(1.6);
        c.setLineJoin(LineJoin::round);
        c.strokePath(ink);
    }
}

void drawMessageIcon(Canvas& c, Size s) {
    const Color green = Color::fromHex(0x5AC85A);
    c.fillEllipse(Rect{0, 0, s.width, s.height}, green);
    c.fillRoundedRect(Rect{7, 9, 21, 14}, 5, Color::white());
    c.beginPath();
    c.moveTo({11, 22});
    c.lineTo({10, 27});
    c.lineTo({16, 22});
    c.closePath();
    c.fillPath(Color::white());
    for (double x : {12.0, 17.5, 23.0})
        c.fillEllipse(Rect{x - 1.2, 14.8, 2.4, 2.4}, green);
}

// A round stamp with the status written across it, in the status's colour.
void drawStatusStamp(Canvas& c, Size s, const std::string& label, Color ink, double fontSize) {
    const double w = std::max(1.5, s.width / 30);
    c.strokeEllipse(Rect{w, w, s.width - 2 * w, s.height - 2 * w}, w, ink);
    c.strokeEllipse(Rect{w * 4, w * 4, s.width - 8 * w, s.height - 8 * w}, w / 2, ink);
    text(c, label, Rect{0, 0, s.width, s.height}, fontSize, ink, true);
}

// One corner of the scan frame: two accent bars meeting at the corner on the given sides.
void drawScanCorner(Canvas& c, Size s, bool right, bool bottom) {
    const double t = 3;
    const double x = right ? s.width - t : 0, y = bottom ? s.height - t : 0;
    c.fillRect(Rect{0, y, s.width, t}, kAccent);
    c.fillRect(Rect{x, 0, t, s.height}, kAccent);
}

// The torch: a lamp with rays when lit.
void drawTorch(Canvas& c, Size s, bool lit) {
    const Color ink = lit ? Color::fromHex(0xFFD54F) : Color::white();
    c.strokeEllipse(Rect{2, 2, s.width - 4, s.height - 4}, 2, ink);
    c.beginPath();
    c.moveTo({s.width * 0.56, s.height * 0.18});
    c.lineTo({s.width * 0.36, s.height * 0.54});
    c.lineTo({s.width * 0.5, s.height * 0.54});
    c.lineTo({s.width * 0.44, s.height * 0.82});
    c.lineTo({s.width * 0.66, s.height * 0.44});
    c.lineTo({s.width * 0.52, s.height * 0.44});
    c.closePath();
    c.fillPath(ink);
}

std::vector<Picture> pictures() {
    std::vector<Picture> list;
    for (int frame = 0; frame < 3; ++frame)
        list.push_back({"loading_" + std::to_string(frame + 1), {61, 72}, [frame](Canvas& c, Size s) {
                            drawBusyFrame(c, s, frame);
                        }});
    for (int frame = 0; frame < 6; ++frame) {
        auto draw = [frame](Canvas& c, Size s) { drawRefreshFrame(c, s, frame); };
        list.push_back({"headerRefresh_" + std::to_string(frame + 1), {30, 30}, draw});
        list.push_back({"footerRefresh_" + std::to_string(frame + 1), {30, 30}, draw});
    }
    list.push_back({"ic_empty_data", {100, 100}, drawEmptyBox});
    list.push_back({"ic_no_data", {100, 100}, drawPageNotFound});
    list.push_back({"ic_nonetwork", {100, 100}, drawNoNetwork});
    list.push_back(
        {"head_default_image", {60, 60}, [](Canvas& c, Size s) { drawPerson(c, s, kMuted, true); }});
    list.push_back(
        {"head_square_image", {60, 60}, [](Canvas& c, Size s) { drawPerson(c, s, kMuted, false); }});
    list.push_back(
        {"square_default_image", {100, 100}, [](Canvas& c, Size s) { drawPlaceholder(c, s, 40); }});
    list.push_back(
        {"rectangle_default_image", {200, 120}, [](Canvas& c, Size s) { drawPlaceholder(c, s, 44); }});
    list.push_back({"simple_placeholder", {30, 30}, [](Canvas& c, Size s) {
                        drawLandscape(c, Rect{0, 0, s.width, s.height}, kMuted);
                    }});
    list.push_back({"kzq_back", {12, 21}, [](Canvas& c, Size s) {
                        line(c, {{s.width - 1.5, 1.5}, {1.5, s.height / 2}, {s.width - 1.5, s.height - 1.5}},
                             2.2, kDark);
                    }});
    // The app's own navigation bar: its back button and the backdrop of a titled bar button,
    // normal and pressed. Each fills the bar button's whole 60 x 40 (the chevron sits at its left,
    // the backdrop in its middle), so the button's picture insets are zero and it shows unscaled.
    list.push_back({"navigationbar_btn_back", {60, 40}, [](Canvas& c, Size s) {
                        const double left = 11, w = 11, h = 20, top = (s.height - h) / 2;
                        line(c, {{left + w, top}, {left, top + h / 2}, {left + w, top + h}}, 2.2, kDark);
                    }});
    list.push_back({"NaviBtn_Normal", {60, 40}, [](Canvas& c, Size) {
                        c.fillRoundedRect(Rect{5.5, 6.5, 49, 27}, 5, Color::white());
                        c.strokeRoundedRect(Rect{5.5, 6.5, 49, 27}, 5, 1, kLine);
                    }});
    list.push_back({"NaviBtn_Normal_H", {60, 40}, [](Canvas& c, Size) {
                        c.fillRoundedRect(Rect{5.5, 6.5, 49, 27}, 5, kLine);
                        c.strokeRoundedRect(Rect{5.5, 6.5, 49, 27}, 5, 1, kMuted);
                    }});
    list.push_back({"share_icon_def", {22, 22}, [](Canvas& c, Size s) { drawShare(c, s, kDark); }});
    list.push_back({"share_icon_sel", {22, 22}, [](Canvas& c, Size s) { drawShare(c, s, kAccent); }});
    list.push_back({"neighbours_post", {22, 22}, drawCompose});
    list.push_back(
        {"joined_arrow_open", {12, 7}, [](Canvas& c, Size s) { drawChevron(c, s, kNavText, true); }});
    list.push_back(
        {"joined_arrow_back", {12, 7}, [](Canvas& c, Size s) { drawChevron(c, s, kNavText, false); }});
    list.push_back(
        {"nav_arrow_open", {12, 7}, [](Canvas& c, Size s) { drawChevron(c, s, Color::white(), true); }});
    // Launch pictures, one per screen class, at the class's full screen size.
    list.push_back({"Default-480h", {320, 480}, drawLaunch, true});
    list.push_back({"Default-568h", {320, 568}, drawLaunch, true});
    list.push_back({"Default-667h", {375, 667}, drawLaunch, true});
    list.push_back({"Default-773h", {414, 773}, drawLaunch, true});
    for (int page = 1; page <= 4; ++page)
        list.push_back({"new_feature_" + std::to_string(page),
                        {375, 667},
                        [page](Canvas& c, Size s) { drawGuidePage(c, s, page); },
                        true});
    list.push_back({"skip_def", {50, 50}, [](Canvas& c, Size s) {
                        c.fillEllipse(Rect{3, 3, s.width - 6, s.height - 6}, Color{0, 0, 0, 0.35});
                    }});
    list.push_back({"login_logo", {75, 75}, [](Canvas& c, Size s) {
                        c.fillRoundedRect(Rect{0, 0, s.width, s.height}, 16, kAccent);
                        text(c, "v", Rect{0, 0, s.width, s.height - 6}, 48, Color::white(), true);
                    }});
    list.push_back({"login_slogan", {160, 24}, [](Canvas& c, Size s) {
                        text(c, "用心服务每一个家", Rect{0, 0, s.width, s.height}, 15, kAccent);
                    }});
    list.push_back({"login_person_mark", {20, 20}, [](Canvas& c, Size s) { drawPersonMark(c, s, kAccent); }});
    list.push_back({"login_psw_mark", {20, 20}, [](Canvas& c, Size s) { drawLockMark(c, s, kAccent); }});
    list.push_back({"kzq_miniphone", {20, 20}, [](Canvas& c, Size s) { drawPhoneMark(c, s, kAccent); }});
    list.push_back({"kzq_bigphone", {30, 30}, [](Canvas& c, Size s) { drawPhoneMark(c, s, kAccent); }});
    list.push_back({"kzq_phoneCode", {20, 20}, [](Canvas& c, Size s) { drawCodeMark(c, s, kAccent); }});
    list.push_back({"kzq_password", {20, 20}, [](Canvas& c, Size s) { drawLockMark(c, s, kAccent); }});
    list.push_back({"kzq_mail", {20, 20}, [](Canvas& c, Size s) { drawMailMark(c, s, kAccent); }});
    static const char* tabs[] = {"tab_frontpage", "tab_steward", "tab_find", "tab_mind"};
    for (int i = 0; i < 4; ++i) {
        list.push_back({std::string(tabs[i]) + "_normal", {25, 25}, [i](Canvas& c, Size s) {
                            drawTab(c, s, i, Color::fromHex(0x999999));
                        }});
        list.push_back({std::string(tabs[i]) + "_press", {25, 25}, [i](Canvas& c, Size s) {
                            drawTab(c, s, i, kAccent);
                        }});
    }
    // The older state view's busy cycle runs over five frames, loading_0 to loading_4: the first
    // with no dot lit, the last with all three lit; and its still picture for no data.
    list.push_back({"loading_0", {61, 72}, [](Canvas& c, Size s) { drawBusyFrame(c, s, -1); }});
    list.push_back({"loading_4", {61, 72}, [](Canvas& c, Size s) {
                        drawBusyFrame(c, s, 3);
                        for (int i = 0; i < 3; ++i)
                            c.fillEllipse(Rect{s.width / 2 + (i - 1) * 11 - 3, 63, 6, 6}, kAccent);
                    }});
    list.push_back({"loading_nodata", {100, 100}, drawEmptyBox});
    // What a picture carousel shows before it has any pictures.
    list.push_back({"abc", {375, 150}, [](Canvas& c, Size s) { drawPlaceholder(c, s, 44); }});
    // The two-choice form row's radio marks: a ring with a dot when chosen, a grey ring when not.
    list.push_back({"fresh_btn_selected", {20, 20}, [](Canvas& c, Size s) {
                        c.strokeEllipse(Rect{1, 1, s.width - 2, s.height - 2}, 1.5, kAccent);
                        c.fillEllipse(Rect{5.5, 5.5, s.width - 11, s.height - 11}, kAccent);
                    }});
    list.push_back({"fresh_btn_unselected", {20, 20}, [](Canvas& c, Size s) {
                        c.strokeEllipse(Rect{1, 1, s.width - 2, s.height - 2}, 1.5, Color::fromHex(0xC1C1C1));
                    }});
    // The home page's community facts and the closing tile of its function grid.
    list.push_back({"frontpage_buildingarea", {22, 22}, [](Canvas& c, Size) {
                        c.fillRect(Rect{4, 3, 14, 17}, kAccent);
                        for (double y : {6.0, 10.0, 14.0})
                            for (double x : {7.0, 12.0})
                                c.fillRect(Rect{x, y, 3, 2}, Color::white());
                    }});
    list.push_back({"frontpage_livinggroup", {22, 22}, [](Canvas& c, Size s) {
                        line(c, {{2, 11}, {11, 3}, {20, 11}}, 2, kAccent);
                        c.fillRect(Rect{5, 11, s.width - 10, 9}, kAccent);
                    }});
    list.push_back({"frontpage_parkingnum", {22, 22}, [](Canvas& c, Size s) {
                        c.fillEllipse(Rect{1, 1, s.width - 2, s.height - 2}, kAccent);
                        line(c, {{8, 17}, {8, 5}, {12, 5}, {15, 8}, {12, 11}, {8, 11}}, 2, Color::white());
                    }});
    list.push_back({"frontpage_more", {45, 45}, [](Canvas& c, Size) {
                        for (double y : {4.0, 25.0})
                            for (double x : {4.0, 25.0})
                                c.fillEllipse(Rect{x, y, 16, 16}, kAccent);
                    }});
    // The check of a community row: a grey ring when off, a filled accent disc with a tick when on.
    list.push_back({"frontpage_choose_uncheck", {20, 20}, [](Canvas& c, Size s) {
                        c.fillEllipse(Rect{1, 1, s.width - 2, s.height - 2}, Color::fromHex(0xC1C1C1));
                        c.fillEllipse(Rect{2.5, 2.5, s.width - 5, s.height - 5}, Color::white());
                    }});
    list.push_back({"frontpage_choose_checked", {20, 20}, [](Canvas& c, Size s) {
                        c.fillEllipse(Rect{1, 1, s.width - 2, s.height - 2}, kAccent);
                        line(c, {{5.5, 10}, {8.5, 13.5}, {14.5, 6.5}}, 2, Color::white());
                    }});
    // The home page's bar: the community button's arrow and the message button (an envelope).
    const std::pair<const char*, Color> arrows[] = {{"frontpage_arrow_down_normal", Color::white()},
                                                    {"frontpage_arrow_down_press", Color{1, 1, 1, 0.5}},
                                                    {"frontpage_arrow_down_black", kNavText}};
    for (const auto& [name, color] : arrows)
        list.push_back({name, {12, 12}, [color = color](Canvas& c, Size) {
                            line(c, {{2, 4}, {6, 8}, {10, 4}}, 1.6, color);
                        }});
    const std::pair<const char*, Color> envelopes[] = {{"frontpage_msg_button_white", Color::white()},
                                                       {"frontpage_msg_button_black", kNavText}};
    for (const auto& [name, color] : envelopes)
        list.push_back({name, {30, 30}, [color = color](Canvas& c, Size) {
                            c.strokeRoundedRect(Rect{4, 7.5, 22, 15}, 2, 1.6, color);
                            line(c, {{5, 9}, {15, 16.5}, {25, 9}}, 1.6, color);
                        }});
    // The steward tab's tick: a ring with a plus to add a function, a filled disc with a tick once
    // it is on the home page.
    list.push_back({"steward_button_add", {24, 24}, [](Canvas& c, Size s) {
                        c.strokeEllipse(Rect{1, 1, s.width - 2, s.height - 2}, 1.5, kMuted);
                        line(c, {{12, 7}, {12, 17}}, 1.6, kMuted);
                        line(c, {{7, 12}, {17, 12}}, 1.6, kMuted);
                    }});
    list.push_back({"steward_button_check", {24, 24}, [](Canvas& c, Size s) {
                        c.fillEllipse(Rect{1, 1, s.width - 2, s.height - 2}, kAccent);
                        line(c, {{7, 12}, {10.5, 15.5}, {17, 8.5}}, 2, Color::white());
                    }});
    // My page: the row icons, the header's picture; the about screen's logo picture and icon.
    list.push_back({"mine_position", {20, 20}, [](Canvas& c, Size s) {
                        c.strokeRoundedRect(Rect{2, 6, s.width - 4, s.height - 9}, 2, 1.6, kAccent);
                        line(c, {{7, 6}, {7, 3}, {13, 3}, {13, 6}}, 1.6, kAccent);
                        line(c, {{2.5, 11}, {17.5, 11}}, 1.6, kAccent);
                    }});
    list.push_back({"mine_cellphone", {20, 20}, [](Canvas& c, Size s) { drawPhoneMark(c, s, kAccent); }});
    list.push_back(
        {"mind_money", {20, 20}, [](Canvas& c, Size s) {
             c.strokeEllipse(Rect{1.5, 1.5, s.width - 3, s.height - 3}, 1.6, Color::fromHex(0xF25C54));
             text(c, "¥", Rect{0, 0, s.width, s.height}, 11, Color::fromHex(0xF25C54), true);
         }});
    list.push_back({"mine_invite", {20, 20}, [](Canvas& c, Size s) {
                        drawPersonMark(c, Size{s.width * 0.8, s.height}, kAccent);
                        line(c, {{15, 4}, {15, 10}}, 1.6, kAccent);
                        line(c, {{12, 7}, {18, 7}}, 1.6, kAccent);
                    }});
    list.push_back({"mind_mirevo", {20, 20}, [](Canvas& c, Size s) {
                        c.fillRoundedRect(Rect{1, 1, s.width - 2, s.height - 2}, 4, Color::fromHex(0x2DBE4B));
                        text(c, "v", Rect{0, 0, s.width, s.height - 2}, 13, Color::white(), true);
                    }});
    list.push_back({"mine_settings", {20, 20}, [](Canvas& c, Size s) {
                        const Point centre{s.width / 2, s.height / 2};
                        for (int i = 0; i < 8; ++i) {
                            const double a = i * kPi / 4;
                            line(c,
                                 {{centre.x + 5.5 * std::cos(a), centre.y + 5.5 * std::sin(a)},
                                  {centre.x + 8.5 * std::cos(a), centre.y + 8.5 * std::sin(a)}},
                                 2.2, kAccent);
                        }
                        c.strokeEllipse(Rect{centre.x - 5.5, centre.y - 5.5, 11, 11}, 1.6, kAccent);
                        c.strokeEllipse(Rect{centre.x - 2, centre.y - 2, 4, 4}, 1.4, kAccent);
                    }});
    list.push_back({"mine_headbackground", {375, 212}, [](Canvas& c, Size s) {
                        c.fillRect(Rect{0, 0, s.width, s.height}, kAccent);
                        // Soft rings rising from the lower corners.
                        for (double r : {90.0, 150.0, 210.0}) {
                            c.strokeEllipse(Rect{-r, s.height - r, 2 * r, 2 * r}, 18, Color{1, 1, 1, 0.06});
                            c.strokeEllipse(Rect{s.width - r, s.height - r * 0.7, 2 * r, 2 * r}, 14,
                                            Color{1, 1, 1, 0.05});
                        }
                    }});
    list.push_back({"mine_logobackground", {375, 165}, [](Canvas& c, Size s) {
                        c.fillRect(Rect{0, 0, s.width, s.height}, kAccent);
                        for (double r : {70.0, 120.0})
                            c.strokeEllipse(Rect{s.width / 2 - r, s.height - r * 0.4, 2 * r, 2 * r}, 16,
                                            Color{1, 1, 1, 0.07});
                    }});
    list.push_back({"mine_icon", {60, 60}, [](Canvas& c, Size s) {
                        c.fillRoundedRect(Rect{0, 0, s.width, s.height}, 13, Color::white());
                        text(c, "v", Rect{0, 0, s.width, s.height - 5}, 38, kAccent, true);
                    }});
    // The message list: the unread spot, the choose marks of its edit mode, and the detail's logo.
    list.push_back({"messagelist_redspot", {8, 8}, [](Canvas& c, Size s) {
                        c.fillEllipse(Rect{0, 0, s.width, s.height}, Color::fromHex(0xF03821));
                    }});
    list.push_back({"btn_selected", {20, 20}, [](Canvas& c, Size s) {
                        c.fillEllipse(Rect{1, 1, s.width - 2, s.height - 2}, kAccent);
                        line(c, {{5.5, 10}, {8.5, 13.5}, {14.5, 6.5}}, 2, Color::white());
                    }});
    list.push_back({"btn_unselected", {20, 20}, [](Canvas& c, Size s) {
                        c.strokeEllipse(Rect{1, 1, s.width - 2, s.height - 2}, 1.5, Color::fromHex(0xC1C1C1));
                    }});
    list.push_back({"messagelogo", {90, 30}, [](Canvas& c, Size s) {
                        text(c, "vuvar", Rect{0, 0, s.width, s.height}, 18, kMuted, true);
                    }});
    // The app's logo, sent along with shares that have no picture of their own.
    list.push_back({"kzq_logo", {60, 60}, [](Canvas& c, Size s) {
                        c.fillRoundedRect(Rect{0, 0, s.width, s.height}, 13, kAccent);
                        text(c, "v", Rect{0, 0, s.width, s.height - 5}, 38, Color::white(), true);
                    }});
    // The share panel's channel icons.
    list.push_back({"share_qq_icon", {35, 35}, drawQQIcon});
    list.push_back({"share_weChat_friend", {35, 35}, drawChatIcon});
    list.push_back({"share_weChat_group", {35, 35}, drawMomentsIcon});
    list.push_back({"share_sms_icon", {35, 35}, drawMessageIcon});
    // Picture strips and pickers: the remove mark of a thumbnail, the add tile, and the choose
    // marks of a photo (an empty ring; a filled accent disc with a tick).
    list.push_back({"delete_image_gray", {22, 22}, [](Canvas& c, Size s) {
                        c.fillEllipse(Rect{1, 1, s.width - 2, s.height - 2}, Color{0, 0, 0, 0.45});
                        line(c, {{7.5, 7.5}, {14.5, 14.5}}, 1.8, Color::white());
                        line(c, {{14.5, 7.5}, {7.5, 14.5}}, 1.8, Color::white());
                    }});
    list.push_back({"add_picture_item", {62, 62}, [](Canvas& c, Size s) {
                        c.fillRect(Rect{0, 0, s.width, s.height}, Color::white());
                        c.strokeRoundedRect(Rect{0.5, 0.5, s.width - 1, s.height - 1}, 2, 1, kMuted);
                        line(c, {{s.width / 2, 19}, {s.width / 2, s.height - 19}}, 2, kMuted);
                        line(c, {{19, s.height / 2}, {s.width - 19, s.height / 2}}, 2, kMuted);
                    }});
    // Publishing: the bar button that opens a list's form (a pen over a line), and the mark before
    // a window post's picture count.
    list.push_back({"steward_publish", {22, 22}, [](Canvas& c, Size s) {
                        line(c, {{5, 17}, {16, 6}}, 2.4, kAccent);
                        line(c, {{16, 6}, {18, 4}}, 2.4, kAccent);
                        line(c, {{3, s.height - 1.5}, {s.width - 3, s.height - 1.5}}, 1.5, kAccent);
                    }});
    list.push_back(
        {"picture_icon", {14, 12}, [](Canvas& c, Size s) {
             c.strokeRoundedRect(Rect{0.75, 0.75, s.width - 1.5, s.height - 1.5}, 1.5, 1.2, kMuted);
             line(c, {{2.5, 9.5}, {5.5, 6}, {8, 8.5}, {9.5, 7}, {11.5, 9.5}}, 1.2, kMuted);
             c.fillEllipse(Rect{8.5, 2.5, 2.5, 2.5}, kMuted);
         }});
    list.push_back({"circles_noselected", {22, 22}, [](Canvas& c, Size s) {
                        c.fillEllipse(Rect{1, 1, s.width - 2, s.height - 2}, Color{0, 0, 0, 0.2});
                        c.strokeEllipse(Rect{1.5, 1.5, s.width - 3, s.height - 3}, 1.5, Color::white());
                    }});
    list.push_back({"fresh_address_checked", {22, 22}, [](Canvas& c, Size s) {
                        c.fillEllipse(Rect{1, 1, s.width - 2, s.height - 2}, kAccent);
                        line(c, {{6.5, 11}, {9.5, 14.5}, {15.5, 7.5}}, 2, Color::white());
                    }});
    list.push_back(
        {"post_praise_nos", {22, 22}, [](Canvas& c, Size s) { drawHeart(c, s, kSecondary, false); }});
    list.push_back({"post_praise_sel", {22, 22}, [](Canvas& c, Size s) { drawHeart(c, s, kAccent, true); }});
    list.push_back({"mycollection_wastebasket", {24, 24}, [](Canvas& c, Size) {
                        c.fillRoundedRect(Rect{5, 8, 14, 14}, 2, Color::fromHex(0xFF644E));
                        c.fillRoundedRect(Rect{3, 5, 18, 2.5}, 1, Color::fromHex(0xFF644E));
                        c.fillRoundedRect(Rect{9, 2.5, 6, 3}, 1, Color::fromHex(0xFF644E));
                        line(c, {{9.5, 11}, {9.5, 19}}, 1.4, Color::white());
                        line(c, {{14.5, 11}, {14.5, 19}}, 1.4, Color::white());
                    }});
    list.push_back({"steward_comment_image", {40, 40}, [](Canvas& c, Size) {
                        // A speech bubble on the right of the button.
                        c.strokeRoundedRect(Rect{14, 13, 20, 13}, 3, 1.5, kMuted);
                        line(c, {{20, 26}, {18, 30}, {24, 26}}, 1.5, kMuted);
                    }});
    list.push_back({"steward_comment_ground", {40, 40}, [](Canvas& c, Size s) {
                        const Color ground = Color::fromHex(0xF3F3F5);
                        c.fillRect(Rect{0, 6, s.width, s.height - 6}, ground);
                        c.moveTo({10, 0});
                        c.lineTo({16, 6});
                        c.lineTo({4, 6});
                        c.closePath();
                        c.fillPath(ground);
                    }});
    // The QR scanner: the scan line, the frame's corners, the torch and the bar's "more" button.
    list.push_back(
        {"codeView_line", {244, 2}, [](Canvas& c, Size s) {
             c.fillRect(Rect{0, 0, s.width, s.height}, Color{kAccent.r, kAccent.g, kAccent.b, 0.9});
         }});
    list.push_back(
        {"codeView_leftUp", {16, 16}, [](Canvas& c, Size s) { drawScanCorner(c, s, false, false); }});
    list.push_back(
        {"codeView_leftDown", {16, 16}, [](Canvas& c, Size s) { drawScanCorner(c, s, false, true); }});
    list.push_back(
        {"codeView_rightUp", {16, 16}, [](Canvas& c, Size s) { drawScanCorner(c, s, true, false); }});
    list.push_back(
        {"codeView_rightDown", {16, 16}, [](Canvas& c, Size s) { drawScanCorner(c, s, true, true); }});
    list.push_back({"shanguang_close", {55, 55}, [](Canvas& c, Size s) { drawTorch(c, s, false); }});
    list.push_back({"shanguang_open", {55, 55}, [](Canvas& c, Size s) { drawTorch(c, s, true); }});
    list.push_back({"steward_button_more", {30, 30}, [](Canvas& c, Size s) {
                        for (double x : {8.0, 15.0, 22.0})
                            c.fillEllipse(Rect{x - 2, s.height / 2 - 2, 4, 4}, kNavText);
                    }});
    // Visitor pass statuses: small marks for the rows, large stamps for the pass card.
    {
        struct Status {
            const char* name;
            const char* label;
            std::uint32_t ink;
        };
        static const Status statuses[] = {{"unregister", "未登记", 0xFB731F},
                                          {"register", "已登记", 0x35ABE8},
                                          {"entered", "已进入", 0x1FBEA9},
                                          {"exited", "已离开", 0x999999},
                                          {"overtime", "已过期", 0xF03821}};
        for (const auto& status : statuses) {
            const Color ink = Color::fromHex(status.ink);
            const std::string label = status.label;
            list.push_back({std::string("authorization_status_small_") + status.name,
                            {40, 40},
                            [ink, label](Canvas& c, Size s) { drawStatusStamp(c, s, label, ink, 9); }});
            list.push_back({std::string("authorization_status_large_") + status.name,
                            {109, 109},
                            [ink, label](Canvas& c, Size s) { drawStatusStamp(c, s, label, ink, 22); }});
        }
    }
    // The pass card: its head, the logo in it, the two phone marks and the instructions button.
    list.push_back({"authorization_head_background", {355, 95}, [](Canvas& c, Size s) {
                        c.fillRect(Rect{0, 0, s.width, s.height}, kAccent);
                        for (int i = 0; i < 6; ++i)
                            c.fillEllipse(Rect{s.width * (i / 5.0) - 30, s.height - 24 + (i % 2) * 8, 60, 60},
                                          Color{1, 1, 1, 0.12});
                    }});
    list.push_back({"authorization_mirevo_logo", {80, 22}, [](Canvas& c, Size s) {
                        text(c, "vuvar", Rect{0, 0, s.width, s.height}, 17, Color::white(), true);
                    }});
    // Mobile phones small enough for a line of text: a body with its screen and button, legible
    // at a few pixels.
    list.push_back({"authorization_phone_visitor", {5, 8}, [](Canvas& c, Size s) { drawMobile(c, s); }});
    list.push_back({"authorization_phone_liver", {12, 12}, [](Canvas& c, Size s) {
                        c.translate((s.width - 6.5) / 2, (s.height - 10.5) / 2);
                        drawMobile(c, {6.5, 10.5});
                    }});
    list.push_back({"ordercode_instruction_button", {50, 50}, [](Canvas& c, Size) {
                        c.fillEllipse(Rect{22, 6, 22, 22}, Color{1, 1, 1, 0.9});
                        text(c, "?", Rect{22, 6, 22, 22}, 15, kAccent, true);
                    }});
    return list;
}

// The icons of the stand-in server's functions (the home grid, the steward and query tabs): a
// coloured disc with a white mark saying what the function is, 45 points across.
void drawFunctionIcon(Canvas& c, Size s, std::uint32_t ground, const std::function<void(Canvas&)>& mark) {
    c.fillEllipse(Rect{0, 0, s.width, s.height}, Color::fromHex(ground));
    mark(c);
}

std::vector<Picture> functionIcons() {
    const Color w = Color::white();
    struct Icon {
        const char* name;
        std::uint32_t ground;
        std::function<void(Canvas&)> mark;
    };
    const std::vector<Icon> icons = {
        {"func_repair", 0x35ABE8, // a wrench
         [w](Canvas& c) {
             line(c, {{14, 31}, {26, 19}}, 4.5, w);
             c.strokeEllipse(Rect{23, 11, 11, 11}, 3.5, w);
             c.fillEllipse(Rect{28.5, 10, 6, 6}, Color::fromHex(0x35ABE8));
         }},
        {"func_report", 0x2DBE7E, // a page of writing
         [w](Canvas& c) {
             c.strokeRoundedRect(Rect{14, 11, 17, 23}, 2, 2.2, w);
             for (double y : {17.0, 22.0, 27.0})
                 line(c, {{18, y}, {27, y}}, 2, w);
         }},
        {"func_notice", 0xFB9A1F, // a loudspeaker
         [w](Canvas& c) {
             c.beginPath();
             c.moveTo({12, 19});
             c.lineTo({18, 19});
             c.lineTo({27, 12});
             c.lineTo({27, 33});
             c.lineTo({18, 26});
             c.lineTo({12, 26});
             c.closePath();
             c.fillPath(w);
             line(c, {{31, 18}, {33, 22.5}, {31, 27}}, 2, w);
         }},
        {"func_window", 0x8E6CEB,
         [w](Canvas& c) {
             drawLandscape(c, Rect{11, 11, 23, 23}, w);
         }},                    // a picture
        {"func_live", 0xF0524B, // a screen with a play mark
         [w](Canvas& c) {
             c.strokeRoundedRect(Rect{11, 13, 23, 17}, 2, 2.2, w);
             c.beginPath();
             c.moveTo({20, 17.5});
             c.lineTo({26.5, 21.5});
             c.lineTo({20, 25.5});
             c.closePath();
             c.fillPath(w);
             line(c, {{17, 34}, {28, 34}}, 2.2, w);
         }},
        {"func_scan", 0x1FBEA9, // the corners of a scan frame and its line
         [w](Canvas& c) {
             line(c, {{12, 18}, {12, 12}, {18, 12}}, 2.4, w);
             line(c, {{27, 12}, {33, 12}, {33, 18}}, 2.4, w);
             line(c, {{12, 27}, {12, 33}, {18, 33}}, 2.4, w);
             line(c, {{27, 33}, {33, 33}, {33, 27}}, 2.4, w);
             line(c, {{15, 22.5}, {30, 22.5}}, 2.4, w);
         }},
        {"func_visit", 0x35ABE8, // a visitor and a plus
         [w](Canvas& c) {
             c.save();
             c.translate(9, 11);
             drawPersonMark(c, {20, 22}, w);
             c.restore();
             line(c, {{28, 22}, {36, 22}}, 2.2, w);
             line(c, {{32, 18}, {32, 26}}, 2.2, w);
         }},
        {"func_bill", 0xFB9A1F,
         [w](Canvas& c) {
             text(c, "¥", Rect{0, 0, 45, 45}, 24, w, true);
         }},
        {"func_enquiry", 0x35ABE8, // a speech bubble with a question
         [w](Canvas& c) {
             c.strokeRoundedRect(Rect{11, 12, 23, 17}, 4, 2.2, w);
             line(c, {{17, 29}, {15, 34}, {22, 29}}, 2.2, w);
             text(c, "?", Rect{11, 12, 23, 17}, 13, w, true);
         }},
        {"func_steward", 0x2DBE7E, // a phone to call the steward
         [w](Canvas& c) {
             c.save();
             c.translate(11, 10);
             drawPhoneMark(c, {23, 25}, w);
             c.restore();
         }},
        {"func_advice", 0xF0524B, // a speech bubble with an exclamation
         [w](Canvas& c) {
             c.strokeRoundedRect(Rect{11, 12, 23, 17}, 4, 2.2, w);
             line(c, {{17, 29}, {15, 34}, {22, 29}}, 2.2, w);
             text(c, "!", Rect{11, 12, 23, 17}, 13, w, true);
         }},
        {"func_recruit", 0x8E6CEB, // a flag
         [w](Canvas& c) {
             line(c, {{15, 11}, {15, 35}}, 2.4, w);
             c.beginPath();
             c.moveTo({16, 12});
             c.lineTo({32, 16.5});
             c.lineTo({16, 22});
             c.closePath();
             c.fillPath(w);
         }},
        {"func_repair_record", 0xFB9A1F, // a list ticked off
         [w](Canvas& c) {
             c.strokeRoundedRect(Rect{13, 11, 19, 24}, 2, 2.2, w);
             line(c, {{17, 18}, {19, 20}, {22, 16.5}}, 1.8, w);
             line(c, {{24, 18.5}, {29, 18.5}}, 1.8, w);
             line(c, {{17, 27}, {19, 29}, {22, 25.5}}, 1.8, w);
             line(c, {{24, 27.5}, {29, 27.5}}, 1.8, w);
         }},
        {"func_bill_query", 0x1FBEA9, // a magnifier over a sum
         [w](Canvas& c) {
             c.strokeEllipse(Rect{11, 11, 18, 18}, 2.2, w);
             text(c, "¥", Rect{11, 11, 18, 18}, 11, w, true);
             line(c, {{27, 27}, {34, 34}}, 3, w);
         }},
        {"func_visit_record", 0x35ABE8, // a visitor and the lines of a record
         [w](Canvas& c) {
             c.save();
             c.translate(8, 11);
             drawPersonMark(c, {18, 22}, w);
             c.restore();
             for (double y : {17.0, 23.0, 29.0})
                 line(c, {{28, y}, {36, y}}, 2, w);
         }},
        {"func_pass", 0x1FBEA9, // the three corner squares of a QR code
         [w](Canvas& c) {
             for (Point at : {Point{12, 12}, Point{25, 12}, Point{12, 25}}) {
                 c.strokeRoundedRect(Rect{at.x, at.y, 8, 8}, 1, 2, w);
                 c.fillRect(Rect{at.x + 2.75, at.y + 2.75, 2.5, 2.5}, w);
             }
             c.fillRect(Rect{26, 26, 3, 3}, w);
             c.fillRect(Rect{30, 30, 3, 3}, w);
             c.fillRect(Rect{30, 25, 3, 3}, w);
         }},
    };
    std::vector<Picture> list;
    for (const auto& icon : icons)
        list.push_back({icon.name, {45, 45}, [icon](Canvas& c, Size s) {
                            drawFunctionIcon(c, s, icon.ground, icon.mark);
                        }});
    return list;
}

// A JPEG that keeps flat drawings and text crisp: full colour resolution and a high quality,
// still a few tens of kilobytes for a full-screen picture.
std::string fullScreenJpeg(const platform::Image& image) {
    tjhandle tj = tjInitCompress();
    if (!tj) return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The pixels are native 0xAARRGGBB words (opaque here, so premultiplying changed nothing).
    const int format = std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;
    const bool ok = tjCompress2(tj, image.data(), image.pixelWidth(), image.stride(), image.pixelHeight(),
                                format, &out, &size, TJSAMP_444, 95, TJFLAG_ACCURATEDCT) == 0;
    std::string bytes = ok ? std::string(reinterpret_cast<const char*>(out), size) : std::string();
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

// Draws the pictures into the folder, each as NAME followed by the suffix and ".png" (".jpg" for
// a full-screen one); false when one cannot be written.
bool drawInto(const std::filesystem::path& folder, const std::vector<Picture>& list,
              const std::string& suffix) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = true;
    for (const auto& picture : list) {
        Canvas canvas(static_cast<int>(std::lround(picture.size.width * kScale)),
                      static_cast<int>(std::lround(picture.size.height * kScale)), kScale);
        picture.draw(canvas, picture.size);
        const auto path = folder / (picture.name + suffix + (picture.fullScreen ? ".jpg" : ".png"));
        const std::string bytes =
            picture.fullScreen ? fullScreenJpeg(*canvas.image()) : canvas.image()->pngData();
        if (bytes.empty() || !writeFile(path, bytes)) {
            std::fprintf(stderr, "draw_pictures: cannot write %s\n", path.c_str());
            ok = false;
            continue;
        }
        std::printf("%s\n", path.c_str());
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : VUVAR_IMAGES_DIR;
    const std::filesystem::path fixtures = argc > 2 ? argv[2] : VUVAR_FIXTURE_PICTURES_DIR;
    const bool named = drawInto(folder, pictures(), "@2x");
    const bool served = drawInto(fixtures, functionIcons(), "");
    return named && served ? 0 : 1;
}
