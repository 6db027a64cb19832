#pragma once
// Colours the comment, reply and enquiry rows share.
#include "platform/gfx/Color.h"

namespace vuvar::RowLook {

inline constexpr platform::Color kLightGray = platform::Color::fromHex(0xAAAAAA);
inline constexpr platform::Color kDarkGray = platform::Color::fromHex(0x555555);
// The steward's name and the replied state.
inline constexpr platform::Color kStewardBlue = platform::Color::fromRGB255(53, 171, 232);
// The ground of the steward's reply.
inline constexpr platform::Color kStewardGround = platform::Color::fromRGB255(235, 252, 250);

} // namespace vuvar::RowLook
