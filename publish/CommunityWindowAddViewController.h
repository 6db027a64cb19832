#pragma once
// "发布照片": a community-window photo post (a photo name, a text, 3 to 9 pictures) to one or several
// communities.
#include "publish/PublishFormViewController.h"

#include <memory>

namespace vuvar {

class CommunityWindowAddViewController : public PublishFormViewController {
  public:
    static std::shared_ptr<CommunityWindowAddViewController> create();
    explicit CommunityWindowAddViewController(platform::CreateKey key);

  protected:
    void sendForm() override;
};

} // namespace vuvar
