#pragma once
// The choose rule that the asset picker's grid and the browser's choose style share, and what
// their "确定" buttons say.
#include "media/AssetModel.h"
#include "platform/ui/BarButtonItem.h"

#include <cstdint>
#include <memory>

namespace vuvar {

class AssetChoice {
  public:
    static constexpr const char* kMaximumText = "最多可选 %ld 张";

    // Chooses or un-chooses the asset. A chosen one leaves the selection and the count (not below
    // 0); another joins them unless the maximum (0: none) is reached, when the system alert
    // "最多可选 %ld 张" says so and nothing changes. True when the asset's state flipped.
    static bool toggle(const std::shared_ptr<AssetModel>& asset, AssetSelection* selection,
                       std::int64_t& count, std::int64_t maximum);
    // "确定" and disabled below one, else "(%ld)确定" and enabled.
    static void showCount(platform::BarButtonItem& doneItem, std::int64_t count);
};

} // namespace vuvar
