#pragma once
// The usage-analytics service's client. Events are not sent anywhere: each is appended as one
// JSON line to <appDataDir>/analytics.log and kept in memory for tests.
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace platform {

class AnalyticsClient {
  public:
    static AnalyticsClient& shared();
    // Back to a client that was never started, with no events kept (the log file stays).
    void reset();

    // The service's own debug logging (to the debug log) on or off.
    void setLogEnabled(bool enabled);
    void startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channel);
    void setAppVersion(const std::string& version);
    void beginLogPageView(const std::string& page);
    void endLogPageView(const std::string& page);
    void profileSignOff();

    bool isStarted() const { return m_started; }
    bool logEnabled() const { return m_logEnabled; }
    const std::string& appVersion() const { return m_appVersion; }
    // The events since the last reset, as written to the log: {"event", "time", ...}.
    const std::vector<Json>& events() const { return m_events; }

  private:
    AnalyticsClient() = default;
    void logEvent(Json event);

    bool m_started = false;
    bool m_logEnabled = false;
    std::string m_appVersion;
    std::vector<Json> m_events;
};

} // namespace platform
