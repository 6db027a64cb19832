// The picture cache against a real picture server on loopback.
#include "ServicesFixture.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchQueueTestApi.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogCapture.h"
#include "platform/gfx/DecodeAdmission.h"
#include "platform/gfx/DecodeAdmissionTestApi.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureLimits.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PictureCacheTestApi.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/HugePicture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using services_test::ServicesTest;

namespace {

// 480 x 360 pixels of a pattern that changes across and down, coded in one scan.
const std::string& photoJpeg() {
    static const std::string jpeg = [] {
        auto image = Image::create(480, 360);
        auto* pixels = reinterpret_cast<std::uint32_t*>(image->mutableData());
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 480; ++x)
                pixels[y * 480 + x] = 0xff000000u | std::uint32_t((x * 7 + y * 3) & 0xff) << 16 |
                                      std::uint32_t((x * y / 17) & 0xff) << 8 | std::uint32_t((x ^ y) & 0xff);
        return image->jpegData(0.9);
    }();
    return jpeg;
}

const std::string& revision3Jpeg() {
    static const std::string jpeg = [] {
        std::string bytes = photoJpeg();
        const auto jfif = bytes.find(std::string("JFIF\0", 5));
        if (jfif != std::string::npos) bytes[jfif + 5] = 3, bytes[jfif + 6] = 1;
        return bytes;
    }();
    return jpeg;
}

// Serves /pic/<w>x<h>.png as a PNG of that size, /junk as bytes that are no picture, and 404
// for anything else; counts the requests of each path.
class PictureServer {
  public:
    PictureServer()
        : m_server([this](httplib::Server& routes) {
              routes.Get("/pic/(\\d+)x(\\d+)\\.png", [this](const httplib::Request& req,
                                                            httplib::Response& res) {
                  count(req.path);
                  auto image = Image::withColor(Color{0, 0.5, 1, 1}, Size{std::stod(req.matches[1].str()),
                                                                          std::stod(req.matches[2].str())});
                  res.set_content(image->pngData(), "image/png");
              });
              // A picture of noise, large enough to arrive in many pieces.
              routes.Get("/noise.png", [this](const httplib::Request& req, httplib::Response& res) {
                  count(req.path);
                  static const std::string png = [] {
                      auto image = Image::create(700, 700);
                      auto* pixels = reinterpret_cast<std::uint32_t*>(image->mutableData());
                      std::uint32_t x = 2463534242u;
                      for (int i = 0; i < 700 * 700; ++i) {
                          x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                          pixels[i] = 0xff000000u | (x & 0xffffffu);
                      }
                      return image->pngData();
                  }();
                  res.set_content(png, "image/png");
              });
              // 3000 x 3000 pixels (over twice a phone screen's height each way) in a few dozen
              // kilobytes. Made before any request: compressing them takes a loaded machine long
              // enough to run out a download's time.
              static const std::string hugePng = support::hugePng(3000, 3000);
              routes.Get("/huge.png", [this](const httplib::Request& req, httplib::Response& res) {
                  count(req.path);
                  res.set_content(hugePng, "image/png");
              });
              // A baseline JPEG whose coded data is most of the file: a pattern no two rows alike.
              routes.Get("/photo.jpg", [this](const httplib::Request& req, httplib::Response& res) {
                  count(req.path);
                  res.set_content(photoJpeg(), "image/jpeg");
              });
              // A progressive JPEG (its coefficients held while it decodes), the same for any query.
              static const std::string progressive = support::hugeJpeg(1024, 768, true);
              routes.Get("/progressive.jpg", [this](const httplib::Request& req, httplib::Response& res) {
                  count(req.path);
                  res.set_content(progressive, "image/jpeg");
              });
              // The same picture, its JFIF header saying revision 3.01, which libjpeg does not know.
              routes.Get("/revision3.jpg", [this](const httplib::Request& req, httplib::Response& res) {
                  count(req.path);
                  res.set_content(revision3Jpeg(), "image/jpeg");
              });
              routes.Get("/junk", [this](const httplib::Request& req, httplib::Response& res) {
                  count(req.path);
                  res.set_content("<html>not a picture</html>", "image/png");
              });
              routes.set_error_handler(
                  [this](const httplib::Request& req, httplib::Response&) { count(req.path); });
          }) {}
    std::string url(const std::string& target) const { return m_server.url(target); }
    int hits(const std::string& path) const {
        std::lock_guard lock(m_mutex);
        auto it = m_hits.find(path);
        return it == m_hits.end() ? 0 : it->second;
    }

  private:
    void count(const std::string& path) {
        std::lock_guard lock(m_mutex);
        ++m_hits[path];
    }
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_hits;
    support::LoopbackServer m_server; // last: its routes use the members above
};

struct Result {
    std::shared_ptr<Image> image;
    std::string error;
    std::thread::id thread;
};

class PictureCacheLoading : public ServicesTest {
  protected:
    PictureCache& cache = PictureCache::shared();
    PictureServer server;

    // Starts a load whose result lands in the returned slot.
    std::shared_ptr<std::optional<Result>> load(const std::string& url,
                                                const Image::ShownSize& shown = PictureCache::screenSize()) {
        auto slot = std::make_shared<std::optional<Result>>();
        cache.loadImage(url, shown, [slot](std::shared_ptr<Image> image, const std::string& error) {
            *slot = Result{std::move(image), error, std::this_thread::get_id()};
        });
        return slot;
    }
    Result loadAndWait(const std::string& url, const Image::ShownSize& shown = PictureCache::screenSize()) {
        auto slot = load(url, shown);
        EXPECT_TRUE(support::waitUntil([&] { return slot->has_value(); }, "the picture's completion")) << url;
        return slot->value_or(Result{});
    }
};

// Drops the query items that change from one delivery of the same picture to the next.
std::string withoutSignature(const std::string& url) {
    auto q = url.find('?');
    if (q == std::string::npos) return url;
    std::string kept;
    std::size_t start = q + 1;
    while (start <= url.size()) {
        auto end = url.find('&', start);
        if (end == std::string::npos) end = url.size();
        std::string item = url.substr(start, end - start);
        if (!item.starts_with("e=") && !item.starts_with("token=")) kept += (kept.empty() ? "" : "&") + item;
        start = end + 1;
    }
    return url.substr(0, q) + (kept.empty() ? "" : "?" + kept);
}

} // namespace

TEST_F(PictureCacheLoading, RequestsOfOneKeyShareOneDownloadAndThenComeFromMemory) {
    const auto url = server.url("/pic/4x3.png");
    auto first = load(url);
    auto second = load(url);
    EXPECT_FALSE(first->has_value()) << "completed inside the call";
    ASSERT_TRUE(
        support::waitUntil([&] { return first->has_value() && second->has_value(); }, "both completions"));
    ASSERT_TRUE((*first)->image);
    EXPECT_EQ((*first)->image, (*second)->image);
    EXPECT_EQ((*first)->image->pixelWidth(), 4);
    EXPECT_EQ((*first)->image->pixelHeight(), 3);
    EXPECT_EQ((*first)->error, "");
    EXPECT_EQ((*first)->thread, std::this_thread::get_id());

    auto third = load(url);
    EXPECT_FALSE(third->has_value()) << "a memory hit also completes later";
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(third->has_value());
    EXPECT_EQ((*third)->image, (*first)->image);
    EXPECT_EQ(cache.cachedImage(url), (*first)->image);
    EXPECT_EQ(server.hits("/pic/4x3.png"), 1);
}

TEST_F(PictureCacheLoading, AddressesTheKeyFilterMakesEqualShareOneEntry) {
    cache.setCacheKeyFilter(withoutSignature);
    const auto a = server.url("/pic/5x5.png?e=1&token=abc");
    const auto b = server.url("/pic/5x5.png?token=xyz&e=2");
    const auto c = server.url("/pic/5x5.png?size=big&e=3");
    EXPECT_EQ(cache.cacheKeyForURL(a), server.url("/pic/5x5.png"));
    EXPECT_EQ(cache.cacheKeyForURL(a), cache.cacheKeyForURL(b));
    EXPECT_EQ(cache.cacheKeyForURL(c), server.url("/pic/5x5.png?size=big"));

    auto first = load(a);
    auto second = load(b);
    ASSERT_TRUE(
        support::waitUntil([&] { return first->has_value() && second->has_value(); }, "both completions"));
    EXPECT_EQ((*first)->image, (*second)->image);
    EXPECT_EQ(server.hits("/pic/5x5.png"), 1);
    EXPECT_TRUE(loadAndWait(c).image); // another key: its own download
    EXPECT_EQ(server.hits("/pic/5x5.png"), 2);
    EXPECT_EQ(cache.diskCachePath(a), cache.diskCachePath(b));
}

TEST_F(PictureCacheLoading, TheDiskCacheOutlivesMemoryAndADamagedEntryIsFetchedAgain) {
    const auto url = server.url("/pic/6x2.png");
    ASSERT_TRUE(loadAndWait(url).image);
    const auto file = cache.diskCachePath(url);
    EXPECT_EQ(file.parent_path(), appDataDir() / "Library" / "Caches" / "pictures");
    ASSERT_TRUE(std::filesystem::exists(file));

    cache.clearMemory();
    EXPECT_FALSE(cache.cachedImage(url));
    auto fromDisk = loadAndWait(url);
    ASSERT_TRUE(fromDisk.image);
    EXPECT_EQ(fromDisk.image->pixelWidth(), 6);
    EXPECT_EQ(server.hits("/pic/6x2.png"), 1);

    cache.clearMemory();
    ASSERT_TRUE(writeFileAtomically(file, "\x89PNG\r\n\x1a\ndamaged"));
    EXPECT_FALSE(cache.imageFromDiskCache(url));
    EXPECT_FALSE(std::filesystem::exists(file)) << "the damaged entry stays";

    ASSERT_TRUE(writeFileAtomically(file, "garbage"));
    auto again = loadAndWait(url);
    ASSERT_TRUE(again.image);
    EXPECT_EQ(again.image->pixelHeight(), 2);
    EXPECT_EQ(server.hits("/pic/6x2.png"), 2);
    cache.clearMemory();
    EXPECT_TRUE(cache.imageFromDiskCache(url)) << "the new download replaced the damaged entry";

    cache.clearDisk();
    cache.clearMemory();
    EXPECT_TRUE(loadAndWait(url).image);
    EXPECT_EQ(server.hits("/pic/6x2.png"), 3);
}

// A power cut after an entry was written may leave other bytes in its tail, which a JPEG decoder
// only warns about (the picture comes out grey from there). Read from the disk cache, such an entry
// is dropped and the picture fetched again, whole; what the server itself sends is still shown as
// far as it goes.
TEST_F(PictureCacheLoading, ACachedJpegWithADamagedTailIsFetchedAgainWhole) {
    const auto url = server.url("/photo.jpg");
    const Image::ShownSize shown{480, 360, true};
    const auto first = loadAndWait(url, shown);
    ASSERT_TRUE(first.image) << first.error;
    const auto file = cache.diskCachePath(url);
    const std::string kept = readFile(file).value_or("");
    ASSERT_EQ(kept, photoJpeg()) << "the entry keeps what the server sent";

    // The second half overwritten, the length kept: bytes of no JPEG, 0xFF among them.
    std::string damaged = kept;
    std::uint32_t x = 2463534242u;
    for (std::size_t i = damaged.size() / 2; i < damaged.size(); ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        damaged[i] = char(x & 0xff);
    }
    std::string tolerated;
    const auto shownAnyway = Image::decode(damaged, 1, shown, &tolerated);
    ASSERT_TRUE(shownAnyway) << "the damage is one a decode of what a server sends shows: " << tolerated;
    ASSERT_FALSE(shownAnyway->pixel(240, 350) == first.image->pixel(240, 350))
        << "the damaged picture's lower part differs from the whole one";

    struct Case {
        const char* comment;
        bool throughLoad; // a load, or the disk cache asked directly
    };
    for (const Case c : {Case{"a load at the next launch", true}, Case{"the disk cache asked", false}}) {
        SCOPED_TRACE(c.comment);
        const int hitsBefore = server.hits("/photo.jpg");
        cache.clearMemory(); // as a new launch finds it
        ASSERT_TRUE(writeFileAtomically(file, damaged));
        if (c.throughLoad) {
            const auto again = loadAndWait(url, shown);
            ASSERT_TRUE(again.image) << again.error;
            EXPECT_EQ(server.hits("/photo.jpg"), hitsBefore + 1) << "fetched again";
            for (const int y : {10, 200, 300, 359})
                for (const int x : {0, 240, 479})
                    EXPECT_EQ(again.image->pixel(x, y), first.image->pixel(x, y)) << x << ", " << y;
            EXPECT_EQ(readFile(file).value_or(""), photoJpeg()) << "the entry mended";
        } else {
            EXPECT_FALSE(cache.imageFromDiskCache(url));
            EXPECT_FALSE(std::filesystem::exists(file)) << "the damaged entry stays";
            EXPECT_EQ(server.hits("/photo.jpg"), hitsBefore);
        }
    }
}

// A whole picture whose header libjpeg only warns about (here a JFIF revision it does not know) is
// read back from the disk cache at the next launch, never downloaded again.
TEST_F(PictureCacheLoading, AWholeJpegWithAHeaderLibjpegWarnsAboutIsKeptForTheNextLaunch) {
    ASSERT_NE(revision3Jpeg(), photoJpeg()) << "the header says 3.01";
    const auto url = server.url("/revision3.jpg");
    const Image::ShownSize shown{480, 360, true};
    const auto first = loadAndWait(url, shown);
    ASSERT_TRUE(first.image) << first.error;
    for (int launch = 2; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        cache.reset(); // as a new launch finds it
        const auto again = loadAndWait(url, shown);
        ASSERT_TRUE(again.image) << again.error;
        EXPECT_EQ(again.image->pixel(240, 350), first.image->pixel(240, 350));
        EXPECT_EQ(server.hits("/revision3.jpg"), 1) << "downloaded again";
    }
}

// What stands at an entry's path and is no picture file (a folder, a link to one, a FIFO) goes, and
// the picture downloaded in its place is kept there and shown; a link goes without what it points
// to, and nothing outside the cache's folder is touched.
TEST_F(PictureCacheLoading, WhatIsNoPictureFileAtAnEntrysPathMakesWayForThePicture) {
    const support::TempDir outside("vuvar-outside-the-cache");
    const auto kept = outside.path() / "kept";
    std::filesystem::create_directories(kept);
    ASSERT_TRUE(writeFileAtomically(kept / "photo.jpg", "a steward's own file"));
    using Plant = void (*)(const std::filesystem::path& entry, const std::filesystem::path& kept);
    struct Case {
        const char* comment;
        Plant plant;
    };
    const Case cases[] = {
        {"a folder holding files, a folder and links out",
         [](const auto& entry, const auto& kept) {
             std::filesystem::create_directories(entry / "inner" / "deeper");
             ASSERT_TRUE(writeFileAtomically(entry / "a", "a"));
             ASSERT_TRUE(writeFileAtomically(entry / "inner" / "deeper" / "b", "b"));
             std::filesystem::create_directory_symlink(kept, entry / "inner" / "out");
             std::filesystem::create_symlink(kept / "photo.jpg", entry / "file-out");
         }},
        {"an empty folder", [](const auto& entry, const auto&) { std::filesystem::create_directory(entry); }},
        {"a link to a folder outside",
         [](const auto& entry, const auto& kept) { std::filesystem::create_directory_symlink(kept, entry); }},
        {"a FIFO", [](const auto& entry, const auto&) { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }},
    };
    int hits = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        const auto url = server.url("/pic/9x4.png?" + std::to_string(hits));
        const auto entry = cache.diskCachePath(url);
        std::filesystem::create_directories(entry.parent_path());
        c.plant(entry, kept);
        cache.reset(); // as a new launch finds it
        const auto shown = loadAndWait(url);
        ASSERT_TRUE(shown.image) << shown.error;
        EXPECT_EQ(shown.image->pixelWidth(), 9);
        EXPECT_EQ(server.hits("/pic/9x4.png"), ++hits);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(entry)));
        cache.reset();
        EXPECT_TRUE(loadAndWait(url).image);
        EXPECT_EQ(server.hits("/pic/9x4.png"), hits) << "read back at the next launch";
        EXPECT_EQ(readFile(kept / "photo.jpg").value_or(""), "a steward's own file");
    }
}

// A run that ended while a download was being written left its temporary in the disk cache: the
// next launch's first load removes it, but never one a download of this run is writing.
TEST_F(PictureCacheLoading, ALaunchRemovesTheDownloadTemporariesAnEarlierRunLeft) {
    const auto folder = appDataDir() / "Library" / "Caches" / "pictures";
    std::filesystem::create_directories(folder);
    const auto entry = folder / "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string name;
        bool old; // last written long before this launch
        bool removed;
    };
    const Case cases[] = {
        {".0123456789abcdef0123456789abcdef.tmp-a1B2c3", true, true},
        {".0123456789abcdef0123456789abcdef.tmp-Zz9Yy8", true, true},
        {".fedcba9876543210fedcba9876543210.tmp-q0w9e8", false, false}, // being written now
        {"0123456789abcdef0123456789abcdef", true, false},              // an entry
        {".0123456789abcdef0123456789abcdef.tmp-toolong", true, false}, // not a temporary's name
        {"notes.tmp-a1B2c3", true, false},
    };
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(5);
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFileAtomically(folder / c.name, ""));
        if (c.old) std::filesystem::last_write_time(folder / c.name, longAgo);
    }
    cache.reset(); // as a new launch finds it
    const unsigned before = PictureCacheTestApi::leftoverRemovals();
    ASSERT_TRUE(loadAndWait(server.url("/pic/3x3.png")).image);
    // The removal was asked for before the download started: once the background is idle it has
    // ended, or it never will.
    ASSERT_TRUE(DispatchQueue::waitForBackgroundWork(support::kWaitLimit));
    ASSERT_EQ(PictureCacheTestApi::leftoverRemovals(), before + 1);
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists(entry));

    // Once a launch: later loads leave what is written meanwhile alone.
    ASSERT_TRUE(writeFileAtomically(folder / cases[0].name, ""));
    std::filesystem::last_write_time(folder / cases[0].name, longAgo);
    ASSERT_TRUE(loadAndWait(server.url("/pic/4x4.png")).image);
    ASSERT_TRUE(DispatchQueue::waitForBackgroundWork(support::kWaitLimit));
    EXPECT_EQ(PictureCacheTestApi::leftoverRemovals(), before + 1);
    EXPECT_TRUE(std::filesystem::exists(folder / cases[0].name));
}

TEST_F(PictureCacheLoading, AFailedLoadGivesAClearErrorAndKeepsNothing) {
    struct Case {
        std::string url;
        std::string errorMentions;
    };
    const Case cases[] = {
        {server.url("/missing.png"), "404"},
        {server.url("/junk"), "not a picture"},
        {"http://127.0.0.1:1/nothing-listens-here.png", "127.0.0.1:1"},
        {"", "no picture address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto result = loadAndWait(c.url);
        EXPECT_FALSE(result.image);
        EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << result.error;
        EXPECT_FALSE(cache.cachedImage(c.url));
        if (!c.url.empty()) {
            EXPECT_FALSE(std::filesystem::exists(cache.diskCachePath(c.url)));
        }
    }
    // A failure is not remembered: the next load asks again.
    loadAndWait(server.url("/missing.png"));
    EXPECT_EQ(server.hits("/missing.png"), 2);
}

// A reset forgets the loads under way and stops their downloads at once, so that none of them writes
// into the data folder afterwards (a test's folder goes right after its reset).
TEST_F(PictureCacheLoading, AResetStopsTheDownloadsOfTheLoadsItForgets) {
    // A server that takes the connection and never answers.
    const support::SilentPort silent;
    ASSERT_NE(silent.port(), 0);
    const std::size_t before = HttpClient::shared().inFlight();
    auto slot = load("http://127.0.0.1:" + std::to_string(silent.port()) + "/never.png");
    ASSERT_EQ(cache.loadsInFlight(), 1u);
    EXPECT_EQ(HttpClient::shared().inFlight(), before + 1);
    cache.reset();
    EXPECT_EQ(HttpClient::shared().inFlight(), before) << "the download of the load forgotten still runs";
}

TEST_F(PictureCacheLoading, ALoadStartedOnAnotherThreadCompletesOnTheMainLoop) {
    std::shared_ptr<std::optional<Result>> slot;
    std::thread([&] { slot = load(server.url("/pic/2x2.png")); }).join();
    ASSERT_TRUE(support::waitUntil([&] { return slot->has_value(); }, "the picture's completion"));
    EXPECT_TRUE((*slot)->image);
    EXPECT_EQ((*slot)->thread, std::this_thread::get_id());
}

// Pictures are decoded on background queues, and what a test or a tour waits for counts them until
// they have come: a download in the HTTP client's requests in flight, any load (from disk too) in
// the loads in flight.
TEST_F(PictureCacheLoading, WaitsForTheNetworkOrTheLoadsIncludeTheDecoding) {
    const auto url = server.url("/huge.png");
    auto downloaded = load(url);
    EXPECT_EQ(HttpClient::shared().inFlight(), 1u) << "the download starts at once";
    EXPECT_EQ(cache.loadsInFlight(), 1u);
    ASSERT_TRUE(
        support::waitUntil([] { return HttpClient::shared().inFlight() == 0; }, "the network to go quiet"));
    ASSERT_TRUE(downloaded->has_value()) << "decoded and delivered by then";
    EXPECT_TRUE((*downloaded)->image);
    EXPECT_EQ(cache.loadsInFlight(), 0u);

    cache.clearMemory();
    auto fromDisk = load(url);
    EXPECT_EQ(cache.loadsInFlight(), 1u);
    ASSERT_TRUE(support::waitUntil([&] { return cache.loadsInFlight() == 0; }, "the loads to end"));
    ASSERT_TRUE(fromDisk->has_value()) << "decoded and delivered by then";
    EXPECT_TRUE((*fromDisk)->image);
    EXPECT_EQ(server.hits("/huge.png"), 1);
}

// A downloaded picture waits for its turn at the decode as a file in the disk cache, and the decode
// lane is the cache's own: while its decodes are all held up, the global queue goes on and the
// download still counts as in flight. Its log line still tells the bytes that came.
TEST_F(PictureCacheLoading, ADownloadWaitsForItsDecodeAsAFileInItsOwnLane) {
    LogCapture log;
    services_test::CacheLaneHold hold;
    ASSERT_TRUE(hold.start());
    const auto url = server.url("/huge.png");
    auto slot = std::make_shared<std::optional<Result>>();
    bool allCame = false;
    cache.loadImage(
        url, PictureCache::screenSize(),
        [&](std::size_t received, std::size_t expected) { allCame = expected > 0 && received == expected; },
        [slot](std::shared_ptr<Image> image, const std::string& error) {
            *slot = Result{std::move(image), error, std::this_thread::get_id()};
        });
    const auto path = cache.diskCachePath(url);
    // Being written: its temporary beside the entry.
    auto writing = [&] {
        std::error_code ec;
        const std::string prefix = "." + path.filename().string() + ".tmp-";
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec))
            if (entry.path().filename().string().starts_with(prefix)) return true;
        return false;
    };
    // Once the whole body has come and nothing is being written, it is on disk or it never will be:
    // a fault fails here at once, not at the wait's bound.
    ASSERT_TRUE(support::waitUntil([&] { return std::filesystem::exists(path) || (allCame && !writing()); },
                                   "the picture on disk, or its whole body held elsewhere"));
    EXPECT_TRUE(std::filesystem::exists(path)) << "held in memory while its decode waits";
    std::atomic<bool> unrelated{false};
    DispatchQueue::global().async([&] { unrelated = true; });
    EXPECT_TRUE(support::waitUntil([&] { return unrelated.load(); }, "the global queue's task"));
    EXPECT_FALSE(slot->has_value());
    EXPECT_EQ(HttpClient::shared().inFlight(), 1u) << "in flight until decoded";
    hold.release();
    ASSERT_TRUE(support::waitUntil([&] { return slot->has_value(); }, "the picture's completion"));
    EXPECT_TRUE((*slot)->image) << (*slot)->error;
    const std::string received = "(" + std::to_string(std::filesystem::file_size(path)) + " bytes)";
    EXPECT_TRUE(log.containsText(received)) << "no log line says " << received;
}

// The cache's decodes ask the one decode admission for what they hold; one that waits for it lends
// its place on the lane, so the pictures queued behind that ask nothing of it still come while as
// many decodes as the lane is wide wait.
TEST_F(PictureCacheLoading, DecodesWaitingForTheAdmissionNeverHoldBackThePicturesBehindThem) {
    // All but a megabyte held elsewhere: a progressive picture's coefficients (2.3 MB) wait.
    auto held = std::make_optional(
        DecodeAdmission::shared().admit(PictureLimits::decodeMemoryBytes - PictureLimits::kMiB));
    std::vector<std::shared_ptr<std::optional<Result>>> waiting;
    for (unsigned i = 0; i < PictureLimits::concurrentCacheDecodes; ++i)
        waiting.push_back(load(server.url("/progressive.jpg?" + std::to_string(i)), {1024, 768, true}));
    auto& lane = PictureCache::cacheDecodeLane();
    ASSERT_TRUE(support::waitUntil(
        [&] {
            return DecodeAdmissionTestApi::waiting() == int(PictureLimits::concurrentCacheDecodes) ||
                   DispatchQueueTestApi::state(lane).heldBack;
        },
        "every place of the lane waiting for the admission, or the lane holding a picture back"));
    ASSERT_EQ(DecodeAdmissionTestApi::waiting(), int(PictureLimits::concurrentCacheDecodes))
        << "the lane holds a picture back";
    // A baseline JPEG holds nothing large: it asks the admission for nothing. Once its download has
    // come, its decode either runs or waits on the lane for a place that nothing will free.
    const auto behind = load(server.url("/photo.jpg"), {480, 360, true});
    ASSERT_TRUE(
        support::waitUntil([&] { return behind->has_value() || DispatchQueueTestApi::state(lane).heldBack; },
                           "the picture behind, or the lane holding it back"));
    ASSERT_TRUE(behind->has_value()) << "the lane holds the picture behind back";
    EXPECT_TRUE((*behind)->image) << (*behind)->error;
    for (const auto& slot : waiting)
        EXPECT_FALSE(slot->has_value()) << "let in with the admission still held";
    held.reset();
    ASSERT_TRUE(support::waitUntil(
        [&] {
            return std::all_of(waiting.begin(), waiting.end(), [](auto& slot) { return slot->has_value(); });
        },
        "the waiting pictures"));
    for (const auto& slot : waiting) {
        ASSERT_TRUE((*slot)->image) << (*slot)->error;
        EXPECT_EQ((*slot)->image->pixelWidth(), 1024);
    }
}

TEST_F(PictureCacheLoading, MemoryKeepsTheMostRecentlyUsedWithinItsBound) {
    const std::size_t picture = 10 * 10 * 4;
    cache.setMemoryLimit(2 * picture);
    const auto a = server.url("/pic/10x10.png?a"), b = server.url("/pic/10x10.png?b"),
               c = server.url("/pic/10x10.png?c");
    loadAndWait(a);
    loadAndWait(b);
    loadAndWait(a); // a is now the most recently used
    loadAndWait(c);
    EXPECT_TRUE(cache.cachedImage(a));
    EXPECT_FALSE(cache.cachedImage(b));
    EXPECT_TRUE(cache.cachedImage(c));
    EXPECT_EQ(cache.memoryCost(), 2 * picture);

    // A picture larger than the whole bound is served but kept on disk only.
    auto big = loadAndWait(server.url("/pic/30x30.png"));
    EXPECT_TRUE(big.image);
    EXPECT_FALSE(cache.cachedImage(server.url("/pic/30x30.png")));
    EXPECT_TRUE(std::filesystem::exists(cache.diskCachePath(server.url("/pic/30x30.png"))));
}

TEST_F(PictureCacheLoading, ADownloadReportsItsProgressToEveryLoadThatWaitsForIt) {
    const auto url = server.url("/noise.png");
    std::vector<std::pair<std::size_t, std::size_t>> first, second;
    int done = 0;
    cache.loadImage(
        url, [&](std::size_t received, std::size_t expected) { first.emplace_back(received, expected); },
        [&](std::shared_ptr<Image> image, const std::string&) { done += image ? 1 : 0; });
    cache.loadImage(
        url, [&](std::size_t received, std::size_t expected) { second.emplace_back(received, expected); },
        [&](std::shared_ptr<Image> image, const std::string&) { done += image ? 1 : 0; });
    ASSERT_TRUE(support::waitUntil([&] { return done == 2; }, "both loads to end"));
    EXPECT_EQ(server.hits("/noise.png"), 1);
    ASSERT_GE(first.size(), 2u) << "a body of a megabyte and more comes in pieces";
    EXPECT_EQ(first, second);
    for (std::size_t i = 1; i < first.size(); ++i)
        EXPECT_GT(first[i].first, first[i - 1].first) << "the count only grows";
    EXPECT_GT(first.back().second, 1'000'000u);
    EXPECT_EQ(first.back().first, first.back().second) << "the last report is the whole body";

    // From memory there is nothing to report.
    first.clear();
    cache.loadImage(
        url, [&](std::size_t received, std::size_t expected) { first.emplace_back(received, expected); },
        [&](std::shared_ptr<Image> image, const std::string&) { done += image ? 1 : 0; });
    ASSERT_TRUE(support::waitUntil([&] { return done == 3; }, "the third load to end"));
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(cache.isCached(url));
    cache.clearMemory();
    EXPECT_TRUE(cache.isCached(url)) << "still on disk";
    cache.clearDisk();
    EXPECT_FALSE(cache.isCached(url));
}

TEST_F(PictureCacheLoading, AHugePictureIsKeptOnlyAsLargeAsItIsShown) {
    const auto url = server.url("/huge.png");
    auto pixels = [](const Result& r) { return double(r.image->pixelWidth()) * r.image->pixelHeight(); };
    // As a 120-pixel avatar.
    const auto avatar = loadAndWait(url, {120, 120, true});
    ASSERT_TRUE(avatar.image) << avatar.error;
    EXPECT_LE(pixels(avatar), 2 * 120 * 120);
    EXPECT_NEAR(avatar.image->size().width, 3000, 1 / avatar.image->scale()) << "the whole picture's size";
    EXPECT_EQ(cache.memoryCost(), std::size_t(pixels(avatar)) * 4);
    // Filling a phone screen: decoded again from the disk cache, no second download.
    const auto screen = loadAndWait(url, {750, 1334, true});
    ASSERT_TRUE(screen.image);
    EXPECT_GE(screen.image->pixelHeight() + 1, 1334);
    EXPECT_LE(pixels(screen), 2 * 1334 * 1334);
    EXPECT_EQ(server.hits("/huge.png"), 1);
    // The larger one now serves the avatar too, from memory, and only it is kept.
    EXPECT_EQ(loadAndWait(url, {120, 120, true}).image, screen.image);
    EXPECT_EQ(cache.memoryCost(), std::size_t(pixels(screen)) * 4);
    // A load that names no size fills the screen; so does a picture read back from the disk cache.
    cache.clearMemory();
    const auto unnamed = loadAndWait(url);
    const auto whole = PictureCache::screenSize();
    const double screenPixels =
        std::max(whole.pixelWidth, whole.pixelHeight) * 1.0 * std::max(whole.pixelWidth, whole.pixelHeight);
    EXPECT_LE(pixels(unnamed), 2 * screenPixels);
    cache.clearMemory();
    const auto fromDisk = cache.imageFromDiskCache(url);
    ASSERT_TRUE(fromDisk);
    EXPECT_LE(double(fromDisk->pixelWidth()) * fromDisk->pixelHeight(), 2 * screenPixels);
    EXPECT_LE(cache.memoryCost(), PictureLimits::pictureCacheMemoryBytes);
}

TEST_F(PictureCacheLoading, LoadsOfOnePictureForSeveralSizesShareOneDecodeLargeEnoughForAll) {
    const auto url = server.url("/huge.png");
    auto small = load(url, {100, 100, true});
    auto large = load(url, {400, 300, true});
    ASSERT_TRUE(support::waitUntil([&] { return small->has_value() && large->has_value(); }, "both loads"));
    ASSERT_TRUE((*small)->image);
    EXPECT_EQ((*small)->image, (*large)->image);
    EXPECT_GE((*large)->image->pixelWidth() + 1, 400);
    EXPECT_LE(double((*large)->image->pixelWidth()) * (*large)->image->pixelHeight(), 2 * 400 * 400);
    EXPECT_EQ(server.hits("/huge.png"), 1);
}
