#pragma once
// The older alert: the system alert with texts from the app's string table ("alert_title",
// "alert_sure", "alert_cancel"; a missing text is empty). Each call shows a new alert and keeps
// no reference to it.
#include "platform/ui/AlertView.h"

#include <memory>
#include <string>

namespace vuvar {

class KZQAlertView {
  public:
    // Titled "alert_title", one button "alert_sure".
    static void alert(const std::string& message);
    // Titled "alert_title", buttons "alert_cancel" (index 0) and "alert_sure" (index 1); the
    // delegate hears the button index; the tag is set once the alert shows.
    static void alert(const std::string& message, std::weak_ptr<platform::AlertViewDelegate> ByObj,
                      int AndTag);
    // The same without a title.
    static void alertNoTitle(const std::string& message, std::weak_ptr<platform::AlertViewDelegate> ByObj,
                             int AndTag);
};

} // namespace vuvar
