// The picture upload: scaling, compression, the token request and the store put, against the
// stand-in server and its object store.
#include "tests/support/SignedIn.h"
#include "tests/support/app/CoreTest.h"

#include "core/KZQBaseViewController.h"
#include "core/UploadManager.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Settings.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Window.h"
#include "tests/support/DevServer.h"
#include "uikit/ZIZAlertView.h"

#include <httplib.h>

#include <cstring>
#include <random>
#include <thread>

using namespace vuvar;
using platform::Image;
using platform::Json;
using vuvar::test::CoreTest;

namespace {

// An opaque picture of random pixels: JPEG can hardly compress it. A harsh one sets every
// channel either off or full, which is harder still.
std::shared_ptr<Image> noisy(int width, int height, unsigned seed = 7, bool harsh = false) {
    auto image = Image::create(width, height);
    std::mt19937 random(seed);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image->mutableData());
    // The pixel count is computed in size_t so that width times height cannot overflow int for
    // large pictures.
    for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
        std::uint32_t bits = random();
        // In harsh mode the three lowest random bits switch the three channels fully on or off;
        // for example, bits ending in binary 101 give 0xff00ff.
        if (harsh) bits = (bits & 1 ? 0xff0000u : 0) | (bits & 2 ? 0xff00u : 0) | (bits & 4 ? 0xffu : 0);
        // The top byte is forced to 0xff and only the low 24 bits vary, which keeps the picture
        // opaque as the comment above says.
        pixels[i] = 0xff000000u | (bits & 0x00ffffffu);
    }
    return image;
}
std::shared_ptr<Image> harsh(int width, int height) {
    // The fixed seed 11 makes every harsh picture of a given size identical, so its JPEG bytes can
    // be recomputed from a second copy.
    return noisy(width, height, 11, true);
}

// A smooth picture that compresses well.
std::shared_ptr<Image> plain(double width, double height, double scale = 1) {
    // A single flat colour; width and height are in points, so the pixel size is these times
    // scale, e.g. 360 by 300 at scale 2 is 720 by 600 pixels.
    return Image::withColor(platform::Color{0.2, 0.5, 0.8, 1}, {width, height}, scale);
}

// What one delegate heard; it outlives the delegate so a test can look after the delegate went.
struct UploadHeard {
    int images = 0;
    int netErrors = 0;
    std::shared_ptr<Image> image;
    std::string hash;
    // Set inside didNetError, so it records whether the alert was already showing at the moment
    // the delegate was told.
    bool alertShownAtError = false;
    // Counts both outcomes; finish() waits until this is above zero.
    int total() const { return images + netErrors; }
};

// A delegate that writes every callback into the shared UploadHeard, so a test can drop the
// Recorder and still read what it heard.
class Recorder : public CallImageNameDelegate {
  public:
    explicit Recorder(std::shared_ptr<UploadHeard> heard) : m_heard(std::move(heard)) {}
    void uploadImageDidGetImage(const std::shared_ptr<Image>& image, const std::string& hash) override {
        ++m_heard->images;
        m_heard->image = image;
        m_heard->hash = hash;
    }
    void didNetError() override {
        ++m_heard->netErrors;
        m_heard->alertShownAtError = ZIZAlertView::loadAlertView()->isShowingAlert();
    }

  private:
    std::shared_ptr<UploadHeard> m_heard;
};

bool samePixels(const Image& a, const Image& b) {
    // Equal only when both sizes match and the first stride times height bytes of the two buffers
    // are identical; the length is taken from a.
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() &&
           std::memcmp(a.data(), b.data(), std::size_t(a.stride()) * std::size_t(a.pixelHeight())) == 0;
}

} // namespace

// imageWithImageSimple measures in points. A landscape picture wider than 720 is redrawn 720 wide,
// and a portrait or square one taller than 1280 is redrawn 1280 high, keeping the ratio: 1000 by
// 800 becomes 720 by 800*720/1000 = 576. Pictures within the limits come back as the same object,
// as do pictures whose short side would round to nothing (2*720/30000 is below one).
TEST(UploadScaling, LargePicturesAreRedrawnAtScaleOneWithinTheLimits) {
    struct Case {
        double width, height, scale;
        int pixelWidth, pixelHeight;
        bool redrawn;
    };
    const Case cases[] = {
        {1000, 800, 1, 720, 576, true},    // landscape: 720 wide
        {800, 2000, 1, 512, 1280, true},   // portrait: 1280 high
        {1500, 1500, 1, 1280, 1280, true}, // square counts as portrait
        {700, 500, 1, 700, 500, false},    // fits already
        {500, 1280, 1, 500, 1280, false},  // exactly at the limit
        {1000, 800, 2, 720, 576, true},    // points count, and the result is at scale 1
        {360, 300, 2, 720, 600, false},    // 720 pixels but 360 points: fits
        {30000, 2, 1, 30000, 2, false},    // the short side would vanish: kept as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " @" << c.scale);
        auto image = plain(c.width, c.height, c.scale);
        ASSERT_TRUE(image);
        auto scaled = UploadManager::imageWithImageSimple(image);
        ASSERT_TRUE(scaled);
        // Pointer identity tells whether a new image was drawn or the input was returned
        // unchanged.
        EXPECT_EQ(scaled != image, c.redrawn);
        EXPECT_EQ(scaled->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(scaled->pixelHeight(), c.pixelHeight);
        if (c.redrawn) {
            // Only redrawn images are checked for scale 1; an unchanged one keeps its own scale,
            // such as 2 in the 360 by 300 case.
            EXPECT_EQ(scaled->scale(), 1);
        }
    }
    // A null picture passes through as null.
    EXPECT_EQ(UploadManager::imageWithImageSimple(nullptr), nullptr);
}

// compressImage encodes at 0.9 and lowers the quality by 0.1 while the data exceeds the limit,
// stopping at 0.1 even if the data still does not fit. Each case compares the result with jpegData
// at the quality it expects.
TEST(UploadCompression, QualityFallsByTenthsUntilTheDataFitsOrReachesATenth) {
    constexpr std::size_t limit = UploadManager::kMaxFileSize;
    struct Case {
        const char* what;
        std::shared_ptr<Image> image;
        int expectedTenths; // 0: the first quality whose data fits, worked out below
    };
    const Case cases[] = {
        {"small picture: encoded once at 0.9", plain(400, 300), 9},
        {"middle picture: the first quality that fits", noisy(560, 560), 0},
        {"noisy large picture: down to 0.1 and kept above the limit", harsh(1280, 1280), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = UploadManager::compressImage(*c.image, limit);
        if (c.expectedTenths == 9) {
            EXPECT_LE(data.size(), limit);
            EXPECT_EQ(data, c.image->jpegData(0.9));
        } else if (c.expectedTenths == 1) {
            EXPECT_GT(data.size(), limit) << "the picture must not fit even at 0.1";
            EXPECT_EQ(data, c.image->jpegData(0.1));
        } else {
            // Above the limit at 0.9, and the result is the first lower quality that fits.
            ASSERT_GT(c.image->jpegData(0.9).size(), limit);
            // Recomputes the expected quality the same way, starting at 0.8 because 0.9 is known
            // to be too large; if 0.8 and 0.7 are too large and 0.6 fits, tenths ends at 6.
            int tenths = 8;
            while (tenths > 1 && c.image->jpegData(tenths / 10.0).size() > limit)
                --tenths;
            // Reaching 1 would make this picture behave like the third case, so the case would no
            // longer test a middle quality.
            ASSERT_GT(tenths, 1) << "the middle picture must fit above 0.1";
            EXPECT_EQ(data, c.image->jpegData(tenths / 10.0));
            EXPECT_LE(data.size(), limit);
        }
    }
}

// Each flow test runs with a live window, the test server and a signed-in steward, with picture
// uploads aimed at that server's store.
class UploadFlow : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        showWindow();
        // The server must be running before pointUploadsAt, which writes this server's host as the
        // upload host.
        startServer();
        pointUploadsAt(server->host());
        signIn();
    }

    // The store's host is a setting; the data directory's settings file overrides it.
    void pointUploadsAt(const std::string& host) {
        // Replaces the settings file with one holding only server.uploadHost. Setting the same
        // data directory again reloads it, and the assertion confirms the new host took effect.
        // The hashless store case also calls this to repoint uploads.
        ASSERT_TRUE(platform::writeFileAtomically(platform::appDataDir() / "settings.json",
                                                  platform::writeJson({{"server", {{"uploadHost", host}}}})));
        platform::setAppDataDir(platform::appDataDir()); // the settings reload with the directory
        ASSERT_EQ(platform::Settings::shared().string("server.uploadHost"), host);
    }

    void signIn() { support::signInAsSteward(); }
    bool call(std::int32_t type, const std::string& url, const Json& params, Json& data) {
        return support::callServer(type, url, params, data);
    }

    // Starts one upload the way the album helper does and lets go of the manager; returns it
    // weakly so a test can see that it lives exactly as long as its work.
    std::weak_ptr<UploadManager> upload(const std::shared_ptr<Image>& image,
                                        const std::shared_ptr<CallImageNameDelegate>& delegate,
                                        std::shared_ptr<KZQBaseViewController> screen = nullptr) {
        auto manager = UploadManager::create();
        manager->setCallDelegate(delegate);
        // The screen may be null; only the success test passes one.
        manager->setSuperVC(std::move(screen));
        manager->uploadImage(image);
        return manager;
    }
    // Pumps until the delegate heard something, then lets what follows run.
    void finish(const std::shared_ptr<UploadHeard>& heard) {
        // Waiting on either outcome covers success and failure alike. runUntilIdle then lets work
        // queued after the delegate call run before the checks, including whatever releases the
        // manager.
        EXPECT_TRUE(support::waitUntil([&] { return heard->total() > 0; }, "the upload's outcome"));
        platform::RunLoop::main().runUntilIdle();
    }
    bool shows(const std::string& text) { return window->findViewWithText(text) != nullptr; }
};

// The full success path: the manager lives while its token request is pending, and the store
// receives exactly the compressed bytes of the scaled picture. The delegate then gets the SHA-1
// hex of those bytes and a 720 by 576 picture.
TEST_F(UploadFlow, TheStoreGetsTheCompressedBytesAndTheDelegateTheirHashAndPicture) {
    auto heard = std::make_shared<UploadHeard>();
    auto delegate = std::make_shared<Recorder>(heard);
    auto picture = noisy(1000, 800);
    auto screen = KZQBaseViewController::create();
    std::weak_ptr<KZQBaseViewController> weakScreen = screen;
    auto manager = upload(picture, delegate, std::move(screen));
    EXPECT_FALSE(manager.expired()) << "the pending token request keeps the manager";
    EXPECT_FALSE(weakScreen.expired()) << "the screen is kept for the upload's life";
    finish(heard);

    ASSERT_EQ(heard->images, 1);
    EXPECT_EQ(heard->netErrors, 0);
    const std::string uploaded = server->server().lastUpload();
    // The expectation is rebuilt from the same picture through the same two steps, scale then
    // compress.
    const auto expected = UploadManager::compressImage(*UploadManager::imageWithImageSimple(picture),
                                                       UploadManager::kMaxFileSize);
    EXPECT_EQ(uploaded, expected) << "the bytes of the compression step, not a new encoding";
    EXPECT_LE(uploaded.size(), UploadManager::kMaxFileSize);
    EXPECT_EQ(heard->hash, platform::sha1Hex(uploaded));
    ASSERT_TRUE(heard->image);
    EXPECT_EQ(heard->image->pixelWidth(), 720);
    EXPECT_EQ(heard->image->pixelHeight(), 576);
    // The picture given to the delegate matches the uploaded JPEG once decoded, not the
    // uncompressed scaled picture.
    EXPECT_TRUE(samePixels(*heard->image, *Image::decode(uploaded)));
    EXPECT_TRUE(KZQRule::uploadToken().has_value());
    EXPECT_FALSE(ZIZAlertView::loadAlertView()->isShowingAlert());
    // Both the manager and the screen handed to it are released once the upload ends.
    EXPECT_TRUE(manager.expired()) << "nothing keeps the manager once the upload has ended";
    EXPECT_TRUE(weakScreen.expired());
}

// A harsh 1280 square is exactly at the size limit, so it is not redrawn, yet even at 0.1 it
// exceeds kMaxFileSize. The upload still goes ahead, using the 0.1 encoding of the original
// picture.
TEST_F(UploadFlow, APictureStillTooLargeAtTheLowestQualityIsUploadedAllTheSame) {
    auto heard = std::make_shared<UploadHeard>();
    auto delegate = std::make_shared<Recorder>(heard);
    auto picture = harsh(1280, 1280);
    upload(picture, delegate);
    finish(heard);

    ASSERT_EQ(heard->images, 1);
    const std::string uploaded = server->server().lastUpload();
    EXPECT_GT(uploaded.size(), UploadManager::kMaxFileSize);
    EXPECT_EQ(uploaded, picture->jpegData(0.1));
    EXPECT_EQ(heard->hash, platform::sha1Hex(uploaded));
}

// Four ways the token request can fail, each expected to show a given alert kind and tip, upload
// nothing and call didNetError exactly once.
TEST_F(UploadFlow, AFailedTokenRequestShowsItsTipUploadsNothingAndTellsTheDelegateOnce) {
    const std::string method = "base.QiniuService.getToken";
    const std::string deadHost = [] {
        auto gone = support::DevServer::start();
        return gone->host(); // nothing listens there once it has stopped
    }();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        ZIZAlertView::Kind kind;
        std::string tip;
    };
    // A refusal shows the server's own message as a failure tip, and a 502 page or an unreachable
    // host shows the generic network tip as a caution. A success reply without a token shows the
    // upload failure tip.
    const Case cases[] = {
        {"refused by the server",
         [&] { server->server().hookNext(method, devserver::Hook::answer(1, "令牌获取失败")); },
         ZIZAlertView::failureTips, "令牌获取失败"},
        {"server error page",
         [&] {
             server->server().hookNext(method,
                                       devserver::Hook::raw(502, "text/html", "<html>bad gateway</html>"));
         },
         ZIZAlertView::cautionTips, "网络失败"},
        {"server unreachable", [&] { KZQAPIUrl::sharedInstance().setRootDomain(deadHost); },
         ZIZAlertView::cautionTips, "网络失败"},
        {"answered without a token",
         [&] {
             server->server().hookNext(method,
                                       devserver::Hook::answer(0, "", Json{{"infos", Json::object()}}));
         },
         ZIZAlertView::failureTips, "图片上传失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZIZAlertView::reset();
        // The root domain is restored first because the unreachable case repoints it, and later
        // cases must reach the server again.
        KZQAPIUrl::sharedInstance().setRootDomain(server->host());
        c.arrange();
        auto heard = std::make_shared<UploadHeard>();
        auto delegate = std::make_shared<Recorder>(heard);
        auto manager = upload(plain(300, 200), delegate);
        finish(heard);

        EXPECT_EQ(heard->netErrors, 1);
        EXPECT_EQ(heard->images, 0);
        EXPECT_TRUE(heard->alertShownAtError) << "the tip comes before the delegate hears";
        EXPECT_EQ(ZIZAlertView::loadAlertView()->kind(), c.kind);
        EXPECT_TRUE(shows(c.tip));
        EXPECT_TRUE(server->server().lastUpload().empty()) << "nothing reached the store";
        EXPECT_TRUE(manager.expired());
    }
}

// The second case needs a store that answers 200 without a hash, so a small httplib server runs on
// its own thread on a free local port.
TEST_F(UploadFlow, AStoreFailureShowsTheUploadTipAndTellsTheDelegate) {
    // A store that takes the bytes but names no hash for them.
    httplib::Server hashless;
    hashless.set_keep_alive_max_count(1); // closes each connection, so it stops at once
    hashless.Post("/store/upload", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"key":"somewhere"})", "application/json");
    });
    // bind_to_any_port returns the chosen port, or a negative value when binding fails, which the
    // assertion rejects.
    const int port = hashless.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { hashless.listen_after_bind(); });
    // Bound means listening: connections wait in the backlog until the loop takes them.

    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"store answers 500", [&] { server->server().failNextUploads(1); }},
        {"store answers 200 without a hash", [&] { pointUploadsAt("127.0.0.1:" + std::to_string(port)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZIZAlertView::reset();
        c.arrange();
        auto heard = std::make_shared<UploadHeard>();
        auto delegate = std::make_shared<Recorder>(heard);
        auto manager = upload(plain(300, 200), delegate);
        finish(heard);

        EXPECT_EQ(heard->netErrors, 1);
        EXPECT_EQ(heard->images, 0);
        EXPECT_TRUE(heard->alertShownAtError);
        EXPECT_EQ(ZIZAlertView::loadAlertView()->kind(), ZIZAlertView::failureTips);
        EXPECT_TRUE(shows("图片上传失败"));
        EXPECT_TRUE(manager.expired());
    }
    // stop makes listen_after_bind return, so the serving thread can be joined before hashless is
    // destroyed.
    hashless.stop();
    serving.join();
}

// The delegate is dropped right after the upload starts. The manager must still finish and release
// itself, no callback may reach the dropped delegate, and the failure tip must still appear.
TEST_F(UploadFlow, ADelegateThatWentAwayHearsNothingWhileTheUploadStillEnds) {
    struct Case {
        const char* what;
        bool failStore;
    };
    const Case cases[] = {{"stored", false}, {"store failed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZIZAlertView::reset();
        if (c.failStore) server->server().failNextUploads(1);
        auto heard = std::make_shared<UploadHeard>();
        auto delegate = std::make_shared<Recorder>(heard);
        // Different seeds give the two cases different pictures.
        auto picture = noisy(200, 150, c.failStore ? 2 : 3);
        auto manager = upload(picture, delegate);
        // Drops the test's only reference; heard stays alive so the checks below can prove no
        // callback reached it.
        delegate.reset();

        ASSERT_TRUE(support::waitUntil([&] { return manager.expired(); }, "the end of the upload"))
            << "the upload ends without its delegate";
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(heard->total(), 0);
        if (c.failStore) {
            EXPECT_TRUE(shows("图片上传失败")) << "the tip does not depend on the delegate";
        } else {
            // The test expects this small picture to be neither redrawn nor lowered below 0.9, so
            // the store holds its 0.9 encoding.
            EXPECT_EQ(server->server().lastUpload(), picture->jpegData(0.9));
            EXPECT_FALSE(ZIZAlertView::loadAlertView()->isShowingAlert());
        }
    }
}
