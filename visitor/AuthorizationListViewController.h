#pragma once
// "授权记录": the visitor authorisations, ten to a page; a row opens the pass screen of its
// authorisation. No screen of the app opens this list yet.
#include "visitor/VisitorRecordListController.h"

namespace vuvar {

class AuthorizationListViewController : public VisitorRecordListController {
  public:
    static std::shared_ptr<AuthorizationListViewController> create();
    explicit AuthorizationListViewController(platform::CreateKey key) : VisitorRecordListController(key) {}

  protected:
    std::string listTitle() const override { return "授权记录"; }
    std::string listUrl() const override;
    // Opens a new pass screen for the row's id.
    void didSelectRecord(const VisitorListModel& model) override;
};

} // namespace vuvar
