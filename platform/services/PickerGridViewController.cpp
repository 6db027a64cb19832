/*
 * Shows a picker's pictures as a grid of square cells, each with a count badge, and makes their
 * thumbnails off the main queue as cells appear. Laying out a cell asks requestThumbnail for its
 * index, and startRequest queues a Request on the album lane. The lane reads the Request's wanted
 * flag, calls the maker only if it is still set, and hands the result back on the main queue to
 * thumbnailArrived. thumbnailArrived drops results whose Request is no longer the one recorded,
 * stores the rest in m_made with oldest-first eviction, and fills the cell if it still shows that
 * index. Reusing a cell for another index clears the wanted flag of its old request, and such a
 * request is started again if it becomes wanted before its turn.
 */
#include "platform/services/PickerGridViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gfx/PictureLimits.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {

// The reuse identifier shared by registerClass in viewDidLoad and the dequeue in
// cellForItemAtIndexPath.
constexpr const char* kCellIdentifier = "picker_picture";
constexpr int kBadgeTag = 7001;
// The badge is a square this many points wide; a corner radius of half this side makes it round.
constexpr double kBadgeSide = 22;

class PictureCell : public CollectionViewCell {
  public:
    static std::shared_ptr<PictureCell> create(const Rect& frame) { return make<PictureCell>(frame); }
    PictureCell(CreateKey key, const Rect& frame) : CollectionViewCell(key, frame) {
        picture = ImageView::create(bounds());
        picture->setContentMode(ContentMode::scaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setAutoresizingMask(AutoresizingFlexibleSize);
        // This grey is what a cell shows while thumbnail() still returns null for its index.
        picture->setBackgroundColor(Color::fromHex(0xEDEDED));
        contentView()->addSubview(picture);
        badge = Label::create();
        badge->setTag(kBadgeTag);
        badge->setFont(Font::boldSystem(13));
        badge->setTextColor(Color::white());
        badge->setTextAlignment(TextAlignment::center);
        badge->setBackgroundColor(Color::fromHex(0x35ABE8));
        badge->layer().setCornerRadius(kBadgeSide / 2);
        // A white ring keeps the badge visible on pictures of its own colour.
        badge->layer().setBorderWidth(1.5);
        badge->layer().setBorderColor(Color::white());
        badge->setClipsToBounds(true);
        contentView()->addSubview(badge);
    }
    void layoutSubviews() override {
        // Keeps the badge 4 points in from the top right corner: in an 80-point cell, x = 80 - 22
        // - 4 = 54.
        badge->setFrame({bounds().width - kBadgeSide - 4, 4, kBadgeSide, kBadgeSide});
    }
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<Label> badge;
    // -1 until the cell is first configured, so a new cell releases no earlier request.
    int index = -1; // the picture the cell shows
};

// Where the grids make their thumbnails: a lane of its own (the decode admission keeps what its
// decodes hold beside the others'; one that waits for it lends its place to the next).
DispatchQueue& albumLane() {
    // The heap pointer is never deleted, so the lane is not destroyed at exit.
    static auto* lane = new std::shared_ptr<DispatchQueue>(
        DispatchQueue::lane("album thumbnails", PictureLimits::concurrentAlbumDecodes, true));
    return **lane;
}

} // namespace

std::shared_ptr<PickerGridViewController>
PickerGridViewController::create(int count, ThumbnailMaker makeThumbnail, TapHandler onTap) {
    return make<PickerGridViewController>(count, std::move(makeThumbnail), std::move(onTap));
}

// A negative count becomes 0. The maker is held through a shared pointer so each queued task can
// capture it.
PickerGridViewController::PickerGridViewController(CreateKey key, int count, ThumbnailMaker makeThumbnail,
                                                   TapHandler onTap)
    : ViewController(key), m_count(std::max(count, 0)),
      m_makeThumbnail(std::make_shared<const ThumbnailMaker>(std::move(makeThumbnail))),
      m_badges(std::size_t(m_count), 0), m_onTap(std::move(onTap)) {}

void PickerGridViewController::setBadges(std::vector<int> badges) {
    // Pads with 0 (not chosen) or drops extra entries, so every item index is in range for
    // m_badges.
    badges.resize(std::size_t(m_count), 0);
    m_badges = std::move(badges);
    // Before viewDidLoad there is no view yet, and the badges are read when cells are first made.
    if (m_collectionView) m_collectionView->reloadData();
}

std::shared_ptr<Image> PickerGridViewController::thumbnail(int index) const {
    // Returns null both when nothing has been made and when the maker gave null.
    auto it = m_made.find(index);
    return it == m_made.end() ? nullptr : it->second;
}

void PickerGridViewController::requestThumbnail(int index) {
    // A made result counts even when it is null, so a picture that gave none is not asked for
    // again until it is evicted.
    if (m_made.contains(index)) return;
    // Still waiting: wanted again if its cell had left the screen meanwhile.
    if (auto it = m_requests.find(index); it != m_requests.end()) {
        it->second->wanted = true;
        return;
    }
    startRequest(index);
}

void PickerGridViewController::startRequest(int index) {
    // Each start gets a fresh Request, and thumbnailArrived compares against it to ignore results
    // it no longer expects.
    auto request = std::make_shared<Request>();
    m_requests[index] = request;
    // A thumbnail is a photo of megabytes decoded small: on the album's lane, beside the picture
    // cache's, so the server's pictures never queue behind a screenful of them.
    albumLane().async([make = m_makeThumbnail, index, request,
                       arrived = weakCall(this, &PickerGridViewController::thumbnailArrived)] {
        // Read once, when the lane reaches the task; this value is passed on as `made`.
        const bool wanted = request->wanted;
        // An empty maker still counts as made and stores a null thumbnail.
        auto thumbnail = wanted && *make ? (*make)(index) : nullptr;
        DispatchQueue::main().async([arrived, index, request, thumbnail = std::move(thumbnail), wanted] {
            arrived(index, request, thumbnail, wanted);
        });
    });
}

void PickerGridViewController::thumbnailArrived(int index, std::shared_ptr<Request> request,
                                                std::shared_ptr<Image> thumbnail, bool made) {
    auto it = m_requests.find(index);
    // Only the request currently recorded for this index is accepted.
    if (it == m_requests.end() || it->second != request) return;
    m_requests.erase(it);
    if (!made) {
        // Passed over as its cell had gone; it may have come back since.
        if (request->wanted) startRequest(index);
        return;
    }
    // Eviction follows arrival order, not use: with 512 kept, the 513th arrival removes the
    // earliest made one.
    m_made[index] = thumbnail;
    m_madeOrder.push_back(index);
    if (m_madeOrder.size() > kKeptThumbnails) {
        m_made.erase(m_madeOrder.front());
        m_madeOrder.pop_front();
    }
    if (!m_collectionView) return;
    // Checking the cell's index keeps a cell reused for another picture from getting this
    // thumbnail.
    if (auto cell = std::static_pointer_cast<PictureCell>(
            m_collectionView->cellForItemAtIndexPath(IndexPath::forItem(index, 0))))
        if (cell->index == index) cell->picture->setImage(thumbnail);
}

void PickerGridViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::white());
    auto layout = CollectionViewFlowLayout::create();
    layout->minimumLineSpacing = kSpacing;
    layout->minimumInteritemSpacing = kSpacing;
    m_collectionView = CollectionView::create(root->bounds(), layout);
    m_collectionView->setAutoresizingMask(AutoresizingFlexibleSize);
    m_collectionView->setBackgroundColor(Color::white());
    m_collectionView->registerClass<PictureCell>(kCellIdentifier);
    auto self = sharedFrom<PickerGridViewController>(this);
    m_collectionView->setDataSource(self);
    m_collectionView->setDelegate(self);
    root->addSubview(m_collectionView);
}

int PickerGridViewController::collectionView_numberOfItemsInSection(CollectionView&, int) {
    return m_count;
}

std::shared_ptr<CollectionViewCell>
PickerGridViewController::collectionView_cellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) {
    auto cell =
        std::static_pointer_cast<PictureCell>(cv.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, ip));
    const int index = ip.item();
    // The picture the cell showed before is no longer wanted, unless another cell asks for it again.
    if (cell->index >= 0 && cell->index != index)
        if (auto it = m_requests.find(cell->index); it != m_requests.end()) it->second->wanted = false;
    cell->index = index;
    cell->picture->setImage(thumbnail(index));
    requestThumbnail(index);
    const auto i = std::size_t(index);
    cell->badge->setHidden(m_badges[i] == 0);
    cell->badge->setText(m_badges[i] ? std::to_string(m_badges[i]) : "");
    // Numbered from 1: item 0 is "picker-item-1".
    cell->setAccessibilityIdentifier("picker-item-" + std::to_string(index + 1));
    return cell;
}

std::optional<Size> PickerGridViewController::collectionView_layout_sizeForItemAtIndexPath(CollectionView& cv,
                                                                                           const IndexPath&) {
    // Four columns with three kSpacing gaps between them: a 326-point width gives (326 - 6) / 4 =
    // 80-point squares.
    double side = (cv.bounds().width - 3 * kSpacing) / 4;
    return Size{side, side};
}

void PickerGridViewController::collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) {
    // The owner receives the 0-based item index.
    if (m_onTap) m_onTap(ip.item());
}

} // namespace platform
