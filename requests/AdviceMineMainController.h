#pragma once
// "处理记录": the residents' complaints ("投诉") and suggestions ("建议") on two pages under a title
// menu; each page is made when it is first shown.
#include "core/KZQPagerViewController.h"

#include <memory>

namespace vuvar {

class AdviceMineMainController : public KZQPagerViewController {
  public:
    static constexpr const char* kTitle = "处理记录";

    static std::shared_ptr<AdviceMineMainController> create();
    explicit AdviceMineMainController(platform::CreateKey);

    void viewDidLoad() override;
    // Pushes another of these screens (nothing in the app sends it).
    void onMineRecordClick();
    // Page 0 lists the complaints (type 1), page 1 the suggestions (type 2).
    std::shared_ptr<platform::ViewController> pageAtIndex(int index) override;
};

} // namespace vuvar
