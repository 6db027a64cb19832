#pragma once
// "发布公示": a management notice (title, content and a preview of it) to one or several communities.
#include "publish/PublishFormViewController.h"

#include <memory>
#include <string>

namespace vuvar {

class CommunityNoticeAddViewController : public PublishFormViewController {
  public:
    static std::shared_ptr<CommunityNoticeAddViewController> create();
    explicit CommunityNoticeAddViewController(platform::CreateKey key);

    // The preview sent with the content: its first 32 UTF-16 units, never half a character.
    static constexpr int kThumbLength = 32;
    static std::string contentThumbOf(const std::string& content);

  protected:
    void sendForm() override;
};

} // namespace vuvar
