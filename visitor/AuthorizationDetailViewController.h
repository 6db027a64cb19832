#pragma once
// "访客授权": a visitor pass as a letter to the signed-in user: "<community>访客通行证", the
// greeting, a paragraph about keeping the pass safe, and a bordered box with the pass's QR code,
// the visit date, the validity and the digital password. Its creator gives it the texts before
// its view loads; it sends no request. No screen of the app opens it yet.
#include "core/KZQBaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "visitor/SystemBarShown.h"

#include <memory>
#include <string>

namespace vuvar {

class AuthorizationDetailViewController : public KZQBaseViewController {
  public:
    static constexpr const char* kParagraph =
        "       由您授权生成的访客进入小区凭证如下，为确保小区安全，请勿将此凭证泄漏给无关人员，谢谢合作！";

    static std::shared_ptr<AuthorizationDetailViewController> create();
    explicit AuthorizationDetailViewController(platform::CreateKey key) : KZQBaseViewController(key) {}

    void loadNav();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The texts to show, read once when the view loads.
    std::string communityName;
    std::string arriveTime;
    std::string arriveCount;
    std::string password;
    std::string qrCode;

    const std::shared_ptr<platform::ImageView>& codeView() const { return m_codeView; }
    const std::shared_ptr<platform::Image>& qrCodeImage() const { return m_qrCodeImage; }
    const std::shared_ptr<platform::View>& boxView() const { return m_box; }

  private:
    SystemBarShown m_systemBar;
    std::shared_ptr<platform::ImageView> m_codeView;
    std::shared_ptr<platform::Image> m_qrCodeImage;
    std::shared_ptr<platform::View> m_box;
};

} // namespace vuvar
