#pragma once
// The about screen: the product's name and version over its logo picture, and the company's
// culture statement under a heading, in a scroll view under the bar. Main thread only.
#include "core/KZQPlainViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>

namespace vuvar {

class AboutViewController : public KZQPlainViewController {
  public:
    static constexpr const char* kTitle = "关于vuvar";
    static constexpr const char* kHeading = "文化理念  文化活动  岚溪汇人";
    static constexpr double kLogoHeight = 165;

    static std::shared_ptr<AboutViewController> create();
    AboutViewController(platform::CreateKey);

    void viewDidLoad() override;

    // "vuvar V" and the app's short version.
    static std::string versionText();
    // The company's culture statement.
    static std::string cultureText();

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<platform::Label>& versionLabel() const { return m_versionLabel; }
    const std::shared_ptr<platform::Label>& cultureLabel() const { return m_cultureLabel; }

  private:
    std::shared_ptr<platform::ScrollView> m_scrollView;
    std::shared_ptr<platform::Label> m_versionLabel;
    std::shared_ptr<platform::Label> m_cultureLabel;
};

} // namespace vuvar
