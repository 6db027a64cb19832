/*
 * Fills in two hooks of VisitorRecordListController for the authorisation list. It supplies the
 * endpoint the pages come from and, on a row tap, pushes the pass screen for that row's
 * authorisation id.
 */
#include "visitor/AuthorizationListViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/NavigationController.h"
#include "visitor/AuthorizationVisiterViewController.h"
#include "visitor/VisitorTexts.h"

namespace vuvar {

std::shared_ptr<AuthorizationListViewController> AuthorizationListViewController::create() {
    return platform::make<AuthorizationListViewController>();
}

std::string AuthorizationListViewController::listUrl() const {
    return KZQAPIUrl::urlForPropertyAuthorizationHistory();
}

void AuthorizationListViewController::didSelectRecord(const VisitorListModel& model) {
    // Without a navigation controller the tap is ignored.
    if (auto navigation = navigationController())
        navigation->pushViewController(
            AuthorizationVisiterViewController::create(visitor::integerValue(model.ID)), true);
}

} // namespace vuvar
