/*
 * Lays out and fills the picture grid. Both sides live in file-wide globals shared by every grid,
 * so getPictureViewSize can size rows before any grid exists. setModelArr fixes the kind from the
 * first item and sizes the collection view, and the data source methods then read m_modelArr and
 * m_type to fill each cell. A tap gathers the thumbnail views the collection view returns, along
 * with every item, and opens the image browser with them.
 */
#include "media/PattemPictureView.h"

#include "media/KZQImageBrowserStyle.h"
#include "media/KZQImageHelper.h"
#include "uikit/KzqUI.h"
#include "uikit/UIImageCommon.h"
#include "uikit/UIImageViewCommon.h"

#include <cmath>

namespace vuvar {

using platform::Size;

namespace {

// Shared by every grid; only setPictureSizes and resetSizes change them, starting from 70 and 200.
double g_cellSide = PattemPictureView::kDefaultCellSide;
double g_singleSide = PattemPictureView::kDefaultSingleSide;

// The picture an image name stands for: the app's picture of that name (the placeholder for an
// empty name), or none when the name is an address.
std::shared_ptr<platform::Image> namedPicture(const std::string& name) {
    return name.empty() ? UIImageCommon::imageForPlaceholder() : platform::Image::named(name);
}

// A lone item's own size; the lone-picture square when it is not known. A model with only one
// side known counts as unknown: a side of 0 would make the grid vanish.
Size naturalSize(const PattemPictureView::Item& item) {
    const double s = g_singleSide;
    if (auto name = std::get_if<std::string>(&item)) {
        auto picture = namedPicture(*name);
        // A name with no app picture is an address, so it counts as the square: 200 by 200 with
        // the default sizes.
        return picture ? picture->size() : Size{s, s};
    }
    if (auto image = std::get_if<std::shared_ptr<platform::Image>>(&item); image && *image)
        return (*image)->size();
    if (auto model = std::get_if<ImageModel>(&item)) {
        // A missing side reads as 0, so a model with width 300 and no height falls back to the
        // square.
        double w = model->width.value_or(0), h = model->height.value_or(0);
        if (w > 0 && h > 0) return {w, h};
    }
    return {s, s};
}

// The kind as an int of the enum; an empty picture pointer or a monostate gives none, and
// setModelArr then keeps the old kind and frame.
std::optional<int> kindOf(const PattemPictureView::Item& item) {
    if (std::holds_alternative<std::string>(item)) return PattemPictureView::kindName;
    if (auto image = std::get_if<std::shared_ptr<platform::Image>>(&item); image && *image)
        return PattemPictureView::kindImage;
    if (std::holds_alternative<ImageModel>(item)) return PattemPictureView::kindModel;
    return std::nullopt;
}

} // namespace

std::shared_ptr<PattemPictureView> PattemPictureView::create() {
    auto view = platform::make<PattemPictureView>();
    view->buildGrid();
    return view;
}

PattemPictureView::PattemPictureView(platform::CreateKey key) : platform::View(key) {}

void PattemPictureView::buildGrid() {
    auto layout = platform::CollectionViewFlowLayout::create();
    layout->minimumLineSpacing = kLineSpacing;
    layout->minimumInteritemSpacing = kItemSpacing;
    layout->sectionInset = {};
    m_pictureCollectView = platform::CollectionView::create({}, layout);
    m_pictureCollectView->setBackgroundColor(platform::Color::clear());
    m_pictureCollectView->setScrollEnabled(false);
    // buildGrid runs from create after make, so the grid is already held by a shared pointer here;
    // the collection view only keeps it weakly as data source and delegate.
    auto self = platform::sharedFrom<PattemPictureView>(this);
    m_pictureCollectView->setDataSource(std::weak_ptr<platform::CollectionViewDataSource>(self));
    m_pictureCollectView->setDelegate(std::weak_ptr<platform::CollectionViewDelegate>(self));
    addSubview(m_pictureCollectView);
    m_pictureCollectView->registerClass<TopicPictureCell>(kReuseIdentifier);
}

double PattemPictureView::cellSide() {
    return g_cellSide;
}

double PattemPictureView::singleSide() {
    return g_singleSide;
}

void PattemPictureView::resetSizes() {
    g_cellSide = kDefaultCellSide;
    g_singleSide = kDefaultSingleSide;
}

void PattemPictureView::setPictureSize(double x) {
    m_pictureSize = x;
    setPictureSizes(x);
}

void PattemPictureView::setPictureSizes(double x) {
    g_cellSide = x;
    // Example: x = 70 gives cells of 70 and a lone square of 142, the same as the width of a
    // two-column block (2 × 70 + 2).
    g_singleSide = 2 * x + 2;
}

Size PattemPictureView::getPictureViewSize(const std::vector<Item>& items) {
    const double s = g_singleSide, a = g_cellSide;
    // A lone item is sized from its natural size and the s by s square through
    // KzqUI::sizeWithImageSize.
    if (items.size() == 1) return KzqUI::sizeWithImageSize(naturalSize(items.front()), {s, s});
    // Four items make a two-column block, and every other count is three columns with 2 points per
    // gap. Example at a = 70: four items are 142 wide, five are 214.
    double width = items.size() == 4 ? 2 * a + 2 : 3 * a + 4;
    // The rows are counted in single precision.
    float rows = std::ceil(static_cast<float>(items.size()) / 3.0f);
    // Each row is a cell plus the 2-point line spacing. Example: five items at a = 70 give
    // ceil(5/3) = 2 rows, 144 high; an empty list gives height 0.
    return {width, rows * (a + 2)};
}

void PattemPictureView::setModelArr(std::vector<Item> items) {
    m_modelArr = std::move(items);
    // An empty list is stored, but the kind, the frame and the shown cells stay as they were,
    // since there is no reload.
    if (m_modelArr.empty()) return;
    auto kind = kindOf(m_modelArr.front());
    if (!kind) return;
    m_type = *kind;
    Size size = getPictureViewSize(m_modelArr);
    m_pictureCollectView->setFrame({0, 0, size.width, size.height});
    m_pictureCollectView->reloadData();
}

int PattemPictureView::collectionView_numberOfItemsInSection(platform::CollectionView&, int) {
    return int(m_modelArr.size());
}

std::optional<Size>
PattemPictureView::collectionView_layout_sizeForItemAtIndexPath(platform::CollectionView&,
                                                                const platform::IndexPath&) {
    // A lone item gets the whole lone-picture square as its cell; the picture view inside is sized
    // on its own in cellForItem.
    double side = m_modelArr.size() == 1 ? g_singleSide : g_cellSide;
    return Size{side, side};
}

std::shared_ptr<platform::CollectionViewCell>
PattemPictureView::collectionView_cellForItemAtIndexPath(platform::CollectionView& cv,
                                                         const platform::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<TopicPictureCell>(
        cv.dequeueReusableCellWithReuseIdentifier(kReuseIdentifier, indexPath));
    const auto& item = m_modelArr[std::size_t(indexPath.item())];
    auto& picture = *cell->pictures();
    // What the lone picture is sized by: the picture just set, or the model's size.
    Item sizedBy = item;
    // The branch follows the grid's kind, not the item's own alternative, so a non-string item in
    // a name grid is read as an empty name and shows the placeholder.
    if (m_type == kindName) {
        const auto& name = std::get_if<std::string>(&item) ? *std::get_if<std::string>(&item) : std::string();
        if (auto named = namedPicture(name)) {
            picture.setImage(named);
            sizedBy = named;
        } else {
            // With no app picture of that name, the name is loaded as an address, and sizedBy
            // stays the string, which naturalSize again turns into the square.
            UIImageViewCommon::loadImageWithUrl(picture, name);
        }
    } else if (m_type == kindImage) {
        if (auto image = std::get_if<std::shared_ptr<platform::Image>>(&item)) picture.setImage(*image);
    } else if (auto model = std::get_if<ImageModel>(&item)) {
        // A model shows its thumbnail address; an absent one is passed as an empty address.
        UIImageViewCommon::loadImageWithUrl(picture, model->tempUrl.value_or(""));
    }
    if (m_modelArr.size() == 1) {
        const double s = g_singleSide;
        Size natural = naturalSize(sizedBy);
        // A picture whose size equals the square exactly, including every unknown size, is cropped
        // to fill; any other is stretched into its fitted frame.
        picture.setContentMode(natural == Size{s, s} ? platform::ContentMode::scaleAspectFill
                                                     : platform::ContentMode::scaleToFill);
        Size fitted = KzqUI::sizeWithImageSize(natural, {s, s});
        picture.setFrame({0, 0, fitted.width, fitted.height});
    } else {
        picture.setContentMode(platform::ContentMode::scaleAspectFill);
        // Set on every use because a dequeued cell can still carry a lone picture's frame and
        // content mode.
        picture.setFrame({0, 0, g_cellSide, g_cellSide});
    }
    return cell;
}

void PattemPictureView::collectionView_didSelectItemAtIndexPath(platform::CollectionView& cv,
                                                                const platform::IndexPath& indexPath) {
    // A cell the collection view does not return is skipped, so views can hold fewer entries than
    // pictures.
    SourceViews views;
    BrowserPictures pictures;
    for (std::size_t i = 0; i < m_modelArr.size(); ++i) {
        if (auto cell = std::dynamic_pointer_cast<TopicPictureCell>(
                cv.cellForItemAtIndexPath(platform::IndexPath::forItem(int(i), 0))))
            views.push_back(cell->pictures());
        // Each item is copied alternative by alternative, and a monostate is added as an empty
        // entry, so positions in pictures match indexPath.item().
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    pictures.emplace_back(std::monostate{});
                else
                    pictures.emplace_back(value);
            },
            m_modelArr[i]);
    }
    // Opens at the tapped index with the scale style, from superVC(), which is null once the host
    // screen is gone.
    KZQImageHelper::instanceSingleton().loadImageBrowser(
        pictures, views, KZQImageBrowserShowAnimationStyleScale, indexPath.item(), superVC());
}

} // namespace vuvar
