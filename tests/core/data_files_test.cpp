// Files of the data folder that are not what the app wrote there: a FIFO in their place, or a link
// to /dev/zero. Each of them is refused at once (never waited on, never read without end), the run
// goes on without it, and what the app fetches anew replaces it.
#include "tests/support/app/CoreTest.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/ServiceLog.h"
#include "platform/gfx/Image.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PictureCache.h"
#include "tests/support/DevServer.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

using namespace vuvar;
using vuvar::test::CoreTest;
namespace fs = std::filesystem;

// Fixture for the data-file tests. Each test starts its own dev server, and the shared picture
// cache and photo library are reset both before and after it, so no entry or album from one test
// can reach the next.
class DataFiles : public CoreTest {
  protected:
    // The base setup runs first, then the server starts, and only then are the two shared stores
    // emptied.
    void SetUp() override {
        CoreTest::SetUp();
        server = support::DevServer::start();
        platform::PictureCache::shared().reset();
        platform::PhotoLibrary::reset();
    }
    // The shared stores are emptied before the base teardown runs, and the server is released
    // last, after that teardown.
    void TearDown() override {
        platform::PictureCache::shared().reset();
        platform::PhotoLibrary::reset();
        CoreTest::TearDown();
        server.reset();
    }

  public:
    // Built from the host of this test's own server, so each test's URL points at the server
    // started in its SetUp.
    std::string pictureUrl() const { return "http://" + server->host() + "/pictures/avatar.png"; }
    // The names of the albums the photo library lists.
    std::vector<std::string> albumNames() {
        std::vector<std::string> names;
        bool ended = false;
        // The listing calls the first callback once per album and then once with a null group to
        // mark its end. An error goes to the second callback and ends the wait as well.
        platform::PhotoLibrary::create()->enumerateGroupsWithTypes(
            platform::AssetsGroupType::all,
            [&](const std::shared_ptr<platform::AssetsGroup>& group) {
                if (group)
                    names.push_back(group->name());
                else
                    ended = true;
            },
            [&](const platform::PhotoLibraryError&) { ended = true; });
        // If the wait times out, the expectation fails, but the names gathered so far are still
        // returned.
        EXPECT_TRUE(support::waitUntil([&] { return ended; }, "the albums"));
        return names;
    }

    // Created in SetUp and released in TearDown, so every test reaches a fresh server.
    std::unique_ptr<support::DevServer> server;
};

// Every file is tried with every kind: five files by two kinds gives ten runs. Each run starts
// with the app's own file, swaps it for the odd kind, drives the app through it, and then cleans
// up.
TEST_F(DataFiles, AFifoOrADeviceInPlaceOfADataFileIsRefusedAtOnceAndTheRunGoesOn) {
    struct Kind {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // An ASSERT inside a lambda returns only from that lambda, so a failed mkfifo fails this run
    // but the loop still goes on.
    const Kind kinds[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0) << p; }},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    };
    struct File {
        const char* name;
        std::function<fs::path(DataFiles&)> prepare; // puts the app where it reads the file; its path
        std::function<void(DataFiles&, const fs::path&)> use; // the app's road through it
    };
    const File files[] = {
        {"the cached start advert",
         [](DataFiles& t) {
             // Saving downloads the picture from the test server. The wait makes sure the real
             // file exists before its path is handed back to be replaced.
             auto& rule = KZQRule::instanceSingleton();
             rule.saveAdverImageWithAdverImageUrl(t.pictureUrl());
             EXPECT_TRUE(
                 support::waitUntil([&] { return rule.adverImage() != nullptr; }, "the advert saved"));
             // The path is derived from the URL in the same way the app derives it, so the swap
             // hits the exact file the app reads.
             return KZQRule::adverImagePathWithImageHash(KZQRule::adverImageName(t.pictureUrl()));
         },
         [](DataFiles& t, const fs::path&) {
             auto& rule = KZQRule::instanceSingleton();
             // Once the file is replaced, asking for the advert must give nothing, and it must not
             // block on the FIFO or read /dev/zero without end.
             EXPECT_FALSE(rule.adverImage()) << "the splash shows no advert";
             // The next sign-in fetches it again, in place of what was there.
             rule.saveAdverImageWithAdverImageUrl(t.pictureUrl());
             EXPECT_TRUE(
                 support::waitUntil([&] { return rule.adverImage() != nullptr; }, "the advert again"));
         }},
        {"a picture-cache entry",
         [](DataFiles& t) {
             auto path = platform::PictureCache::shared().diskCachePath(t.pictureUrl());
             // The cache folder may not exist yet, and mkfifo or create_symlink would fail without
             // it.
             fs::create_directories(path.parent_path());
             return path;
         },
         [](DataFiles& t, const fs::path&) {
             auto& cache = platform::PictureCache::shared();
             // The disk lookup finds nothing usable, so the load that follows has to go over the
             // network.
             EXPECT_FALSE(cache.imageFromDiskCache(t.pictureUrl()));
             std::shared_ptr<platform::Image> loaded;
             bool done = false;
             cache.loadImage(t.pictureUrl(), [&](std::shared_ptr<platform::Image> image, const std::string&) {
                 loaded = std::move(image);
                 done = true;
             });
             EXPECT_TRUE(support::waitUntil([&] { return done; }, "the picture"));
             EXPECT_TRUE(loaded) << "downloaded instead";
         }},
        {"analytics.log", [](DataFiles&) { return platform::appDataDir() / "analytics.log"; },
         [](DataFiles&, const fs::path&) {
             auto& analytics = platform::AnalyticsClient::shared();
             // The count is taken from the in-memory event list, so it rises by one even when the
             // log file cannot be written.
             const auto before = analytics.events().size();
             analytics.beginLogPageView("home");
             EXPECT_EQ(analytics.events().size(), before + 1) << "the event is still counted";
         }},
        {"shares.log", [](DataFiles&) { return platform::appDataDir() / "shares.log"; },
         [](DataFiles&, const fs::path&) {
             // The return value is the entry that was appended. value("to", "") yields an empty
             // string if the key is absent, so a dropped entry fails the check.
             EXPECT_EQ(platform::appendServiceLog("shares.log", {{"to", "qq"}}).value("to", ""), "qq");
         }},
        {"an album's album.json",
         [](DataFiles&) {
             // The album folder is real; only its manifest is swapped. The use step expects the
             // album to fall back to the folder's name.
             const auto folder = platform::PhotoLibrary::rootDirectory() / "Holiday";
             fs::create_directories(folder);
             return folder / platform::PhotoLibrary::kManifestName;
         },
         [](DataFiles& t, const fs::path&) {
             const auto names = t.albumNames();
             EXPECT_NE(std::find(names.begin(), names.end(), "Holiday"), names.end())
                 << "listed under its folder's name";
         }},
    };
    for (const auto& file : files) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(file.name) + " as " + kind.name);
            // prepare runs first so the app has written, or is about to read, the genuine file.
            // The path it returns is then removed and replaced.
            const fs::path path = file.prepare(*this);
            std::error_code ec;
            // The error_code overload keeps a missing file from throwing; nothing may exist there
            // yet.
            fs::remove(path, ec);
            kind.make(path);
            file.use(*this, path);
            // Whatever took its place, the file itself was never written through.
            struct stat st;
            // lstat does not follow links, so a link still in place counts as a link. A regular
            // file means the app wrote a new file in its place. Anything else must still be the
            // FIFO made here.
            if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
                EXPECT_TRUE(S_ISFIFO(st.st_mode));
            }
            fs::remove(path, ec);
            // Both the memory and the disk layers of the cache are emptied, so the next kind
            // downloads again instead of finding the last run's picture.
            platform::PictureCache::shared().reset();
            platform::PictureCache::shared().clearDisk();
        }
    }
}

TEST_F(DataFiles, ReadsAreBoundedByWhatTheReaderExpects) {
    const auto path = platform::appDataDir() / "big";
    ASSERT_TRUE(platform::writeFileAtomically(path, std::string(9000, 'x')));
    // The limit is inclusive: a 9000-byte file reads under a limit of 9000 and is refused under
    // 8999.
    EXPECT_EQ(platform::readRegularFile(path, 9000).status, platform::FileRead::Status::Read);
    EXPECT_EQ(platform::readRegularFile(path, 8999).status, platform::FileRead::Status::TooLarge);
    // An album manifest larger than a manifest can be reads as none: the folder's name stays.
    const auto folder = platform::PhotoLibrary::rootDirectory() / "Trip";
    fs::create_directories(folder);
    // The padding alone is kManifestMaxBytes long, and the JSON around it pushes the file past the
    // limit.
    ASSERT_TRUE(platform::writeFileAtomically(
        folder / platform::PhotoLibrary::kManifestName,
        R"({"name":"Big","pad":")" + std::string(platform::PhotoLibrary::kManifestMaxBytes, 'x') + "\"}"));
    // One nested deeper than any JSON the app takes reads as none too.
    const auto deep = platform::PhotoLibrary::rootDirectory() / "Deep";
    fs::create_directories(deep);
    // 2000 brackets opened inside the object give a nesting depth of 2001.
    ASSERT_TRUE(platform::writeFileAtomically(deep / platform::PhotoLibrary::kManifestName,
                                              R"({"name":"Nested","x":)" + std::string(2000, '[') +
                                                  std::string(2000, ']') + "}"));
    // Both albums must still be listed under their folder names, not under the names inside their
    // refused manifests.
    const auto names = albumNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Trip"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Deep"), names.end());
}
