// The end of the process waits for the files being written and for nothing else: a file whose
// write is under way is on disk whole, one whose write would begin after the end began is not
// begun (no half file, no temporary left beside it), and background work that never ends does
// not keep the process. Each case runs in a child process that ends itself.
#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ProcessEnd.h"
#include "platform/foundation/ProcessEndTestApi.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace platform;
namespace fs = std::filesystem;

void waitUntil(const std::function<bool()>& done) {
    while (!done())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

const std::string& payload() {
    static const std::string bytes(4 << 20, 'x');
    return bytes;
}

// In the child: a background task that never ends; a thread that is inside a write when the end
// begins and finishes it afterwards (`during`); a thread that begins its write only once the end
// has begun (`after`).
[[noreturn]] void endWhileWriting(const fs::path& during, const fs::path& after) {
    DispatchQueue::global().async([] {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    static std::atomic<bool> inside{false};
    std::thread([during] {
        const FileWrite write;
        inside = true;
        waitUntil(ProcessEndTestApi::ending);
        // The writes of a FileWrite already held go on though the end has begun.
        writeFileAtomically(during, payload());
    }).detach();
    std::thread([after] {
        waitUntil(ProcessEndTestApi::ending);
        writeFileAtomically(after, payload());
        std::_Exit(3); // never: that write waits for the end
    }).detach();
    waitUntil([] { return inside.load(); });
    endProcess(7, support::kWaitLimit);
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TheEndOfTheProcess, WaitsForTheFilesBeingWrittenAndForNothingElse) {
    support::TempDir dir("vuvar-end");
    const fs::path during = dir.path() / "during.bin", after = dir.path() / "after.bin";
    // The child is a fork of this process, so that it writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    // A hang (the test's time limit) fails it, as does any status but 7.
    EXPECT_EXIT(endWhileWriting(during, after), ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(readWhole(during), payload()) << "the write under way was cut short";
    EXPECT_FALSE(fs::exists(after)) << "a write began after the end had begun";
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path() == during) << "left behind: " << entry.path().filename();
}

} // namespace
