#pragma once
// What the rows of the published posts' lists are written with: labels in the system font, and the
// platform's dark and light grey.
#include "platform/ui/Label.h"

#include <memory>

namespace vuvar {

inline constexpr platform::Color kListDarkGray = platform::Color::fromHex(0x555555);
inline constexpr platform::Color kListLightGray = platform::Color::fromHex(0xAAAAAA);

inline std::shared_ptr<platform::Label> listLabel(double fontSize, platform::Color color, int lines = 1) {
    auto label = platform::Label::create(platform::Rect{});
    label->setFont(platform::Font::system(fontSize));
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    return label;
}

} // namespace vuvar
