#pragma once
// One picture upload to the cloud object store: the picture is scaled down and compressed, an
// upload token is asked of the server, the compressed bytes are put into the store with it and
// the store's name for them (their hash) goes to the delegate. Each picture gets a manager of
// its own; the pending token request and store upload keep it alive until the upload has ended.

#include "platform/foundation/Lifetime.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace vuvar {

class KZQBaseViewController;

// Hears how an upload ended. Both methods are optional: the defaults do nothing.
class CallImageNameDelegate {
  public:
    virtual ~CallImageNameDelegate() = default;
    // The store took the picture: the scaled and compressed picture as uploaded, and its hash.
    virtual void uploadImageDidGetImage(const std::shared_ptr<platform::Image>& /*image*/,
                                        const std::string& /*hash*/) {}
    // The token request or the upload failed (after the tip was shown).
    virtual void didNetError() {}
};

class UploadManager : public std::enable_shared_from_this<UploadManager> {
  public:
    // Landscape pictures are at most this wide, portrait and square ones at most this high.
    static constexpr float kMaxLandscapeWidth = 720;
    static constexpr float kMaxPortraitHeight = 1280;
    static constexpr std::size_t kMaxFileSize = 204800;
    static constexpr const char* kUploadFailedText = "图片上传失败";
    static constexpr const char* kNetFailedText = "网络失败";

    // The bytes that go to the store and the picture decoded from them.
    struct CompressedImage {
        std::string data;
        std::shared_ptr<platform::Image> image;
    };

    static std::shared_ptr<UploadManager> create();
    explicit UploadManager(platform::CreateKey) {}

    // Prepares the picture and sends the token request; the result reaches the delegate later,
    // on the main loop.
    void uploadImage(const std::shared_ptr<platform::Image>& image);

    std::shared_ptr<CallImageNameDelegate> callDelegate() const { return m_callDelegate.lock(); }
    void setCallDelegate(std::weak_ptr<CallImageNameDelegate> delegate) {
        m_callDelegate = std::move(delegate);
    }
    // The screen the upload was started from, kept for the upload's life.
    const std::shared_ptr<KZQBaseViewController>& superVC() const { return m_superVC; }
    void setSuperVC(std::shared_ptr<KZQBaseViewController> vc) { m_superVC = std::move(vc); }

    // ---- the steps ----
    // Scales, then compresses. Empty data when the picture cannot be encoded.
    static CompressedImage didCheckImage(const std::shared_ptr<platform::Image>& image);
    // The picture redrawn at scale 1 within the size limits, or the picture itself when it fits.
    static std::shared_ptr<platform::Image>
    imageWithImageSimple(const std::shared_ptr<platform::Image>& image);
    // JPEG at quality 0.9, then 0.8 ... 0.1 while larger than maxFileSize; the 0.1 result is kept
    // whatever its size.
    static std::string compressImage(const platform::Image& image, std::size_t toMaxFileSize);
    // Asks the server for an upload token, then hands it to the block; a failure shows its tip
    // and tells the delegate.
    void netToGetUploadTokenBlock(std::function<void(const std::string& token)> block);
    // Puts the compressed bytes into the store with the token.
    void uploadQiNiu(const std::string& token, CompressedImage image);

  private:
    void uploadFailed();
    void sendNetError();

    std::weak_ptr<CallImageNameDelegate> m_callDelegate;
    std::shared_ptr<KZQBaseViewController> m_superVC;
};

} // namespace vuvar
