#include "visitor/VistorVisitHistoryViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"

namespace vuvar {

std::shared_ptr<VistorVisitHistoryViewController> VistorVisitHistoryViewController::create() {
    return platform::make<VistorVisitHistoryViewController>();
}

std::string VistorVisitHistoryViewController::listUrl() const {
    return KZQAPIUrl::urlForPropertyAuthorizationVisitHistory();
}

} // namespace vuvar
