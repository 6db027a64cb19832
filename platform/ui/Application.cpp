/*
 * Keeps the app singleton's bookkeeping. A state change walks one step at a time and posts each
 * life-cycle notification. Status bar, badge and push registration are stored, and the host calls
 * the handlers back. URL opening parses the scheme, checks it against the openable set, and shows
 * a call prompt or a cannot-open notice. reset returns everything to the launch state, including
 * the screen's status bar, and sendAction understands only resignFirstResponder.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ServiceLog.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"

#include <cctype>

namespace platform {

namespace {

const std::set<std::string>& defaultOpenableSchemes() {
    // Built once; the constructor and reset both copy it.
    static const std::set<std::string> schemes{"http", "https", "tel", "telprompt", "sms", "mailto"};
    return schemes;
}

// The scheme of a URL in lower case; empty when the text does not start with one.
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool valid = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!valid) return {};
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return scheme;
}

// The number of a call link ("tel:10086", "telprompt://%2B8610086"): what follows the scheme
// and its slashes, "%XX" escapes decoded.
std::string callNumber(const std::string& url) {
    // Called only after canOpenURL found a scheme, so a colon is present.
    std::string rest = url.substr(url.find(':') + 1);
    // When only slashes follow the scheme, find_first_not_of gives npos and the whole rest is
    // erased, leaving an empty number.
    rest.erase(0, rest.find_first_not_of('/'));
    std::string number;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            number.push_back(static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            number.push_back(rest[i]);
        }
    }
    return number;
}

// Orders the states so setApplicationState can tell which way to step.
int rank(ApplicationState state) {
    switch (state) {
    case ApplicationState::active:
        return 0;
    case ApplicationState::inactive:
        return 1;
    case ApplicationState::background:
        return 2;
    }
    return 0;
}

} // namespace

Application& Application::shared() {
    static Application application;
    return application;
}

Application::Application() : m_openableSchemes(defaultOpenableSchemes()) {}

void Application::reset() {
    m_state = ApplicationState::active;
    m_badge = 0;
    m_statusBarStyle = StatusBarStyle::defaultStyle;
    // Whether the status bar is hidden lives on the screen, so reset restores it there.
    Screen::main().setStatusBarHidden(false);
    m_localNotificationCancels = 0;
    m_remoteRegistrations = 0;
    m_registeredTypes.clear();
    m_tokenHandler = nullptr;
    m_failureHandler = nullptr;
    m_openableSchemes = defaultOpenableSchemes();
    m_openedURLs.clear();
    m_requestedURLs.clear();
    m_webLinkOpener = nullptr;
}

void Application::setApplicationState(ApplicationState state) {
    // Active and background are never neighbours: the app passes through inactive.
    while (m_state != state) {
        int from = rank(m_state), to = rank(state);
        if (from < to)
            step(from == 0 ? ApplicationState::inactive : ApplicationState::background);
        else
            step(from == 2 ? ApplicationState::inactive : ApplicationState::active);
    }
}

void Application::step(ApplicationState to) {
    ApplicationState from = m_state;
    // The state is set before posting, so observers already read the new one.
    m_state = to;
    const char* name = nullptr;
    if (from == ApplicationState::active && to == ApplicationState::inactive)
        name = willResignActiveNotification;
    else if (from == ApplicationState::inactive && to == ApplicationState::background)
        name = didEnterBackgroundNotification;
    else if (from == ApplicationState::background && to == ApplicationState::inactive)
        name = willEnterForegroundNotification;
    else if (from == ApplicationState::inactive && to == ApplicationState::active)
        name = didBecomeActiveNotification;
    if (name) NotificationCenter::defaultCenter().post(name, this);
}

std::shared_ptr<Window> Application::keyWindow() const {
    return Window::keyWindow();
}

// The animated flag is not read.
void Application::setStatusBarStyle(StatusBarStyle style, bool) {
    m_statusBarStyle = style;
}

bool Application::statusBarHidden() const {
    return Screen::main().statusBarHidden();
}

void Application::setStatusBarHidden(bool hidden, bool) {
    Screen::main().setStatusBarHidden(hidden);
}

void Application::setDeviceTokenHandler(std::function<void(const std::string&)> handler) {
    m_tokenHandler = std::move(handler);
}

void Application::setRegistrationFailureHandler(std::function<void(const std::string&)> handler) {
    m_failureHandler = std::move(handler);
}

void Application::deliverDeviceToken(const std::string& token) {
    if (m_tokenHandler) m_tokenHandler(token);
}

void Application::deliverRegistrationFailure(const std::string& error) {
    if (m_failureHandler) m_failureHandler(error);
}

bool Application::canOpenURL(const std::string& url) const {
    auto scheme = schemeOf(url);
    return !scheme.empty() && m_openableSchemes.contains(scheme);
}

bool Application::openURL(const std::string& url) {
    // Recorded before the check, so failed requests appear here too.
    m_requestedURLs.push_back(url);
    if (!canOpenURL(url)) {
        debugLog("openURL: no app takes " + url);
        showCannotOpen(url);
        return false;
    }
    m_openedURLs.push_back(url);
    const auto scheme = schemeOf(url);
    if (scheme == "tel" || scheme == "telprompt") {
        showCallPrompt(url, callNumber(url));
    } else if (m_webLinkOpener && (scheme == "http" || scheme == "https") && !m_webLinkOpener(url)) {
        showCannotOpen(url);
    }
    return true;
}

void Application::showCallPrompt(const std::string& url, const std::string& number) {
    // The number is the alert's title, with a cancel button and one other (call) button.
    auto alert = AlertView::create(number, "", {}, kCallCancelTitle, {kCallTitle});
    alert->setClickedHandler([url, number](AlertView& shown, int index) {
        // Only the call button writes the log; url and number are captured by value, so the
        // handler needs nothing of this object.
        if (index != shown.firstOtherButtonIndex()) return;
        appendServiceLog(kCallsLog, Json{{"number", number}, {"url", url}});
    });
    alert->show();
}

void Application::showCannotOpen(const std::string& url) {
    AlertView::create(kCannotOpenTitle, url, {}, kCannotOpenButton)->show();
}

bool Application::sendAction(const std::string& action, const void* target) {
    if (action != "resignFirstResponder" || target != nullptr) return false;
    auto window = keyWindow();
    // With no key window the action is reported as not taken.
    if (!window) return false;
    endEditing();
    return true;
}

void Application::endEditing() {
    if (auto window = keyWindow()) window->endEditing(true);
}

} // namespace platform
