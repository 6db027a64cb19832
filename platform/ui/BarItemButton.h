#pragma once
// The button a bar (navigation bar or toolbar) shows for a bar button item: the item's title or
// picture in the font given (bold for a done item unless the item names a font), enabled like the
// item, triggering it on touch up inside. The button holds the item weakly.
#include "platform/gfx/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"

#include <memory>

namespace platform {

std::shared_ptr<Button> makeBarItemButton(const std::shared_ptr<BarButtonItem>& item, const Font& itemFont);

} // namespace platform
