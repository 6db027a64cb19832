#include "platform/services/PictureCache.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureLimits.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Device.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr Duration kDownloadTimeout = 30s;

std::size_t costOf(const Image& image) {
    auto pixels = [](const Image& i) {
        return static_cast<std::size_t>(i.pixelWidth()) * static_cast<std::size_t>(i.pixelHeight()) * 4u;
    };
    std::size_t cost = pixels(image);
    for (const auto& frame : image.frames())
        if (frame) cost += pixels(*frame);
    return cost;
}

// A name marked "@2x" or "@3x" was made for that screen scale; anything else for scale 1.
double scaleForKey(const std::string& key) {
    std::string path = key.substr(0, key.find_first_of("?#"));
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.find("@3x") != std::string::npos) return 3;
    if (name.find("@2x") != std::string::npos) return 2;
    return 1;
}

// A size that shows the picture well enough for both.
Image::ShownSize larger(const Image::ShownSize& a, const Image::ShownSize& b) {
    if (!a.bounded() || !b.bounded()) return {};
    return {std::max(a.pixelWidth, b.pixelWidth), std::max(a.pixelHeight, b.pixelHeight), a.fill || b.fill};
}

void deliver(std::vector<PictureCache::Completion> waiters, std::shared_ptr<Image> image, std::string error) {
    assertMainThread("PictureCache completion");
    for (auto& waiter : waiters)
        if (waiter) waiter(image, error);
}

} // namespace

DispatchQueue& PictureCache::cacheDecodeLane() {
    static auto* lane = new std::shared_ptr<DispatchQueue>(
        DispatchQueue::lane("picture cache decodes", PictureLimits::concurrentCacheDecodes, true));
    return **lane;
}

PictureCache& PictureCache::shared() {
    // Never destroyed: its reads, downloads and decodes run on background queues that may still be
    // at work when the process exits.
    static auto* instance = new PictureCache();
    return *instance;
}

void PictureCache::reset() {
    std::vector<std::shared_ptr<HttpOperation>> downloads;
    {
        std::lock_guard lock(m_mutex);
        m_filter = nullptr;
        m_limit = PictureLimits::pictureCacheMemoryBytes;
        m_lru.clear();
        m_index.clear();
        m_cost = 0;
        for (const auto& [key, pending] : m_pending)
            if (pending->download) downloads.push_back(pending->download);
        m_pending.clear();
        m_sweptGeneration.reset();
    }
    // The downloads of the loads forgotten stop: none writes into the data folder afterwards.
    for (const auto& download : downloads)
        download->cancel();
}

void PictureCache::setCacheKeyFilter(KeyFilter filter) {
    std::lock_guard lock(m_mutex);
    m_filter = std::move(filter);
}

std::string PictureCache::cacheKeyForURL(const std::string& url) const {
    KeyFilter filter;
    {
        std::lock_guard lock(m_mutex);
        filter = m_filter;
    }
    // The filter is the app's code: it runs outside the lock.
    return filter ? filter(url) : url;
}

void PictureCache::setMemoryLimit(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_limit = bytes;
    trim();
}

std::size_t PictureCache::memoryCost() const {
    std::lock_guard lock(m_mutex);
    return m_cost;
}

std::filesystem::path PictureCache::pathForKey(const std::string& key) const {
    return appDataDir() / "Library" / "Caches" / "pictures" / md5Hex(key);
}

std::filesystem::path PictureCache::diskCachePath(const std::string& url) const {
    return pathForKey(cacheKeyForURL(url));
}

Image::ShownSize PictureCache::screenSize() {
    const Screen& screen = Screen::main();
    return {int(std::lround(screen.bounds().width * screen.scale())),
            int(std::lround(screen.bounds().height * screen.scale())), true};
}

std::shared_ptr<Image> PictureCache::memoryLookup(const std::string& key, const Image::ShownSize& shown) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return nullptr;
    const Entry& entry = *it->second;
    // A picture kept reduced for a smaller view is decoded again for a larger one.
    const Image& image = *entry.image;
    const bool whole = image.pixelWidth() >= entry.wholeWidth && image.pixelHeight() >= entry.wholeHeight;
    const Size needed = Image::shownPixelSize(entry.wholeWidth, entry.wholeHeight, shown);
    if (!whole && (image.pixelWidth() + 1 < needed.width || image.pixelHeight() + 1 < needed.height))
        return nullptr;
    m_lru.splice(m_lru.begin(), m_lru, it->second);
    return it->second->image;
}

void PictureCache::remember(const std::string& key, const Decoded& decoded) {
    if (auto it = m_index.find(key); it != m_index.end()) {
        m_cost -= it->second->cost;
        m_lru.erase(it->second);
        m_index.erase(it);
    }
    const auto& image = decoded.image;
    std::size_t cost = costOf(*image);
    if (cost > m_limit) return; // larger than the whole cache: kept on disk only
    m_lru.push_front({key, image, cost, decoded.header ? decoded.header->pixelWidth : image->pixelWidth(),
                      decoded.header ? decoded.header->pixelHeight : image->pixelHeight()});
    m_index[key] = m_lru.begin();
    m_cost += cost;
    trim();
}

void PictureCache::trim() {
    while (m_cost > m_limit && !m_lru.empty()) {
        m_cost -= m_lru.back().cost;
        m_index.erase(m_lru.back().key);
        m_lru.pop_back();
    }
}

std::shared_ptr<Image> PictureCache::cachedImage(const std::string& url) const {
    const std::string key = cacheKeyForURL(url);
    std::lock_guard lock(m_mutex);
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second->image;
}

std::shared_ptr<Image> PictureCache::cachedImage(const std::string& url, const Image::ShownSize& shown) {
    const std::string key = cacheKeyForURL(url);
    std::lock_guard lock(m_mutex);
    return memoryLookup(key, shown);
}

PictureCache::Decoded PictureCache::decodeBytes(std::string_view bytes, double scale,
                                                const Image::ShownSize& shown) {
    Decoded decoded;
    decoded.image = Image::decode(bytes, scale, shown, &decoded.error, &decoded.header);
    return decoded;
}

PictureCache::Decoded PictureCache::readDisk(const std::filesystem::path& path, double scale,
                                             const Image::ShownSize& shown, Image::Damage damage) {
    // Opened once, and a JPEG read a piece at a time as it is decoded: a photo of tens of megabytes
    // is never held whole beside its coefficients.
    const RegularFile file(path, PictureLimits::maxFileBytes);
    if (file.status() == FileRead::Status::Missing) return {};
    // Something the cache never wrote (a folder, a FIFO, a link to one): not an entry to read, and
    // in the way of the download that replaces it (a file cannot be renamed onto a folder). It goes,
    // a link without what it points to.
    if (file.status() == FileRead::Status::NotRegular) {
        debugLog("PictureCache: removing " + path.filename().string() + ", which is not a picture file");
        if (!removeFromFolder(path.parent_path(), path.filename().string()))
            debugLog("PictureCache: cannot remove all of " + path.filename().string());
        return {};
    }
    Decoded decoded;
    decoded.image = Image::decodeOpenFile(file, path, scale, shown, damage, &decoded.error, &decoded.header);
    if (!decoded.image) {
        std::error_code ec;
        // A damaged entry is only a copy of what the server has: drop it and fetch again.
        debugLog("PictureCache: dropping damaged cache entry " + path.filename().string() + " (" +
                 decoded.error + ")");
        std::filesystem::remove(path, ec);
    }
    return decoded;
}

std::shared_ptr<Image> PictureCache::imageFromDiskCache(const std::string& url) {
    const std::string key = cacheKeyForURL(url);
    auto decoded = readDisk(pathForKey(key), scaleForKey(key), screenSize(), Image::Damage::refused);
    if (decoded.image) {
        std::lock_guard lock(m_mutex);
        remember(key, decoded);
    }
    return decoded.image;
}

void PictureCache::clearMemory() {
    std::lock_guard lock(m_mutex);
    m_lru.clear();
    m_index.clear();
    m_cost = 0;
}

void PictureCache::clearDisk() {
    std::error_code ec;
    std::filesystem::remove_all(appDataDir() / "Library" / "Caches" / "pictures", ec);
    if (ec) debugLog("PictureCache: cannot clear the disk cache: " + ec.message());
}

bool PictureCache::isCached(const std::string& url) const {
    if (cachedImage(url)) return true;
    std::error_code ec;
    return std::filesystem::exists(diskCachePath(url), ec);
}

std::size_t PictureCache::loadsInFlight() const {
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

void PictureCache::loadImage(const std::string& url, Completion completion) {
    loadImage(url, screenSize(), nullptr, std::move(completion));
}

void PictureCache::loadImage(const std::string& url, const Image::ShownSize& shown, Completion completion) {
    loadImage(url, shown, nullptr, std::move(completion));
}

void PictureCache::loadImage(const std::string& url, Progress progress, Completion completion) {
    loadImage(url, screenSize(), std::move(progress), std::move(completion));
}

void PictureCache::loadImage(const std::string& url, const Image::ShownSize& shown, Progress progress,
                             Completion completion) {
    auto later = [&completion](std::shared_ptr<Image> image, std::string error) {
        RunLoop::main().post(
            [completion = std::move(completion), image = std::move(image), error = std::move(error)] {
                assertMainThread("PictureCache completion");
                if (completion) completion(image, error);
            });
    };
    if (url.empty()) return later(nullptr, "no picture address");
    removeLeftoverDownloads();
    const std::string key = cacheKeyForURL(url);
    auto pending = std::make_shared<Pending>();
    {
        std::lock_guard lock(m_mutex);
        if (auto image = memoryLookup(key, shown)) return later(std::move(image), {});
        if (auto it = m_pending.find(key); it != m_pending.end())
            return join(*it->second, shown, std::move(progress), std::move(completion));
        join(*pending, shown, std::move(progress), std::move(completion));
        m_pending[key] = pending;
    }
    // Nothing on disk: the download starts at once, so whoever waits for the network sees it.
    const auto path = pathForKey(key);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return startDownload(url, key, std::move(pending), path);
    // Reading and decoding a picture (a huge one takes seconds) never holds up the main loop.
    cacheDecodeLane().async([this, url, key, pending, path] {
        Decoded decoded = decodeForWaiters(*pending, [&](const Image::ShownSize& s) {
            return readDisk(path, scaleForKey(key), s, Image::Damage::refused);
        });
        if (!decoded.image) {
            // Not when a reset forgot this load meanwhile.
            if (isCurrent(key, pending)) startDownload(url, key, pending, path);
            return;
        }
        RunLoop::main().post([this, key, pending, decoded] { finish(key, pending, decoded, {}); });
    });
}

void PictureCache::removeLeftoverDownloads() {
    const unsigned generation = appDataGeneration();
    {
        std::lock_guard lock(m_mutex);
        if (m_sweptGeneration == generation) return;
        m_sweptGeneration = generation;
    }
    const auto folder = appDataDir() / "Library" / "Caches" / "pictures";
    // A download of this run writes its temporary after now; the margin is for the coarse clock of
    // files' times (whole seconds on some file systems).
    const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(2);
    DispatchQueue::global().async([this, folder, before] {
        removeTemporariesWrittenBefore(folder, before);
        ++m_sweeps;
    });
}

// The mutex is held.
void PictureCache::join(Pending& pending, const Image::ShownSize& shown, Progress progress,
                        Completion completion) {
    pending.shown = pending.waiters.empty() ? shown : larger(pending.shown, shown);
    pending.waiters.push_back(std::move(completion));
    if (progress) pending.watchers.push_back(std::move(progress));
}

// The cache's decode lane. A load that joins while the picture is decoded may want it larger: then it is
// decoded again for them all.
PictureCache::Decoded
PictureCache::decodeForWaiters(Pending& pending,
                               const std::function<Decoded(const Image::ShownSize&)>& decode) {
    for (;;) {
        Image::ShownSize shown;
        {
            std::lock_guard lock(m_mutex);
            shown = pending.shown;
        }
        Decoded decoded = decode(shown);
        std::lock_guard lock(m_mutex);
        if (!decoded.image || pending.shown == shown) return decoded;
    }
}

bool PictureCache::isCurrent(const std::string& key, const std::shared_ptr<Pending>& pending) const {
    std::lock_guard lock(m_mutex);
    return isCurrentLocked(key, pending);
}

bool PictureCache::isCurrentLocked(const std::string& key, const std::shared_ptr<Pending>& pending) const {
    auto it = m_pending.find(key);
    return it != m_pending.end() && it->second == pending;
}

void PictureCache::startDownload(const std::string& url, const std::string& key,
                                 std::shared_ptr<Pending> pending, const std::filesystem::path& path) {
    HttpRequest request;
    request.url = url;
    request.expectJson = false;
    request.timeout = kDownloadTimeout;
    request.progress = [this, weak = std::weak_ptr<Pending>(pending)](std::size_t received,
                                                                      std::size_t expected) {
        auto watched = weak.lock();
        if (!watched) return;
        std::vector<Progress> watchers;
        {
            std::lock_guard lock(m_mutex);
            watchers = watched->watchers;
        }
        for (auto& watcher : watchers)
            if (watcher) watcher(received, expected);
    };
    // Written to the disk cache as it comes, never whole in memory (unless the disk refuses it): the
    // picture waits there for its turn at the cache's decode lane. The download counts as running until it
    // is decoded. An entry is only a copy, so its decode does not wait for the disk to flush it (a
    // second for a few large pictures on a slow disk); one a power cut damages is fetched again.
    request.bodyFile = path;
    request.syncBodyFile = false;
    auto decoded = std::make_shared<Decoded>();
    request.handOff = [this, key, pending, path, decoded](HttpResponse& response,
                                                          std::function<void()> done) {
        if (!isCurrent(key, pending)) return done();
        cacheDecodeLane().async([this, key, pending, path, decoded, &response, done = std::move(done)] {
            const std::string& body = response.body;
            *decoded = decodeForWaiters(*pending, [&](const Image::ShownSize& shown) {
                // What the server sent is shown as far as it goes, as it always was.
                return body.empty() ? readDisk(path, scaleForKey(key), shown, Image::Damage::shown)
                                    : decodeBytes(body, scaleForKey(key), shown);
            });
            done();
        });
    };
    auto download = HttpClient::shared().send(std::move(request), [this, key, pending,
                                                                   decoded](const HttpResponse& response) {
        std::string error;
        if (!response.ok())
            error = response.error.message;
        else if (!decoded->image)
            error =
                "not a picture: " + (decoded->error.empty() ? "cannot decode the picture" : decoded->error);
        finish(key, pending, *decoded, error);
    });
    {
        std::lock_guard lock(m_mutex);
        pending->download = download;
        if (isCurrentLocked(key, pending)) return;
    }
    download->cancel(); // a reset forgot the load meanwhile
}

// Main loop.
void PictureCache::finish(const std::string& key, const std::shared_ptr<Pending>& pending,
                          const Decoded& decoded, const std::string& error) {
    std::vector<Completion> waiters;
    {
        std::lock_guard lock(m_mutex);
        // A reset in between forgot this load: its waiters are gone and nothing is kept.
        auto it = m_pending.find(key);
        if (it == m_pending.end() || it->second != pending) return;
        m_pending.erase(it);
        waiters = std::move(pending->waiters);
        if (decoded.image && error.empty()) remember(key, decoded);
    }
    if (!error.empty()) debugLog("PictureCache: " + error);
    deliver(std::move(waiters), error.empty() ? decoded.image : nullptr, error);
}

} // namespace platform
