// The data folder survives the app being killed at any moment of a publish: the app runs a tour
// that signs in and publishes, and is killed (SIGKILL, nothing runs after it) at points spread
// over the tour's run. After each kill the stored files (defaults.json, keychain.json) are whole
// JSON objects, and the next launch, which signs in again from them, leaves no temporary file of
// an interrupted write behind.
#include "platform/foundation/Json.h"
#include "tests/support/DevServer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

#if defined(VUVAR_BINARY) && defined(VUVAR_TOURS_DIR)

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tour with the stand-in server's address in place of "{host}".
fs::path placeTour(const fs::path& tour, const fs::path& folder, const std::string& host) {
    std::string text = std::regex_replace(readFile(tour), std::regex("\\{host\\}"), host);
    fs::path placed = folder / tour.filename();
    std::ofstream(placed) << text;
    return placed;
}

// What is wrong with the stored files of the folder (empty when they are sound).
std::string storedFilesProblem(const fs::path& home) {
    for (const char* name : {"defaults.json", "keychain.json"}) {
        const fs::path path = home / name;
        if (!fs::exists(path)) continue;
        auto json = platform::parseJson(readFile(path));
        if (!json || !json->is_object()) return std::string(name) + " is not a whole JSON object";
    }
    return "";
}

std::vector<std::string> temporaries(const fs::path& home) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) names.push_back(name);
    }
    return names;
}

TEST(KilledApp, StoredFilesStayWholeWhereverAPublishIsKilled) {
    auto server = support::DevServer::start();
    support::TempDir work("vuvar-kill");
    const fs::path tours = VUVAR_TOURS_DIR;
    const fs::path login = placeTour(tours / "login.tour", work.path(), server->host());
    const fs::path publish = placeTour(tours / "publish.tour", work.path(), server->host());
    const fs::path again = placeTour(tours / "autologin.tour", work.path(), server->host());
    const fs::path shots = work.path() / "shots", log = work.path() / "stderr";
    // A signed-in data folder with the photo library the publish tour picks its pictures from;
    // each kill starts from a copy of it.
    const fs::path signedIn = work.path() / "signed-in";
    fs::create_directories(signedIn);
    std::ofstream(signedIn / "settings.json") << R"({"server":{"productionHost":")" << server->host()
                                              << R"(","uploadHost":")" << server->host() << R"("}})";
    fs::copy(tours / "photos", signedIn / "Pictures", fs::copy_options::recursive);
    ASSERT_EQ(support::HeadlessApp(VUVAR_BINARY, signedIn, login, shots, log).wait(), 0)
        << support::errorsNamed(log);
    auto freshHome = [&](int n) {
        fs::path home = work.path() / ("home-" + std::to_string(n));
        fs::copy(signedIn, home, fs::copy_options::recursive);
        return home;
    };

    // Once whole, to learn how long a publish runs.
    const fs::path whole = freshHome(0);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(support::HeadlessApp(VUVAR_BINARY, whole, publish, shots, log).wait(), 0)
        << support::errorsNamed(log);
    const auto length = std::chrono::steady_clock::now() - start;

    constexpr int kPoints = 8;
    for (int point = 1; point <= kPoints; ++point) {
        SCOPED_TRACE("killed at " + std::to_string(point) + "/" + std::to_string(kPoints + 1) +
                     " of the publish");
        const fs::path home = freshHome(point);
        support::HeadlessApp app(VUVAR_BINARY, home, publish, shots, log);
        ASSERT_TRUE(app.started());
        std::this_thread::sleep_for(length * point / (kPoints + 1));
        app.kill();
        app.wait();
        EXPECT_EQ(storedFilesProblem(home), "");
        // The next launch signs in from what was stored and writes both files again.
        EXPECT_EQ(support::HeadlessApp(VUVAR_BINARY, home, again, shots, log).wait(), 0)
            << support::errorsNamed(log);
        EXPECT_EQ(storedFilesProblem(home), "");
        EXPECT_EQ(temporaries(home), std::vector<std::string>{});
    }
}

#endif

} // namespace
