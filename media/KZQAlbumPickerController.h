#pragma once
// The album list of the app's own photo picker: the albums that hold at least one photo or video
// (the saved-photos album named "camera roll" first), each as "name (count)" with its poster; a
// tap opens the album's photo grid. Denied access and other library failures are told in an
// alert. While the list is on screen it reloads when the library changes.
#include "core/KZQBaseViewController.h"
#include "media/KZQAssetPickerControllerDelegate.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class KZQAlbumPickerController : public KZQBaseViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
  public:
    static constexpr const char* kReuseIdentifier = "identifier_album";
    static constexpr const char* kTitle = "相册";
    static constexpr const char* kDeniedText = "没有权限访问你的照片库，请设置隐私权限";
    static constexpr double kRowHeight = 65;
    static constexpr double kPosterWidth = 60;
    static constexpr double kPosterHeight = 50;

    static std::shared_ptr<KZQAlbumPickerController> create();
    explicit KZQAlbumPickerController(platform::CreateKey key) : KZQBaseViewController(key) {}

    const std::shared_ptr<platform::TableView>& albumTableView() const { return m_albumTableView; }
    const std::vector<std::shared_ptr<platform::AssetsGroup>>& assetGroupsArr() const {
        return m_assetGroupsArr;
    }
    const std::shared_ptr<platform::PhotoLibrary>& library() const { return m_library; }
    std::shared_ptr<KZQAssetPickerControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KZQAssetPickerControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::int64_t maxIndex() const { return m_maxIndex; }
    void setMaxIndex(std::int64_t maxIndex) { m_maxIndex = maxIndex; }

    void loadNav();
    void loadTableView();
    void loadAlbumPicker();
    void reloadTableView();
    platform::AssetsFilter assetFilter() const { return platform::AssetsFilter::allAssets; }
    // The picture stretched into a new one of that size at the screen's scale.
    static std::shared_ptr<platform::Image> resize(const std::shared_ptr<platform::Image>& image,
                                                   platform::Size size);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "KZQAlbumPickerController"; }

    int tableView_numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 0.01; }
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.01; }
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  private:
    void groupListed(const std::shared_ptr<platform::AssetsGroup>& group);
    void listingFailed(const platform::PhotoLibraryError& error);
    void libraryChanged(const platform::Notification&);

    std::shared_ptr<platform::TableView> m_albumTableView;
    std::vector<std::shared_ptr<platform::AssetsGroup>> m_assetGroupsArr;
    std::shared_ptr<platform::PhotoLibrary> m_library;
    std::weak_ptr<KZQAssetPickerControllerDelegate> m_delegate;
    std::int64_t m_maxIndex = 0;
    std::shared_ptr<platform::NotificationCenter::Token> m_changes;
};

} // namespace vuvar
