/*
 * Fills the gaps in place; a second call changes nothing, because filled fields are no longer
 * empty.
 */
#include "share/ShareDataModel.h"

#include "share/ShareSettings.h"

namespace vuvar {

void ShareDataModel::fillData() {
    if (title.empty()) title = kDefaultText;
    if (content.empty()) content = kDefaultText;
    if (!h5) h5 = ShareSettings::companyWebSite();
}

} // namespace vuvar
