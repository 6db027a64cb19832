/*
 * Applies the shared choose rule to one asset, keeping its selected flag, the selection list and
 * the count in step, and labels the done button from the count.
 */
#include "media/AssetChoice.h"

#include "uikit/KZQAlertView.h"

#include <algorithm>
#include <cstdio>

namespace vuvar {

bool AssetChoice::toggle(const std::shared_ptr<AssetModel>& asset, AssetSelection* selection,
                         std::int64_t& count, std::int64_t maximum) {
    if (!asset) return false;
    if (asset->selected()) {
        // The max keeps a count of 0 at 0 when a chosen asset is un-chosen.
        count = std::max<std::int64_t>(0, count - 1);
        if (selection)
            selection->erase(std::remove(selection->begin(), selection->end(), asset), selection->end());
    } else {
        // Example: maximum 9 with count 9 alerts "最多可选 9 张" and leaves the asset unchosen; maximum
        // 0 never refuses.
        if (maximum > 0 && count >= maximum) {
            char text[64];
            std::snprintf(text, sizeof text, kMaximumText, long(maximum));
            KZQAlertView::alert(text);
            return false;
        }
        ++count;
        if (selection) selection->push_back(asset);
    }
    asset->setSelected(!asset->selected());
    return true;
}

void AssetChoice::showCount(platform::BarButtonItem& doneItem, std::int64_t count) {
    if (count < 1) {
        doneItem.setEnabled(false);
        doneItem.setTitle("确定");
    } else {
        doneItem.setEnabled(true);
        doneItem.setTitle("(" + std::to_string(count) + ")确定");
    }
}

} // namespace vuvar
