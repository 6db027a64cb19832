#pragma once
// Resumes the stored session behind the launch picture that fits the phone: the stored access
// token is held again and the queue starts under the toast (fetching a connect key when none is
// held). Nothing in the app opens this screen yet.
#include "core/KZQBaseViewController.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

namespace vuvar {

class LoginHistoryViewController : public KZQBaseViewController {
  public:
    static std::shared_ptr<LoginHistoryViewController> create();
    LoginHistoryViewController(platform::CreateKey);

    // The launch picture for a phone's model name (compared exactly).
    static const char* launchPictureForModel(const std::string& modelName);

    void viewDidLoad() override;

    const std::shared_ptr<platform::ImageView>& imageView() const { return m_imageView; }

  private:
    std::shared_ptr<platform::ImageView> m_imageView;
};

} // namespace vuvar
