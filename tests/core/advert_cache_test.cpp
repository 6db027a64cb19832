#include "tests/support/app/CoreTest.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/gfx/Image.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PictureCache.h"
#include "tests/support/HugePicture.h"
#include "tests/support/LoopbackServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

using namespace vuvar;
using vuvar::test::CoreTest;

// A picture host that counts its downloads and can be told to fail.
class PictureHost {
  public:
    std::string url(const std::string& path) const { return server.url(path); }

    std::string png = platform::Image::withColor(platform::Color::fromRGB255(200, 10, 10), {4, 3})->pngData();
    std::atomic<int> hits{0};
    std::atomic<bool> failing{false};
    support::LoopbackServer server{[this](httplib::Server& routes) { // last: its routes use the members above
        routes.Get(R"(/.*)", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            if (failing) {
                res.status = 404;
                return;
            }
            res.set_content(png, "image/png");
        });
    }};
};

class AdvertCache : public CoreTest {
  protected:
    // Saves an address; with a download expected, waits until it has ended (the picture recorded,
    // or the failure handled), so what the cache did can be checked.
    void saveAndSettle(const std::string& url, bool expectDownload) {
        const int before = host.hits;
        KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(url);
        if (expectDownload) {
            // The file is written on a background queue once the picture has come.
            ASSERT_TRUE(support::waitUntil(
                [&] {
                    return host.hits > before && platform::HttpClient::shared().inFlight() == 0 &&
                           platform::PictureCache::shared().loadsInFlight() == 0 &&
                           !platform::DispatchQueue::hasBackgroundWork();
                },
                "the download of " + url));
        }
        platform::RunLoop::main().runUntilIdle();
    }
    static std::filesystem::path fileOf(const std::string& base) {
        return KZQRule::adverImagePathWithImageHash(KZQRule::adverImageName(base));
    }
    // The picture files kept, by name.
    static std::vector<std::string> keptFiles() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(KZQRule::componentPath(), ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    PictureHost host;
};

TEST_F(AdvertCache, DownloadsOnceAsPngNamedByDigest) {
    auto url = host.url("/img/start.jpg?e=1&token=abc");
    saveAndSettle(url, true);
    EXPECT_EQ(KZQRule::adverStartUrl(), host.url("/img/start.jpg"));
    auto file = fileOf(host.url("/img/start.jpg"));
    EXPECT_EQ(file.parent_path(), platform::appDataDir() / "Documents" / "AdverImages");
    EXPECT_EQ(file.filename().string().size(), 32u + 4u);
    auto bytes = platform::readFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(platform::Image::detectFormat(*bytes), platform::Image::Format::png);
    auto image = KZQRule::instanceSingleton().adverImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 4);

    // The same address with another query: nothing downloaded again (a third address, which is
    // downloaded, comes after it).
    saveAndSettle(host.url("/img/start.jpg?e=2"), false);
    saveAndSettle(host.url("/img/other.jpg"), true);
    EXPECT_EQ(host.hits, 2);
}

TEST_F(AdvertCache, ThePictureComesThroughThePlatformsPictureCache) {
    const auto url = host.url("/img/cached.png?e=1");
    // Already in the picture cache's disk cache: no download, the file is written from it.
    const auto entry = platform::PictureCache::shared().diskCachePath(url);
    std::filesystem::create_directories(entry.parent_path());
    ASSERT_TRUE(platform::writeFileAtomically(entry, host.png));
    KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(url);
    ASSERT_TRUE(support::waitUntil([&] { return KZQRule::adverStartUrl() == host.url("/img/cached.png"); },
                                   "the picture recorded"));
    EXPECT_EQ(host.hits, 0);
    EXPECT_TRUE(KZQRule::instanceSingleton().adverImage());

    // A download is kept by the picture cache too.
    const auto fresh = host.url("/img/fresh.png?e=1");
    saveAndSettle(fresh, true);
    EXPECT_TRUE(platform::PictureCache::shared().cachedImage(fresh));
}

TEST_F(AdvertCache, ANewAddressRemovesThePreviousPictureOnceItsOwnIsKept) {
    const auto first = host.url("/ad/1.png"), second = host.url("/ad/2.png"), third = host.url("/ad/3.png");
    saveAndSettle(first + "?e=1", true);
    EXPECT_EQ(keptFiles(), std::vector<std::string>{fileOf(first).filename().string()});

    // While the next picture cannot be had, the one recorded stays with its file.
    host.failing = true;
    saveAndSettle(second, true);
    EXPECT_EQ(KZQRule::adverStartUrl(), first);
    EXPECT_EQ(keptFiles(), std::vector<std::string>{fileOf(first).filename().string()});

    host.failing = false;
    saveAndSettle(second + "?e=2", true);
    EXPECT_EQ(KZQRule::adverStartUrl(), second);
    EXPECT_EQ(keptFiles(), std::vector<std::string>{fileOf(second).filename().string()});

    // A new address whose file is there already is recorded without a download, and the
    // previous file goes all the same.
    ASSERT_TRUE(platform::writeFileAtomically(fileOf(third), host.png));
    saveAndSettle(third, false);
    EXPECT_EQ(KZQRule::adverStartUrl(), third);
    EXPECT_EQ(keptFiles(), std::vector<std::string>{fileOf(third).filename().string()});
    EXPECT_TRUE(KZQRule::instanceSingleton().adverImage());
}

TEST_F(AdvertCache, FailedDownloadRecordsNothingAndTheNextCallTriesAgain) {
    host.failing = true;
    saveAndSettle(host.url("/a.png"), true);
    EXPECT_FALSE(KZQRule::adverStartUrl());
    EXPECT_FALSE(KZQRule::instanceSingleton().adverImage());
    host.failing = false;
    saveAndSettle(host.url("/a.png"), true);
    EXPECT_EQ(host.hits, 2);
    EXPECT_EQ(KZQRule::adverStartUrl(), host.url("/a.png"));
}

TEST_F(AdvertCache, ExistingFileIsRecordedWithoutDownload) {
    auto base = host.url("/b.png");
    ASSERT_TRUE(platform::writeFileAtomically(fileOf(base), host.png));
    saveAndSettle(base, false);
    EXPECT_EQ(host.hits, 0);
    EXPECT_EQ(KZQRule::adverStartUrl(), base);
}

TEST_F(AdvertCache, RemovedOrDamagedFileIsFetchedAgain) {
    auto base = host.url("/c.png");
    saveAndSettle(base, true);
    auto file = fileOf(base);
    std::filesystem::remove(file);
    EXPECT_FALSE(KZQRule::instanceSingleton().adverImage());
    // The picture cache still holds the picture: the file comes back without a second download.
    KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(base);
    ASSERT_TRUE(support::waitUntil([&] { return KZQRule::instanceSingleton().adverImage() != nullptr; },
                                   "the picture file written again"));
    EXPECT_EQ(host.hits, 1);

    // Damaged, and the picture cache emptied: downloaded again.
    ASSERT_TRUE(platform::writeFileAtomically(file, "not a picture"));
    EXPECT_FALSE(KZQRule::instanceSingleton().adverImage());
    platform::PictureCache::shared().clearMemory();
    platform::PictureCache::shared().clearDisk();
    saveAndSettle(base, true);
    EXPECT_EQ(host.hits, 2);
    EXPECT_TRUE(KZQRule::instanceSingleton().adverImage());
}

TEST_F(AdvertCache, EmptyAddressAndAdvertTime) {
    KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(std::string());
    KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(std::nullopt);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(host.hits, 0);
    EXPECT_EQ(platform::HttpClient::shared().inFlight(), 0u);
    EXPECT_FALSE(KZQRule::adverTime());
    KZQRule::setAdverTime("5");
    KZQRule::setAdverTime(std::nullopt); // ignored
    EXPECT_EQ(KZQRule::adverTime(), "5");
}

TEST_F(AdvertCache, AHugeAdvertIsKeptAtTheSizeItIsShownAndAHugeFileIsNeverDecodedAtLaunch) {
    host.png = support::hugePng(4000, 4000);
    const auto base = host.url("/huge.png");
    saveAndSettle(base, true);
    ASSERT_EQ(KZQRule::adverStartUrl(), base);
    const auto screen = platform::PictureCache::screenSize();
    const auto shown = platform::Image::shownPixelSize(4000, 4000, screen);
    const auto header = platform::Image::headerOfFile(fileOf(base));
    ASSERT_TRUE(header);
    EXPECT_LE(double(header->pixelWidth) * header->pixelHeight, 2 * shown.width * shown.height);
    // The splash stretches it over the screen: it is kept at the screen's pixels, drawn unscaled.
    EXPECT_EQ(header->pixelWidth, screen.pixelWidth);
    EXPECT_EQ(header->pixelHeight, screen.pixelHeight);
    const auto kept = KZQRule::instanceSingleton().adverImage();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pixelWidth(), screen.pixelWidth);

    // A huge file in its place (kept whole by an older build) is not decoded by the splash; the
    // next save writes it again at the size it is shown, from the picture cache.
    ASSERT_TRUE(platform::writeFileAtomically(fileOf(base), host.png));
    EXPECT_FALSE(KZQRule::instanceSingleton().adverImage());
    KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(base);
    ASSERT_TRUE(support::waitUntil([&] { return KZQRule::instanceSingleton().adverImage() != nullptr; },
                                   "the advert written again"));
    EXPECT_EQ(host.hits, 1);
}
