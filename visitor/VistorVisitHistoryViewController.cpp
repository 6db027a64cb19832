#include "visitor/VistorVisitHistoryViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"
#include "visitor/AuthorizationListViewController.h"

namespace vuvar {

std::shared_ptr<VistorVisitHistoryViewController> VistorVisitHistoryViewController::create() {
    return platform::make<VistorVisitHistoryViewController>();
}

void VistorVisitHistoryViewController::viewDidLoad() {
    VisitorRecordListController::viewDidLoad();
    // The list of authorisations has no other way in.
    auto button = platform::Button::create(platform::ButtonType::custom);
    button->setTitle("授权记录");
    button->setTitleColor(UIColorCommon::colorForDefaultColor());
    button->titleLabel()->setFont(UIFontCommon::fontForTextContentFont());
    button->addTarget(platform::weakCall(this, &VistorVisitHistoryViewController::onAuthorizationsClick),
                      platform::ControlEventTouchUpInside);
    setNaviBarRightBtn(button);
    // Four characters are wider than the bar's 60-point button: it grows to the left, so that the
    // title keeps a margin from the screen's edge.
    constexpr double kMargin = 10;
    platform::Rect frame = button->frame();
    const double needed = button->titleLabel()->sizeThatFits({}).width + 2 * kMargin;
    if (needed > frame.width) {
        frame.x = frame.maxX() - needed;
        frame.width = needed;
        button->setFrame(frame);
    }
}

void VistorVisitHistoryViewController::onAuthorizationsClick() {
    if (auto navigation = navigationController())
        navigation->pushViewController(AuthorizationListViewController::create(), true);
}

std::string VistorVisitHistoryViewController::listUrl() const {
    return KZQAPIUrl::urlForPropertyAuthorizationVisitHistory();
}

} // namespace vuvar
