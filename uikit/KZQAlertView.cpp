#include "uikit/KZQAlertView.h"

#include "platform/ui/Device.h"

namespace vuvar {

namespace {

// The string table's text for the key; empty when the table has none.
std::string localized(const std::string& key) {
    std::string text = platform::Bundle::main().localizedString(key);
    return text == key ? std::string() : text;
}

} // namespace

void KZQAlertView::alert(const std::string& message) {
    platform::AlertView::create(localized("alert_title"), message, {}, localized("alert_sure"))->show();
}

void KZQAlertView::alert(const std::string& message, std::weak_ptr<platform::AlertViewDelegate> ByObj,
                         int AndTag) {
    auto view = platform::AlertView::create(localized("alert_title"), message, std::move(ByObj),
                                            localized("alert_cancel"), {localized("alert_sure")});
    view->show();
    view->setTag(AndTag);
}

void KZQAlertView::alertNoTitle(const std::string& message, std::weak_ptr<platform::AlertViewDelegate> ByObj,
                                int AndTag) {
    auto view = platform::AlertView::create({}, message, std::move(ByObj), localized("alert_cancel"),
                                            {localized("alert_sure")});
    view->show();
    view->setTag(AndTag);
}

} // namespace vuvar
