#include "platform/services/AnalyticsClient.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <fstream>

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
    event["time"] = RunLoop::main().clock().now();
    const std::string line = writeJson(event);
    if (m_logEnabled) debugLog("Analytics: " + line);
    // An append-only log: each line goes out whole and flushed, so a crash loses at most the
    // event being written. Failing to write loses that event and nothing else.
    const fs::path path = appDataDir() / "analytics.log";
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line << '\n';
    out.flush();
    if (!out) debugLog("Analytics: cannot append to " + path.string());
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
