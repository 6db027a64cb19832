#pragma once
// The update notice: asks the server for the newest published version of the app and, when it is
// newer than the running one, shows the server's title and text with "马上去", which opens the
// server's store link (http or https only). The notice type decides how often the alert comes
// back: forced on every launch, optional on every launch, once a day, or once per installed
// version. "VshowTime" remembers the day (with its year) and the version of the last answer.
//
// Never shown: it holds the request queue and is the alert's delegate. The application delegate
// keeps it while it runs; ending the notice lets it go.
#include "app/OperateModel.h"
#include "core/KZQBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class KZQOperateViewController : public KZQBaseViewController {
  public:
    using KZQBaseViewController::KZQBaseViewController;
    static constexpr const char* kShowTimeKey = "VshowTime";
    static constexpr int kAlertTag = 1001;
    static constexpr const char* kGoTitle = "马上去";
    static constexpr const char* kCancelTitle = "取消";

    enum NoticeType : std::int64_t { oncePerVersion = 1, oncePerDay = 2, everyLaunch = 3, forced = 4 };

    static std::shared_ptr<KZQOperateViewController> create();
    std::string className() const override { return "KZQOperateViewController"; }

    // Sends the version request, without a loading view; nothing while startOperate() is set.
    void start();
    // Version a is newer than version b: numeric parts compared in order, and when the shared
    // parts are equal, a is newer only when its extra parts add up to more than 0.
    static bool isVr(const std::string& vr, const std::string& biggerThanVr);
    // Shows the alert unless the notice type and "VshowTime" say it was answered already.
    void showAlert();
    void alertView_clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;

    // Today on the run loop's clock, as "yyyy-MM-dd" in the device's time zone.
    static std::string today();

    bool startOperate() const { return m_startOperate; }
    void setStartOperate(bool startOperate) { m_startOperate = startOperate; }
    const std::optional<OperateModel>& model() const { return m_model; }
    void setModel(std::optional<OperateModel> model) { m_model = std::move(model); }

  private:
    void didReceiveNotice(const platform::Json& data);
    // Whether "VshowTime" says the alert of this type was answered already.
    static bool answeredAlready(std::int64_t type, const std::optional<std::string>& stamp);
    // The application delegate lets the notice go.
    void endOperate();

    bool m_startOperate = false;
    std::optional<OperateModel> m_model;
};

} // namespace vuvar
