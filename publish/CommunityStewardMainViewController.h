#pragma once
// "联络管家": the residents' questions to the steward on two pages under a title menu, "未回复" and
// "已回复"; each page is made when it is first shown.
#include "core/KZQPagerViewController.h"
#include "publish/CommunityStewardListViewController.h"

#include <memory>

namespace vuvar {

class CommunityStewardMainViewController : public KZQPagerViewController {
  public:
    static constexpr const char* kTitle = "联络管家";

    static std::shared_ptr<CommunityStewardMainViewController> create();
    explicit CommunityStewardMainViewController(platform::CreateKey);

    void viewDidLoad() override;
    std::shared_ptr<platform::ViewController> pageAtIndex(int index) override;

    const std::shared_ptr<CommunityStewardListViewController>& unReplyController() const {
        return m_unReplyController;
    }
    const std::shared_ptr<CommunityStewardListViewController>& repliedController() const {
        return m_repliedController;
    }

  private:
    std::shared_ptr<CommunityStewardListViewController> m_unReplyController;
    std::shared_ptr<CommunityStewardListViewController> m_repliedController;
};

} // namespace vuvar
