#pragma once
// "发布新闻": live-room news (a text and 1 to 9 pictures, no title) to one or several communities.
#include "publish/PublishFormViewController.h"

#include <memory>

namespace vuvar {

class LiveTelecastAddViewController : public PublishFormViewController {
  public:
    static std::shared_ptr<LiveTelecastAddViewController> create();
    explicit LiveTelecastAddViewController(platform::CreateKey key);

  protected:
    void sendForm() override;
};

} // namespace vuvar
