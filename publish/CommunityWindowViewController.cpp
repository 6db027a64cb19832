/*
 * Runs the community-window list on the shared publish-list base, which gets the bar title, the
 * request address and the photo form. It builds cards whose picture places call back into the
 * screen, styles each card by the parity of its section, and opens a tapped picture in the photo
 * browser. Each post is one section, and modelAt reads it afresh from the row JSON every time it
 * is needed.
 */
#include "publish/CommunityWindowViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "publish/CommunityWindowAddViewController.h"
#include "publish/CommunityWindowListCell.h"
#include "publish/PostPhotoBrowser.h"

namespace vuvar {

std::shared_ptr<CommunityWindowViewController> CommunityWindowViewController::create() {
    return platform::make<CommunityWindowViewController>();
}

CommunityWindowViewController::CommunityWindowViewController(platform::CreateKey key)
    : PublishListViewController(key, {.barTitle = "家园视窗",
                                      .requestUrl = KZQAPIUrl::urlForCommunityHomeView(),
                                      .form = [] { return CommunityWindowAddViewController::create(); },
                                      .separators = false}) {}

CommunityWindowListItemModel CommunityWindowViewController::modelAt(int section) const {
    return platform::fromJson<CommunityWindowListItemModel>(rowAt(section));
}

void CommunityWindowViewController::registerCells(platform::TableView& tableView) {
    // Each card's picture places report to this screen once, for the card's whole life.
    tableView.registerCellFactory(
        CommunityWindowListCell::kIdentifier,
        [weak = platform::weakFrom<CommunityWindowViewController>(this)](const std::string& identifier) {
            auto cell = CommunityWindowListCell::create(identifier);
            for (const auto& place : cell->places())
                place->addTarget(
                    [weak, button = std::weak_ptr<WindowImageViewButton>(place)] {
                        auto screen = weak.lock();
                        auto tapped = button.lock();
                        // A tap that comes after the screen or the button is gone does nothing.
                        if (screen && tapped) screen->onImageButtonClick(*tapped);
                    },
                    platform::ControlEventTouchUpInside);
            return cell;
        });
}

double CommunityWindowViewController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                        const platform::IndexPath&) {
    return CommunityWindowListCell::kHeight;
}

std::shared_ptr<platform::TableViewCell>
CommunityWindowViewController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                               const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CommunityWindowListCell>(
        tableView.dequeueReusableCellWithIdentifier_forIndexPath(CommunityWindowListCell::kIdentifier,
                                                                 indexPath));
    // A cell of another type falls back to an empty plain cell rather than a card.
    if (!cell) return platform::TableViewCell::create();
    // The section is rewritten on every dequeue, so a reused card's taps name the post it now
    // shows.
    for (const auto& place : cell->places())
        place->setSection(indexPath.section);
    const auto model = modelAt(indexPath.section);
    // Section 0 puts the big picture on the left, section 1 on the right, section 2 on the left
    // again, alternating down the list.
    if (indexPath.section % 2 == 0)
        cell->setLeftStyleModel(model);
    else
        cell->setRightStyleModel(model);
    return cell;
}

void CommunityWindowViewController::onImageButtonClick(WindowImageViewButton& button) {
    const auto model = modelAt(static_cast<int>(button.section()));
    // The place's index, 0 to 2, is the starting picture among all of the post's pictures, and the
    // place's image view is where the zoom starts.
    showPostPhotos(*this, model.viewImgKeyUrls, static_cast<int>(button.index()),
                   button.backgroundImageView(), PostPhotoPresentation::zoom);
}

} // namespace vuvar
