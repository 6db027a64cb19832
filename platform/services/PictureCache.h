#pragma once
// Remote pictures with a memory and a disk cache. A picture is kept under a key made from its
// address by the key filter (the address itself unless one is installed), so addresses that
// differ only in parts the filter drops share one entry and one download.
//
// loadImage may be called from any thread; its completion always runs on the main loop, later
// (never inside the call). Downloading happens on the network thread, reading and decoding on a
// lane of the cache's own (PictureLimits::concurrentCacheDecodes at once, memory held as the one
// decode admission lets it: see DecodeAdmission), so a picture that takes
// seconds to decode never holds up the main loop nor the global queue's work; a downloaded picture
// is written to the disk cache as it comes and waits there for its turn, never whole in memory. The
// disk cache is <appDataDir>/Library/Caches/pictures/<md5 of key> and keeps what the server sent; in memory a
// picture is kept decoded only as large as it is shown (a load that names no size gets one that fills the
// screen), so a picture far larger than its view costs about what the view shows.
//
// A launch's first load (or the first after the data folder changed) removes, off the main loop,
// the download temporaries a run that ended mid-download left in the disk cache: those written
// before that load, never one of this run's downloads.
//
// The shared cache is never destroyed, so its background steps may still run while the process
// exits.
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureLimits.h"
#include "platform/net/HttpOperation.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class DispatchQueue;

class PictureCache {
  public:
    using Completion = std::function<void(std::shared_ptr<Image> image, const std::string& error)>;
    using KeyFilter = std::function<std::string(const std::string& url)>;
    // Bytes of the picture received so far and bytes announced (0 when unknown), on the main loop.
    using Progress = std::function<void(std::size_t received, std::size_t expected)>;

    static PictureCache& shared();
    // Back to the defaults with an empty memory cache and nothing in flight: the downloads of the
    // loads forgotten stop, so nothing writes into the data folder afterwards, and what a decode
    // under way brings back is dropped (test fixtures). The disk cache stays.
    void reset();

    // The picture at the address: from memory, else from disk, else downloaded, decoded and kept
    // in both. Either the image or a clear error, never both. Decoded for `shown` (see Image::decode),
    // or to fill the screen when no size is given.
    void loadImage(const std::string& url, Completion completion);
    void loadImage(const std::string& url, const Image::ShownSize& shown, Completion completion);
    // The same, telling how a download goes while it runs (a picture from memory or disk reports
    // no progress). Several loads of one address share one download and all hear its progress; the
    // picture is decoded once, for the largest of their sizes.
    void loadImage(const std::string& url, Progress progress, Completion completion);
    // How many pictures are being read, downloaded or decoded now: what the loads that are still
    // to complete wait for (a download also counts in the HTTP client's requests in flight until
    // it is decoded).
    std::size_t loadsInFlight() const;
    void loadImage(const std::string& url, const Image::ShownSize& shown, Progress progress,
                   Completion completion);
    // Where the cache reads and decodes its pictures, and nothing else: a lane of its own, so that
    // its decodes never crowd the global queue's work, and a picture waiting for its turn is a
    // file, not its bytes in memory. A decode there that waits for the decode admission lends its
    // place to the next picture meanwhile.
    static DispatchQueue& cacheDecodeLane();
    // What a load without a size is decoded for: the whole screen, filled.
    static Image::ShownSize screenSize();
    // Whether the picture for the address is kept in memory or on disk.
    bool isCached(const std::string& url) const;

    void setCacheKeyFilter(KeyFilter filter);
    std::string cacheKeyForURL(const std::string& url) const;
    // Pixels kept in memory at most, in bytes (4 a pixel; PictureLimits::pictureCacheMemoryBytes
    // unless set); the least recently used go first.
    void setMemoryLimit(std::size_t bytes);

    // The picture kept in memory for the address, or null.
    std::shared_ptr<Image> cachedImage(const std::string& url) const;
    // The same, only when it is kept large enough to be shown at `shown` (it then counts as just
    // used): what a view can show at once, in the frame it is asked for, instead of a later load.
    std::shared_ptr<Image> cachedImage(const std::string& url, const Image::ShownSize& shown);
    // The picture kept on disk for the address (decoded to fill the screen), or null; a damaged
    // entry (one whose data does not decode cleanly) is removed. What is found is also kept in memory.
    std::shared_ptr<Image> imageFromDiskCache(const std::string& url);
    std::filesystem::path diskCachePath(const std::string& url) const;

    void clearMemory();
    void clearDisk();
    std::size_t memoryCost() const;

  private:
    friend class PictureCacheTestApi;
    struct Pending {
        std::vector<Completion> waiters;
        std::vector<Progress> watchers;
        Image::ShownSize shown;                  // the largest any waiter shows it at
        std::shared_ptr<HttpOperation> download; // while the picture comes from the server
    };
    struct Entry {
        std::string key;
        std::shared_ptr<Image> image;
        std::size_t cost = 0;
        int wholeWidth = 0, wholeHeight = 0; // the picture's own size before any reduction
    };

    PictureCache() = default;
    std::filesystem::path pathForKey(const std::string& key) const;
    struct Decoded {
        std::shared_ptr<Image> image;
        std::optional<Image::Header> header;
        std::string error;
    };
    static Decoded decodeBytes(std::string_view bytes, double scale, const Image::ShownSize& shown);
    // A damaged entry is removed. An entry read again later refuses damaged data (`refused`): a power
    // cut may leave other bytes in the tail of an entry written just before, which a new download
    // mends, where what the server sent is shown as far as it goes (`shown`).
    static Decoded readDisk(const std::filesystem::path& path, double scale, const Image::ShownSize& shown,
                            Image::Damage damage);
    // The mutex is held for these four.
    std::shared_ptr<Image> memoryLookup(const std::string& key, const Image::ShownSize& shown);
    void remember(const std::string& key, const Decoded& decoded);
    void trim();
    bool isCurrentLocked(const std::string& key, const std::shared_ptr<Pending>& pending) const;
    void join(Pending& pending, const Image::ShownSize& shown, Progress progress, Completion completion);
    Decoded decodeForWaiters(Pending& pending, const std::function<Decoded(const Image::ShownSize&)>& decode);
    bool isCurrent(const std::string& key, const std::shared_ptr<Pending>& pending) const;
    void startDownload(const std::string& url, const std::string& key, std::shared_ptr<Pending> pending,
                       const std::filesystem::path& path);
    void finish(const std::string& key, const std::shared_ptr<Pending>& pending, const Decoded& decoded,
                const std::string& error);
    void removeLeftoverDownloads();

    mutable std::mutex m_mutex;
    KeyFilter m_filter;
    std::size_t m_limit = PictureLimits::pictureCacheMemoryBytes;
    std::size_t m_cost = 0;
    std::list<Entry> m_lru; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    std::map<std::string, std::shared_ptr<Pending>> m_pending;
    std::optional<unsigned> m_sweptGeneration; // of the data folder whose leftovers were removed
    std::atomic<unsigned> m_sweeps{0};         // removals of leftovers done
};

} // namespace platform
