#include "CoreFixture.h"

#include "platform/foundation/AppData.h"
#include "platform/gfx/Image.h"

#include <httplib.h>

#include <atomic>
#include <thread>

using namespace vuvar;
using vuvar::test::CoreTest;

// A picture host that counts its downloads and can be told to fail.
class PictureHost {
public:
    PictureHost()
    {
        png = platform::Image::withColor(platform::Color::fromRGB255(200, 10, 10), {4, 3})->pngData();
        server.Get(R"(/.*)", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            if (failing) {
                res.status = 404;
                return;
            }
            res.set_content(png, "image/png");
        });
        server.set_keep_alive_max_count(1); // so stopping never waits on an idle connection
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~PictureHost()
    {
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::string png;
    std::atomic<int> hits{0};
    std::atomic<bool> failing{false};
    int port = 0;
    std::thread thread;
};

class AdvertCache : public CoreTest {
protected:
    // Saves and gives a download, when one is expected, the time to be written or to fail.
    void saveAndSettle(const std::string& url, bool expectDownload)
    {
        int before = host.hits;
        KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(url);
        if (expectDownload) {
            EXPECT_TRUE(pumpUntil([&] { return host.hits > before; }, 5));
        }
        pumpUntil([] { return false; }, 0.2); // the completion runs on the main loop
    }
    PictureHost host;
};

TEST_F(AdvertCache, DownloadsOnceAsPngNamedByDigest)
{
    auto url = host.url("/img/start.jpg?e=1&token=abc");
    saveAndSettle(url, true);
    EXPECT_EQ(KZQRule::adverStartUrl(), host.url("/img/start.jpg"));
    auto file = KZQRule::adverImagePathWithImageHash(KZQRule::adverImageName(host.url("/img/start.jpg")));
    EXPECT_EQ(file.parent_path(), platform::appDataDir() / "Documents" / "AdverImages");
    EXPECT_EQ(file.filename().string().size(), 32u + 4u);
    auto bytes = platform::readFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(platform::Image::detectFormat(*bytes), platform::Image::Format::png);
    auto image = KZQRule::instanceSingleton().adverImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 4);

    // The same address with another query: nothing downloaded again.
    saveAndSettle(host.url("/img/start.jpg?e=2"), false);
    EXPECT_EQ(host.hits, 1);
}

TEST_F(AdvertCache, FailedDownloadRecordsNothingAndTheNextCallTriesAgain)
{
    host.failing = true;
    saveAndSettle(host.url("/a.png"), true);
    EXPECT_FALSE(KZQRule::adverStartUrl());
    EXPECT_FALSE(KZQRule::instanceSingleton().adverImage());
    host.failing = false;
    saveAndSettle(host.url("/a.png"), true);
    EXPECT_EQ(host.hits, 2);
    EXPECT_EQ(KZQRule::adverStartUrl(), host.url("/a.png"));
}

TEST_F(AdvertCache, ExistingFileIsRecordedWithoutDownload)
{
    auto base = host.url("/b.png");
    ASSERT_TRUE(platform::writeFileAtomically(KZQRule::adverImagePathWithImageHash(KZQRule::adverImageName(base)),
                                              host.png));
    saveAndSettle(base, false);
    EXPECT_EQ(host.hits, 0);
    EXPECT_EQ(KZQRule::adverStartUrl(), base);
}

TEST_F(AdvertCache, RemovedOrDamagedFileIsFetchedAgain)
{
    auto base = host.url("/c.png");
    saveAndSettle(base, true);
    auto file = KZQRule::adverImagePathWithImageHash(KZQRule::adverImageName(base));
    std::filesystem::remove(file);
    EXPECT_FALSE(KZQRule::instanceSingleton().adverImage());
    saveAndSettle(base, true);
    EXPECT_EQ(host.hits, 2);
    EXPECT_TRUE(KZQRule::instanceSingleton().adverImage());

    ASSERT_TRUE(platform::writeFileAtomically(file, "not a picture"));
    EXPECT_FALSE(KZQRule::instanceSingleton().adverImage());
    saveAndSettle(base, true);
    EXPECT_TRUE(KZQRule::instanceSingleton().adverImage());
}

TEST_F(AdvertCache, EmptyAddressAndAdvertTime)
{
    KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(std::string());
    KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(std::nullopt);
    pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(host.hits, 0);
    EXPECT_FALSE(KZQRule::adverTime());
    KZQRule::setAdverTime("5");
    KZQRule::setAdverTime(std::nullopt); // ignored
    EXPECT_EQ(KZQRule::adverTime(), "5");
}
