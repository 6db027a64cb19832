#pragma once
// What tests do with web pages in the real engine, for any view or screen that shows one: wait
// until the pages have settled, ask a page's script for an answer, find an element in the window
// (at the page's scale: a wide page may be zoomed out) and tap it. Each wait is for a condition,
// with a patience of real time that only matters when something is wrong; each failure says what
// it waited for.
#include "platform/foundation/Json.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace support::web {

// Real time a page may take: the tests' one bound for a hang.
inline constexpr platform::Duration kPatience = kWaitLimit;

// Until no page has work under way (a load, a script's answer, a picture, the engine starting) and
// the tasks it posted ran.
[[nodiscard]] inline ::testing::AssertionResult settle() {
    return waitUntil([] { return !platform::WebEngine::shared().isBusy(); }, "the pages to settle",
                     kPatience);
}

struct Answer {
    std::optional<std::string> result;
    std::string error;
};

// What a script in the page answers, or why it did not.
inline Answer evaluate(platform::WebView& web, const std::string& script) {
    Answer answer;
    bool done = false;
    web.evaluateJavaScript(script, [&](const std::optional<std::string>& result, const std::string& error) {
        answer = {result, error};
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }, "the answer to " + script, kPatience));
    return answer;
}

// The text a script in the page answers ("" when it answers nothing, which fails the test).
inline std::string run(platform::WebView& web, const std::string& script) {
    const Answer answer = evaluate(web, script);
    EXPECT_TRUE(answer.result) << script << ": " << answer.error;
    return answer.result.value_or("");
}

// An element's rectangle in the window: the page's pixels are the view's points unless the page
// is zoomed out.
inline platform::Rect elementRect(platform::WebView& web, const std::string& id) {
    const std::string said =
        run(web, "JSON.stringify(document.getElementById('" + id + "').getBoundingClientRect())");
    const auto json = platform::parseJson(said).value_or(platform::Json::value_t::discarded);
    if (!json.is_object()) {
        ADD_FAILURE() << "the page has no element " << id << ": " << said;
        return {};
    }
    const double scale = web.pageScale();
    return web.convertRectToView({scale * json.value("x", 0.0), scale * json.value("y", 0.0),
                                  scale * json.value("width", 0.0), scale * json.value("height", 0.0)},
                                 nullptr);
}

inline platform::Point centreOf(platform::WebView& web, const std::string& id) {
    const platform::Rect r = elementRect(web, id);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// A finger's tap on the element, then what the page does about it.
[[nodiscard]] inline ::testing::AssertionResult tapElement(platform::Window& window, platform::WebView& web,
                                                           const std::string& id) {
    if (!window.tap(centreOf(web, id)))
        return ::testing::AssertionFailure() << "nothing took the tap on " << id;
    return settle();
}

// The window as it shows a page, for a wait on the page's pixels: drawn again only when the view
// has a new picture of its page or shows it at another scale, so that such a wait draws the window
// once a picture rather than on every turn of the loop. Nothing else of the window may change
// while it is used.
class WindowShowingPage {
  public:
    WindowShowingPage(platform::Window& window, platform::WebView& web) : m_window(window), m_web(web) {}
    const platform::Image& now() {
        auto picture = m_web.snapshot();
        const double scale = m_web.pageScale();
        if (!m_shown || picture != m_picture || scale != m_scale) {
            m_shown = platform::Renderer::render(m_window);
            m_picture = std::move(picture);
            m_scale = scale;
        }
        return *m_shown;
    }

  private:
    platform::Window& m_window;
    platform::WebView& m_web;
    std::shared_ptr<platform::Image> m_shown;
    std::shared_ptr<platform::Image> m_picture; // of the page, when the window was drawn
    double m_scale = 0;
};

} // namespace support::web
