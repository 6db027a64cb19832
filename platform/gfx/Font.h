#pragma once
// A font is a size in points and a weight. Every text is set in Noto Sans CJK SC, which stands in
// for the phone's system font (it covers Chinese and Latin alike).
namespace platform {

struct Font {
    double size = 17;
    bool bold = false;

    static Font system(double size) { return {size, false}; }
    static Font boldSystem(double size) { return {size, true}; }

    bool operator==(const Font&) const = default;
};

} // namespace platform
