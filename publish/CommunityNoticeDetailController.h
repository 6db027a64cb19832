#pragma once
// "公告详情": one management notice shown natively: its title, date and view count, and its HTML
// content in a web view below. The content is shown as it came, with its own scripts off, and
// nothing in it can lead the web view away from it.
#include "core/KZQPlainViewController.h"
#include "platform/ui/Label.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewDelegate.h"
#include "publish/CommunityNoticeDetailModel.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vuvar {

class CommunityNoticeDetailController : public KZQPlainViewController, public platform::WebViewDelegate {
  public:
    static constexpr const char* kTitle = "公告详情";
    static constexpr double kTitleTop = 74;
    static constexpr double kFirstTitleHeight = 18;
    static constexpr double kMaxTitleHeight = 100;

    static std::shared_ptr<CommunityNoticeDetailController> create(std::int64_t noticeId);
    CommunityNoticeDetailController(platform::CreateKey, std::int64_t noticeId);

    void viewDidLoad() override;
    void loadComponent();
    // The notice through the screen's queue under the background loading view.
    void loadNetData();
    void refreshData();

    // Only the notice's own document loads.
    bool webView_shouldStartLoadWithRequest_navigationType(platform::WebView&,
                                                           const platform::URLRequest& request,
                                                           platform::WebViewNavigationType) override;

    std::int64_t noticeId() const { return m_noticeId; }
    const std::optional<CommunityNoticeDetailModel>& model() const { return m_model; }
    void setModel(CommunityNoticeDetailModel model) { m_model = std::move(model); }
    const std::shared_ptr<platform::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<platform::Label>& subDescLabel() const { return m_subDescLabel; }
    const std::shared_ptr<platform::WebView>& webView() const { return m_webView; }

  private:
    std::int64_t m_noticeId;
    std::optional<CommunityNoticeDetailModel> m_model;
    std::shared_ptr<platform::Label> m_titleLabel;
    std::shared_ptr<platform::Label> m_subDescLabel;
    std::shared_ptr<platform::WebView> m_webView;
    // The notice's document has been asked to load and has not started yet.
    bool m_documentPending = false;
};

} // namespace vuvar
