/*
 * Records usage-analytics events in one process-wide instance. Each public call builds a JSON
 * object with an "event" key and passes it through logEvent. logEvent hands it to appendServiceLog
 * under "analytics.log", echoes it to the debug log when logging is on, and keeps it in memory.
 * reset clears the flags, the version and the kept events so tests start clean.
 */
#include "platform/services/AnalyticsClient.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ServiceLog.h"

namespace platform {

AnalyticsClient& AnalyticsClient::shared() {
    static AnalyticsClient instance;
    return instance;
}

void AnalyticsClient::reset() {
    m_started = false;
    m_logEnabled = false;
    m_appVersion.clear();
    m_events.clear();
}

void AnalyticsClient::logEvent(Json event) {
    // The event is replaced by what appendServiceLog returns, so the debug echo and m_events both
    // hold the logged form rather than the caller's object.
    event = appendServiceLog("analytics.log", std::move(event));
    if (m_logEnabled) debugLog("Analytics: " + writeJson(event));
    m_events.push_back(std::move(event));
}

void AnalyticsClient::setLogEnabled(bool enabled) {
    m_logEnabled = enabled;
}

void AnalyticsClient::startWithAppKey(const std::string& appKey, int reportPolicy,
                                      const std::string& channel) {
    m_started = true;
    // The application key identifies the app to the service; it is not written out.
    logEvent({{"event", "start"},
              {"reportPolicy", reportPolicy},
              {"channel", channel},
              {"hasAppKey", !appKey.empty()}});
}

void AnalyticsClient::setAppVersion(const std::string& version) {
    m_appVersion = version;
    logEvent({{"event", "appVersion"}, {"version", version}});
}

void AnalyticsClient::beginLogPageView(const std::string& page) {
    logEvent({{"event", "beginLogPageView"}, {"page", page}});
}

void AnalyticsClient::endLogPageView(const std::string& page) {
    logEvent({{"event", "endLogPageView"}, {"page", page}});
}

void AnalyticsClient::profileSignOff() {
    logEvent({{"event", "profileSignOff"}});
}

} // namespace platform
