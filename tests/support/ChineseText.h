#pragma once
// A long line of Chinese as a steward writes it: no spaces, and no stretch of it like another (a
// text that repeats itself would have its pieces' widths found again by their text alone).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace support {

// Chinese of at most `bytes` bytes (three a character), the same on every run.
inline std::string chineseLine(std::size_t bytes) {
    static constexpr std::string_view characters[] = {
        "物", "业", "管", "家", "报", "告", "今", "天", "巡", "查", "了", "全", "部", "楼", "栋", "消",
        "防", "通", "道", "畅", "电", "梯", "维", "保", "正", "常", "绿", "化", "修", "剪", "完", "成",
        "停", "车", "场", "照", "明", "已", "更", "换", "，", "。", "水", "泵", "房", "检", "无", "异"};
    std::string text;
    std::uint32_t seed = 2024;
    while (text.size() + 3 <= bytes) {
        seed = seed * 1664525u + 1013904223u;
        text += characters[(seed >> 8) % std::size(characters)];
    }
    return text;
}

} // namespace support
