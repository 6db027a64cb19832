#pragma once
// "访客记录": the visits registered by the signed-in steward, as the server lists them. Opened by
// the QR scanner's bar button, and in place of visit registration once a visit is registered.
// Its rows are not tappable. The bar's right button "授权记录" opens the visitor authorisations.
#include "visitor/VisitorRecordListController.h"

namespace vuvar {

class VistorVisitHistoryViewController : public VisitorRecordListController {
  public:
    static std::shared_ptr<VistorVisitHistoryViewController> create();
    explicit VistorVisitHistoryViewController(platform::CreateKey key) : VisitorRecordListController(key) {}

    void viewDidLoad() override;
    void onAuthorizationsClick();

  protected:
    std::string listTitle() const override { return "访客记录"; }
    std::string listUrl() const override;
};

} // namespace vuvar
