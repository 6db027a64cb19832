#pragma once
// The input element through which the forms take pictures: a table cell with a text view above a
// strip of thumbnails whose last item adds pictures. Adding goes through the camera and album
// helper, which uploads every picked picture; the cell keeps each uploaded picture with the
// store's hash and tells its owner the count, the height it now needs and the hashes (the live
// list, which the owner keeps and sends). Tapping a thumbnail opens the image browser in its
// delete style, where pictures can be removed again.
//
// The cell never holds more pictures than its maximum (9 unless the owner sets one): a picture
// that would go past it is dropped, and a pick is offered only the room that is left after the
// pictures still uploading. hasPendingUploads tells the owner whether an upload of this cell's
// pick has not ended yet, so a form can refuse to send meanwhile.
//
// The screen is held weakly (it holds the cell). Main thread only.
#include "core/KZQBaseViewController.h"
#include "media/CameraAlbumHelper.h"
#include "media/KZQImageBrowserDelegate.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/KZQTextView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class TextViewByLoadPictureCell : public platform::TableViewCell,
                                  public platform::CollectionViewDataSource,
                                  public platform::CollectionViewDelegate,
                                  public CameraAlbumHelperDelegate,
                                  public KZQImageBrowserDelegate {
  public:
    using Hashes = std::vector<std::string>;
    using PictureCellHeightBlock = std::function<void(double height)>;
    using PictureCellCountBlock = std::function<void(std::int64_t count)>;
    // The cell's own list of hashes, not a copy: it changes with every later add and delete.
    using PictureCellHashesBlock = std::function<void(const std::shared_ptr<Hashes>& hashes)>;

    static constexpr const char* kReuseIdentifier = "TextViewByLoadPictureCell";
    static constexpr const char* kPictureIdentifier = "identifier_picture";
    static constexpr const char* kAddPictureName = "add_picture_item";
    static constexpr int kDefaultMaximum = 9;
    static constexpr double kItemSide = 62;
    static constexpr double kLineSpacing = 5;
    static constexpr double kItemSpacing = 10;
    static constexpr double kTextViewHeight = 120;
    static constexpr double kStripTop = 125;

    static std::shared_ptr<TextViewByLoadPictureCell>
    create(platform::TableViewCellStyle style = platform::TableViewCellStyle::defaultStyle,
           const std::string& reuseIdentifier = {});
    TextViewByLoadPictureCell(platform::CreateKey, platform::TableViewCellStyle style,
                              const std::string& reuseIdentifier);

    // ---- what the owner sets ----
    std::shared_ptr<KZQBaseViewController> superVC() const { return m_superVC.lock(); }
    void setSuperVC(const std::shared_ptr<KZQBaseViewController>& vc) { m_superVC = vc; }
    const std::shared_ptr<KZQTextView>& infoTextView() const { return m_infoTextView; }
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    const std::shared_ptr<platform::CollectionView>& pictureView() const { return m_pictureView; }
    std::int64_t maxImageCount() const { return m_maxImageCount; }
    void setMaxImageCount(std::int64_t count) { m_maxImageCount = count; }
    const PictureCellHeightBlock& didUpdateHeightBlock() const { return m_didUpdateHeightBlock; }
    void setDidUpdateHeightBlock(PictureCellHeightBlock block) { m_didUpdateHeightBlock = std::move(block); }
    const PictureCellCountBlock& getPictureCountBlock() const { return m_getPictureCountBlock; }
    void setGetPictureCountBlock(PictureCellCountBlock block) { m_getPictureCountBlock = std::move(block); }
    const PictureCellHashesBlock& getImageHashsBlock() const { return m_getImageHashsBlock; }
    void setGetImageHashsBlock(PictureCellHashesBlock block) { m_getImageHashsBlock = std::move(block); }
    // Takes the text view away and moves the strip up: the cell is a picture strip only.
    void removeInfoTextView();

    // ---- what it holds ----
    const std::vector<std::shared_ptr<platform::Image>>& imageArr() const { return m_imageArr; }
    const std::shared_ptr<Hashes>& hashArr() const { return m_hashArr; }
    // The largest number of pictures: the owner's maximum, or 9 below 1.
    int maximum() const;
    bool hasPendingUploads() const { return pendingUploadCount() > 0; }
    int pendingUploadCount() const;
    // The large phones (5 thumbnails a row) by their model name.
    static bool isLargeDevice();

    // ---- the steps ----
    void getImageToShow(const std::shared_ptr<platform::Image>& image);
    void removeimageForIndex(std::int64_t index);
    void updatePictureView();
    void disposeCellHeight();

    // ---- strip, helper and browser ----
    int collectionView_numberOfItemsInSection(platform::CollectionView&, int) override;
    std::shared_ptr<platform::CollectionViewCell>
    collectionView_cellForItemAtIndexPath(platform::CollectionView&, const platform::IndexPath&) override;
    std::optional<platform::Size>
    collectionView_layout_sizeForItemAtIndexPath(platform::CollectionView&,
                                                 const platform::IndexPath&) override;
    std::optional<platform::EdgeInsets>
    collectionView_layout_insetForSectionAtIndex(platform::CollectionView&, int) override;
    std::optional<double> collectionView_layout_minimumLineSpacingForSectionAtIndex(platform::CollectionView&,
                                                                                    int) override;
    std::optional<double>
    collectionView_layout_minimumInteritemSpacingForSectionAtIndex(platform::CollectionView&, int) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView&,
                                                 const platform::IndexPath&) override;
    void cameraAlbum_image_hash(CameraAlbumHelper&, const std::shared_ptr<platform::Image>& image,
                                const std::optional<std::string>& hash) override;
    void didSelectedDeleteImage(std::int64_t index) override;

  private:
    void build();
    int numberOfItems() const;
    void addPictures();
    void browse(int index);

    std::weak_ptr<KZQBaseViewController> m_superVC;
    std::shared_ptr<KZQTextView> m_infoTextView;
    std::string m_placeholder;
    std::shared_ptr<platform::CollectionView> m_pictureView;
    std::int64_t m_maxImageCount = 0;
    PictureCellHeightBlock m_didUpdateHeightBlock;
    PictureCellCountBlock m_getPictureCountBlock;
    PictureCellHashesBlock m_getImageHashsBlock;
    std::vector<std::shared_ptr<platform::Image>> m_imageArr;
    std::shared_ptr<Hashes> m_hashArr = std::make_shared<Hashes>();
    // The helper this cell last asked, while it may still be uploading for it.
    std::weak_ptr<CameraAlbumHelper> m_helper;
};

} // namespace vuvar
