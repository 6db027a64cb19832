/*
 * Runs one picture upload as a chain of asynchronous steps. uploadImage scales and compresses the
 * picture through didCheckImage, asks for a token with netToGetUploadTokenBlock, and hands the
 * bytes to uploadQiNiu from that request's success block; the store's reply then reaches the
 * delegate. Each step captures shared_from_this(), so the manager must already be owned by a
 * shared_ptr, as create() provides, before uploadImage is called. Every failure ends in
 * sendNetError, and most pass through uploadFailed first so that the failure tip shows.
 */
#include "core/UploadManager.h"

#include "core/KZQAPIUrl.h"
#include "core/KZQRule.h"
#include "core/RequestManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/services/ObjectStoreClient.h"
#include "uikit/ZIZAlertView.h"

#include <utility>

namespace vuvar {

using platform::Image;
using platform::Json;

namespace {

// data["infos"]["uploadToken"] when it is a non-empty string, else empty.
std::string tokenIn(const Json& data) {
    // Each missing or mistyped level yields an empty string, so callers treat an absent token and
    // an empty one alike.
    if (!data.is_object()) return {};
    auto infos = data.find("infos");
    if (infos == data.end() || !infos->is_object()) return {};
    auto token = infos->find("uploadToken");
    return token != infos->end() && token->is_string() ? token->get<std::string>() : std::string();
}

} // namespace

std::shared_ptr<UploadManager> UploadManager::create() {
    return platform::make<UploadManager>();
}

void UploadManager::uploadImage(const std::shared_ptr<Image>& image) {
    CompressedImage checked = didCheckImage(image);
    if (checked.data.empty() || !checked.image) {
        // Nothing that could be sent: the caller still hears of it, later like any result.
        platform::debugLog("UploadManager: the picture cannot be encoded; nothing is uploaded");
        // Posting to the main loop keeps this failure asynchronous, like every other outcome, and
        // the captured self keeps the manager alive until it runs.
        platform::RunLoop::main().post([self = shared_from_this()] { self->uploadFailed(); });
        return;
    }
    // Holding the prepared picture in a shared_ptr lets the std::function copy its capture without
    // copying the bytes; the block moves them out when it runs.
    auto prepared = std::make_shared<CompressedImage>(std::move(checked));
    netToGetUploadTokenBlock([self = shared_from_this(), prepared](const std::string& token) {
        self->uploadQiNiu(token, std::move(*prepared));
    });
}

UploadManager::CompressedImage UploadManager::didCheckImage(const std::shared_ptr<Image>& image) {
    auto scaled = imageWithImageSimple(image);
    if (!scaled) return {};
    CompressedImage result;
    result.data = compressImage(*scaled, kMaxFileSize);
    // The delegate receives the picture decoded from the bytes actually sent; a decode that fails
    // leaves image null, which uploadImage treats as nothing to send.
    if (!result.data.empty()) result.image = Image::decode(result.data);
    return result;
}

std::shared_ptr<Image> UploadManager::imageWithImageSimple(const std::shared_ptr<Image>& image) {
    if (!image) return nullptr;
    // The limits are worked out in single precision, and a side that comes out 0 keeps the picture.
    const float width = static_cast<float>(image->size().width);
    const float height = static_cast<float>(image->size().height);
    float newWidth = 0;
    float newHeight = 0;
    if (width > height) {
        if (!(width > kMaxLandscapeWidth)) return image;
        newWidth = kMaxLandscapeWidth;
        // For example, 1440×900 becomes 720×450, and a portrait 1000×2560 becomes 500×1280 on the
        // other branch; square pictures take the portrait branch.
        newHeight = (kMaxLandscapeWidth / width) * height;
    } else {
        if (!(height > kMaxPortraitHeight)) return image;
        newWidth = (kMaxPortraitHeight / height) * width;
        newHeight = kMaxPortraitHeight;
    }
    if (newWidth == 0 || newHeight == 0) return image;
    auto redrawn = image->resized({newWidth, newHeight}, 1);
    return redrawn ? redrawn : image;
}

std::string UploadManager::compressImage(const Image& image, std::size_t toMaxFileSize) {
    // Qualities in tenths, so that the last step is exactly 0.1.
    std::string data;
    // This makes at most nine encodings and stops at the first quality within the limit. If
    // jpegData yields nothing at 0.1, the result is empty and the upload is refused.
    for (int tenths = 9; tenths >= 1; --tenths) {
        data = image.jpegData(tenths / 10.0);
        if (data.size() <= toMaxFileSize) break;
    }
    return data;
}

void UploadManager::netToGetUploadTokenBlock(std::function<void(const std::string& token)> block) {
    // Started at once, past any screen's queue: no loading view and no handling of session codes.
    auto self = shared_from_this();
    RequestManager::requestWithType(
        RequestManager::GET, KZQAPIUrl::urlForBaseQiniuServiceGetToken(), nullptr,
        {.success =
             [self, block = std::move(block)](const Json& data, const Message&) {
                 // A reply that succeeds but carries no token counts as a failed upload, not as a
                 // network error.
                 std::string token = tokenIn(data);
                 if (token.empty()) {
                     platform::debugLog("UploadManager: the token reply holds no infos.uploadToken");
                     self->uploadFailed();
                     return;
                 }
                 KZQRule::setUploadToken(token);
                 if (block) block(token);
             },
         .dataError =
             [self](std::int64_t, const Message& msg) {
                 // A server-side refusal shows the server's own message and skips the
                 // upload-failed tip.
                 ZIZAlertView::showAlertFailure(msg);
                 self->sendNetError();
             },
         .netError =
             [self](const platform::HttpError& error) {
                 platform::debugLog("UploadManager: token request failed: " + error.message);
                 ZIZAlertView::showAlertCaution(std::string(kNetFailedText));
                 self->sendNetError();
             }})
        ->startRequest();
}

void UploadManager::uploadQiNiu(const std::string& token, CompressedImage image) {
    platform::ObjectStoreClient::shared().put(
        std::move(image.data), std::nullopt, token,
        [self = shared_from_this(), picture = std::move(image.image)](long status, const Json& reply) {
            std::string hash;
            if (reply.is_object()) {
                auto it = reply.find("hash");
                if (it != reply.end() && it->is_string()) hash = it->get<std::string>();
            }
            if (status == 200 && !hash.empty()) {
                // The delegate is held weakly; if it is gone, the result is dropped without any
                // tip.
                if (auto delegate = self->callDelegate()) delegate->uploadImageDidGetImage(picture, hash);
                return;
            }
            // A store that accepted the bytes without naming them is as good as a refusal: the
            // caller has nothing to send on.
            platform::debugLog("UploadManager: the store answered " + std::to_string(status) +
                               (status == 200 ? " without a hash" : ""));
            self->uploadFailed();
        });
}

void UploadManager::uploadFailed() {
    ZIZAlertView::showAlertFailure(std::string(kUploadFailedText));
    sendNetError();
}

void UploadManager::sendNetError() {
    if (auto delegate = callDelegate()) delegate->didNetError();
}

} // namespace vuvar
