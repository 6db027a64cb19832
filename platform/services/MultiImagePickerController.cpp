/*
 * A navigation controller for picking several photos or videos from the saved-photos album. At
 * load it reads the album's assets and shows them in a grid whose taps come to toggleItem.
 * m_chosen holds asset indices in the order they were picked, and showChoice turns that order into
 * 1-based badges. "完成" turns the chosen assets into PickedMedia for the delegate, and "取消" reports
 * a cancel. Without a delegate, the picker dismisses itself either way. pickPositions drives the
 * same path from 1-based positions.
 */
#include "platform/services/MultiImagePickerController.h"

#include "platform/gfx/Image.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace platform {

std::shared_ptr<MultiImagePickerController> MultiImagePickerController::create() {
    return make<MultiImagePickerController>();
}

MultiImagePickerController::MultiImagePickerController(CreateKey key) : NavigationController(key) {}

void MultiImagePickerController::viewDidLoad() {
    NavigationController::viewDidLoad();
    // Without a saved-photos album the asset list stays empty and the grid shows no items.
    if (auto album = PhotoLibrary::create()->savedPhotosGroup()) m_assets = album->assets();
    // The grid makes the thumbnails of what it shows, away from the main loop.
    m_grid = PickerGridViewController::create(
        int(m_assets.size()),
        [assets = m_assets](int index) { return assets[std::size_t(index)]->thumbnail(); },
        weakCall(this, &MultiImagePickerController::toggleItem));
    m_grid->setTitle("相机胶卷");
    m_grid->navigationItem().setLeftBarButtonItem(BarButtonItem::create(
        "取消", BarButtonItem::Style::plain, weakCall(this, &MultiImagePickerController::cancelFromBar)));
    m_grid->navigationItem().setRightBarButtonItem(BarButtonItem::create(
        "完成", BarButtonItem::Style::done, weakCall(this, &MultiImagePickerController::finishFromBar)));
    setViewControllers({m_grid}, false);
}

bool MultiImagePickerController::toggleItem(int index) {
    if (index < 0 || index >= int(m_assets.size())) return false;
    // Picking an item again removes it and renumbers the rest. For example, picking indices 5, 2,
    // 7 gives badges 1, 2, 3; dropping 2 leaves 5 as 1 and 7 as 2.
    auto it = std::find(m_chosen.begin(), m_chosen.end(), index);
    if (it != m_chosen.end()) {
        m_chosen.erase(it);
    } else if (m_maximum > 0 && int(m_chosen.size()) >= m_maximum) {
        char text[64];
        std::snprintf(text, sizeof text, kLimitNotice, m_maximum);
        AlertView::create("", text, {}, "我知道了")->show();
        return false;
    } else {
        m_chosen.push_back(index);
    }
    showChoice();
    return true;
}

void MultiImagePickerController::showChoice() {
    if (!m_grid) return;
    // Unpicked assets get badge 0.
    std::vector<int> badges(m_assets.size(), 0);
    for (std::size_t i = 0; i < m_chosen.size(); ++i)
        badges[std::size_t(m_chosen[i])] = int(i) + 1;
    m_grid->setBadges(std::move(badges));
}

void MultiImagePickerController::finish() {
    // The shared pointer keeps the picker alive while the delegate or the dismissal may release
    // it.
    auto keep = sharedFrom<MultiImagePickerController>(this);
    std::vector<PickedMedia> media;
    for (int index : m_chosen) {
        const auto& asset = m_assets[std::size_t(index)];
        PickedMedia item;
        item.referenceURL = asset->url();
        // A photo also carries its full-screen image when it has a default representation. A movie
        // carries only its URL and type.
        if (asset->type() == AssetType::photo) {
            item.mediaType = kImageType;
            if (auto representation = asset->defaultRepresentation())
                item.originalImage = representation->fullScreenImage();
        } else {
            item.mediaType = kMovieType;
        }
        media.push_back(std::move(item));
    }
    if (auto d = pickerDelegate())
        d->multiImagePickerController_didFinishPickingMedia(*this, media);
    else
        dismissViewControllerAnimated(true);
}

void MultiImagePickerController::cancelFromBar(BarButtonItem&) {
    cancel();
}

void MultiImagePickerController::finishFromBar(BarButtonItem&) {
    finish();
}

void MultiImagePickerController::cancel() {
    auto keep = sharedFrom<MultiImagePickerController>(this);
    if (auto d = pickerDelegate())
        d->multiImagePickerControllerDidCancel(*this);
    else
        dismissViewControllerAnimated(true);
}

// Every position is checked before the choice is touched, so a bad list leaves it as it was. If
// the limit refuses one position, the earlier ones stay picked and finish is not called. With a
// maximum of 2, {1, 2, 3} picks 1 and 2, then reports that 3 was refused. An empty string means
// the picker finished.
std::string MultiImagePickerController::pickPositions(const std::vector<int>& positions) {
    std::set<int> seen;
    for (int position : positions) {
        if (position < 1 || position > int(m_assets.size()))
            return "no item at position " + std::to_string(position) + " (the picker shows " +
                   std::to_string(m_assets.size()) + ")";
        if (!seen.insert(position).second) return "position " + std::to_string(position) + " is named twice";
    }
    m_chosen.clear();
    showChoice();
    for (int position : positions)
        if (!toggleItem(position - 1))
            return "position " + std::to_string(position) + " refused: the picker takes at most " +
                   std::to_string(m_maximum);
    finish();
    return {};
}

} // namespace platform
