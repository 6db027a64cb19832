/*
 * Tests the analytics client's event recording. Each call adds an event to the client's in-memory
 * list and writes the same JSON as one line of analytics.log in the app data directory, stamped
 * with the time of the main run loop's clock. The fixture's logLines reads that file back, so each
 * test can compare the file with events(). The tests cover a reset that keeps the file but clears
 * the list, the log switch that governs the debug log, and a log that cannot be written, which
 * loses the line but keeps the event.
 */
#include "ServicesFixture.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/LogCapture.h"
#include "platform/foundation/Strings.h"

#include <string>
#include <vector>

using namespace platform;
using services_test::ServicesTest;

namespace {

class AnalyticsService : public ServicesTest {
  protected:
    AnalyticsClient& analytics = AnalyticsClient::shared();

    // Parses analytics.log into one JSON value for each non-empty line. A missing file gives an
    // empty vector. A line that does not parse becomes the string "not JSON: …", so a comparison
    // fails and shows that line rather than dropping it.
    std::vector<Json> logLines() const {
        std::vector<Json> lines;
        auto text = readFile(appDataDir() / "analytics.log");
        if (!text) return lines;
        for (const auto& line : split(*text, "\n"))
            if (!line.empty()) lines.push_back(parseJson(line).value_or("not JSON: " + line));
        return lines;
    }
};

} // namespace

TEST_F(AnalyticsService, EveryEventIsOneJsonLineWithTheClockTime) {
    analytics.setLogEnabled(false);
    analytics.startWithAppKey("0123456789abcdef01234567", 1, "KZQ_OWNER");
    analytics.setAppVersion("1.0.0");
    analytics.beginLogPageView("LoginViewController");
    // The clock moves 2.5 seconds here, so the last two events carry kWallStart + 2.5 and the
    // first three carry kWallStart.
    RunLoop::main().advance(2.5s);
    analytics.endLogPageView("LoginViewController");
    analytics.profileSignOff();

    // The start event records only whether a key was given (hasAppKey), which is why the check
    // below finds no part of the key in the file.
    const std::vector<Json> expected = {
        {{"event", "start"},
         {"reportPolicy", 1},
         {"channel", "KZQ_OWNER"},
         {"hasAppKey", true},
         {"time", kWallStart}},
        {{"event", "appVersion"}, {"version", "1.0.0"}, {"time", kWallStart}},
        {{"event", "beginLogPageView"}, {"page", "LoginViewController"}, {"time", kWallStart}},
        {{"event", "endLogPageView"}, {"page", "LoginViewController"}, {"time", kWallStart + 2.5}},
        {{"event", "profileSignOff"}, {"time", kWallStart + 2.5}},
    };
    EXPECT_EQ(analytics.events(), expected);
    EXPECT_EQ(logLines(), expected);
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_EQ(analytics.appVersion(), "1.0.0");
    // The application key identifies the app and stays out of the file.
    EXPECT_EQ(readFile(appDataDir() / "analytics.log")->find("0123456789abcdef"), std::string::npos);
}

TEST_F(AnalyticsService, ALaterRunAppendsToTheLog) {
    analytics.beginLogPageView("A");
    // The reset clears the in-memory events but leaves the file, so the file holds both lines
    // while events() holds only B's.
    analytics.reset(); // as a new run of the app
    analytics.beginLogPageView("B");
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["page"], "A");
    EXPECT_EQ(lines[1]["page"], "B");
    EXPECT_EQ(analytics.events().size(), 1u);
}

TEST_F(AnalyticsService, TheServiceLogSwitchDecidesWhetherEventsReachTheDebugLog) {
    LogCapture log;
    analytics.beginLogPageView("Quiet");
    analytics.setLogEnabled(true);
    analytics.beginLogPageView("Loud");
    EXPECT_FALSE(log.containsText("Quiet"));
    EXPECT_TRUE(log.containsText("Loud"));
}

TEST_F(AnalyticsService, AnUnwritableLogLosesTheLineButNotTheEvent) {
    // A directory at the log's path makes the append fail, while the event still reaches events().
    std::filesystem::create_directories(appDataDir() / "analytics.log"); // a folder where the file goes
    LogCapture log;
    analytics.profileSignOff();
    EXPECT_EQ(analytics.events().size(), 1u);
    EXPECT_TRUE(log.containsText("cannot append"));
}
