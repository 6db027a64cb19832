/*
 * Shows system alerts whose title and button texts come from the string table through
 * localizedText. Each call creates and shows a fresh alert and keeps nothing between calls.
 */
#include "uikit/KZQAlertView.h"

#include "platform/ui/Device.h"
#include "uikit/LocalizedText.h"

namespace vuvar {

void KZQAlertView::alert(const std::string& message) {
    platform::AlertView::create(localizedText("alert_title"), message, {}, localizedText("alert_sure"))
        ->show();
}

void KZQAlertView::alert(const std::string& message, std::weak_ptr<platform::AlertViewDelegate> ByObj,
                         int AndTag) {
    // The delegate is moved into the alert. The cancel text becomes the cancel button and the sure
    // text the only other button.
    auto view = platform::AlertView::create(localizedText("alert_title"), message, std::move(ByObj),
                                            localizedText("alert_cancel"), {localizedText("alert_sure")});
    view->show();
    // The tag is applied only after show() returns.
    view->setTag(AndTag);
}

void KZQAlertView::alertNoTitle(const std::string& message, std::weak_ptr<platform::AlertViewDelegate> ByObj,
                                int AndTag) {
    // Passing an empty title gives the untitled form of the two-button alert above.
    auto view = platform::AlertView::create({}, message, std::move(ByObj), localizedText("alert_cancel"),
                                            {localizedText("alert_sure")});
    view->show();
    view->setTag(AndTag);
}

} // namespace vuvar
