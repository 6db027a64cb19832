#pragma once
// The one launcher of the app's image browser. A caller hands it pictures in any of four forms
// (picture models, image names or addresses, pictures in memory, album assets), the image views
// they come from on screen, a style, the index to start at and the screen to open from. The
// launcher checks the call, makes one browser page per picture, opens the browser, and then hands
// it the delegate, the maximum and the selection list it holds.
//
// The three values live in the one shared launcher and stay from call to call: each caller sets
// only what it needs (the picture grid sets none, the text-with-pictures cell the delegate, the
// asset picker all three). A refused call shows nothing and only writes a line to the log.
// Main thread only.
#include "media/AssetModel.h"
#include "media/ImageModel.h"
#include "media/KZQBrowserModel.h"
#include "media/KZQImageBrowserDelegate.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vuvar {

// One picture as a caller hands it over; monostate stands for anything of another kind.
using BrowserPicture = std::variant<std::monostate, std::shared_ptr<AssetModel>, ImageModel, std::string,
                                    std::shared_ptr<platform::Image>>;
using BrowserPictures = std::vector<BrowserPicture>;
using SourceViews = std::vector<std::shared_ptr<platform::ImageView>>;

class KZQImageHelper {
  public:
    static constexpr const char* kNoHostText = "需要一个控制器";
    static constexpr const char* kNoPicturesText = "图片数据元不能为空";
    static constexpr const char* kNoViewsText = "KZQImageBrowserShowAnimationStyleScale时viewArr不为空";
    static constexpr const char* kViewCountText =
        "KZQImageBrowserShowAnimationStyleScale时 图片数组与view数组数量不等";

    // The shared launcher, made on first use.
    static KZQImageHelper& instanceSingleton();
    explicit KZQImageHelper(platform::CreateKey) {}

    // Checks, makes the pages and opens the browser (see the file comment). Absent lists are
    // refused where the style needs them; an empty picture list passes.
    void loadImageBrowser(const std::optional<BrowserPictures>& pictures,
                          const std::optional<SourceViews>& viewArr, std::uint64_t style,
                          std::int64_t currentIndex,
                          const std::shared_ptr<platform::ViewController>& superVC);
    // The same call on the shared launcher, with the delegate, maximum and selection it holds. (A
    // static member cannot share the name of a member with the same parameters.)
    static void loadImageBrowserShared(const std::optional<BrowserPictures>& pictures,
                                       const std::optional<SourceViews>& viewArr, std::uint64_t style,
                                       std::int64_t currentIndex,
                                       const std::shared_ptr<platform::ViewController>& superVC);
    // The page made for one picture, with its source view (or none).
    static std::shared_ptr<KZQBrowserModel> browserModel(const BrowserPicture& picture,
                                                         const std::shared_ptr<platform::ImageView>& view,
                                                         std::int64_t index);

    std::shared_ptr<KZQImageBrowserDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KZQImageBrowserDelegate> delegate) { m_delegate = std::move(delegate); }
    std::int64_t maxIndex() const { return m_maxIndex; }
    void setMaxIndex(std::int64_t maxIndex) { m_maxIndex = maxIndex; }
    const std::shared_ptr<AssetSelection>& selectedAssetArr() const { return m_selectedAssetArr; }
    void setSelectedAssetArr(std::shared_ptr<AssetSelection> selection) {
        m_selectedAssetArr = std::move(selection);
    }
    // Back to a launcher that holds nothing (test fixtures).
    void reset();

  private:
    std::weak_ptr<KZQImageBrowserDelegate> m_delegate;
    std::int64_t m_maxIndex = 0;
    std::shared_ptr<AssetSelection> m_selectedAssetArr;
};

} // namespace vuvar
