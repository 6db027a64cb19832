#include "platform/services/PickerGridViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <string>

namespace platform {

namespace {

constexpr const char* kCellIdentifier = "picker_picture";
constexpr int kBadgeTag = 7001;
constexpr double kBadgeSide = 22;

class PictureCell : public CollectionViewCell {
  public:
    static std::shared_ptr<PictureCell> create(const Rect& frame) { return make<PictureCell>(frame); }
    PictureCell(CreateKey key, const Rect& frame) : CollectionViewCell(key, frame) {
        picture = ImageView::create(bounds());
        picture->setContentMode(ContentMode::scaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setAutoresizingMask(AutoresizingFlexibleSize);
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
        badge->setFrame({bounds().width - kBadgeSide - 4, 4, kBadgeSide, kBadgeSide});
    }
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<Label> badge;
};

} // namespace

std::shared_ptr<PickerGridViewController>
PickerGridViewController::create(std::vector<std::shared_ptr<Image>> thumbnails, TapHandler onTap) {
    return make<PickerGridViewController>(std::move(thumbnails), std::move(onTap));
}

PickerGridViewController::PickerGridViewController(CreateKey key,
                                                   std::vector<std::shared_ptr<Image>> thumbnails,
                                                   TapHandler onTap)
    : ViewController(key), m_thumbnails(std::move(thumbnails)), m_badges(m_thumbnails.size(), 0),
      m_onTap(std::move(onTap)) {}

void PickerGridViewController::setBadges(std::vector<int> badges) {
    badges.resize(m_thumbnails.size(), 0);
    m_badges = std::move(badges);
    if (m_collectionView) m_collectionView->reloadData();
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
    return int(m_thumbnails.size());
}

std::shared_ptr<CollectionViewCell>
PickerGridViewController::collectionView_cellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) {
    auto cell =
        std::static_pointer_cast<PictureCell>(cv.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, ip));
    auto i = std::size_t(ip.item());
    cell->picture->setImage(m_thumbnails[i]);
    cell->badge->setHidden(m_badges[i] == 0);
    cell->badge->setText(m_badges[i] ? std::to_string(m_badges[i]) : "");
    cell->setAccessibilityIdentifier("picker-item-" + std::to_string(ip.item() + 1));
    return cell;
}

std::optional<Size> PickerGridViewController::collectionView_layout_sizeForItemAtIndexPath(CollectionView& cv,
                                                                                           const IndexPath&) {
    double side = (cv.bounds().width - 3 * kSpacing) / 4;
    return Size{side, side};
}

void PickerGridViewController::collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) {
    if (m_onTap) m_onTap(ip.item());
}

} // namespace platform
