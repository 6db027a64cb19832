/*
 * Builds a two-page pager screen of complaint and suggestion lists. viewDidLoad gives the pager
 * base the title and the two page names, and pageAtIndex supplies the list for each page. The
 * order of the names must match the indices that pageAtIndex checks.
 */
#include "requests/AdviceMineMainController.h"

#include "platform/ui/NavigationController.h"
#include "requests/AdviceListController.h"

namespace vuvar {

namespace {

constexpr std::int64_t kComplaints = 1;
constexpr std::int64_t kSuggestions = 2;

} // namespace

std::shared_ptr<AdviceMineMainController> AdviceMineMainController::create() {
    return platform::make<AdviceMineMainController>();
}

AdviceMineMainController::AdviceMineMainController(platform::CreateKey key) : KZQPagerViewController(key) {}

void AdviceMineMainController::viewDidLoad() {
    KZQPagerViewController::viewDidLoad();
    loadPager(kTitle, {"投诉", "建议"});
}

void AdviceMineMainController::onMineRecordClick() {
    if (auto navigation = navigationController()) navigation->pushViewController(create(), true);
}

std::shared_ptr<platform::ViewController> AdviceMineMainController::pageAtIndex(int index) {
    if (index == 0) return AdviceListController::create(kComplaints);
    if (index == 1) return AdviceListController::create(kSuggestions);
    // Any index past the two named pages yields no page.
    return nullptr;
}

} // namespace vuvar
