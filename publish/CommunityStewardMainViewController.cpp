/*
 * Two-page pager that lazily creates one question list per tab: index 0 lists unreplied questions
 * and index 1 lists replied ones. Each page is kept in a member when it is made.
 */
#include "publish/CommunityStewardMainViewController.h"

namespace vuvar {

std::shared_ptr<CommunityStewardMainViewController> CommunityStewardMainViewController::create() {
    return platform::make<CommunityStewardMainViewController>();
}

CommunityStewardMainViewController::CommunityStewardMainViewController(platform::CreateKey key)
    : KZQPagerViewController(key) {}

void CommunityStewardMainViewController::viewDidLoad() {
    KZQPagerViewController::viewDidLoad();
    loadPager(kTitle, {"未回复", "已回复"});
}

std::shared_ptr<platform::ViewController> CommunityStewardMainViewController::pageAtIndex(int index) {
    // Each call makes a new page and replaces the one stored before it.
    if (index == 0) return m_unReplyController = CommunityStewardListViewController::create(false);
    if (index == 1) return m_repliedController = CommunityStewardListViewController::create(true);
    // Any index other than 0 or 1 has no page.
    return nullptr;
}

} // namespace vuvar
