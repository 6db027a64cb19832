#pragma once
// "发布管家报告": a steward report (title, content, 1 to 9 pictures) to one or several communities.
#include "publish/PublishFormViewController.h"

#include <memory>

namespace vuvar {

class StewardReportAddViewController : public PublishFormViewController {
  public:
    static std::shared_ptr<StewardReportAddViewController> create();
    explicit StewardReportAddViewController(platform::CreateKey key);

  protected:
    void sendForm() override;
};

} // namespace vuvar
