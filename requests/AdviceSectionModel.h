#pragma once
// One month of a complaints or suggestions page: its name ("2016 十二月") and its rows in arrival
// order.
#include "requests/AdviceModel.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

struct AdviceSectionModel {
    std::vector<std::shared_ptr<AdviceModel>> dataArray;
    std::string sectionName;
};

} // namespace vuvar
