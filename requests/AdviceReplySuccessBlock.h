#pragma once
// What a successful reply to a complaint or suggestion hands back, from the reply screen through
// the detail screen to the list: the request's identifier and the reply the server confirmed
// (none when its reply carried no data).
#include "requests/ReqAdviceReplyModel.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vuvar {

using AdviceReplySuccessBlock =
    std::function<void(std::int64_t detailID, const std::shared_ptr<ReqAdviceReplyModel>& reply)>;

} // namespace vuvar
