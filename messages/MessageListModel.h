#pragma once
// One row of the message list: the message and what it opens.
#include "messages/MessageInnerPushModel.h"
#include "messages/MessageListMsgModel.h"

#include <optional>

namespace vuvar {

struct MessageListModel {
    std::optional<MessageInnerPushModel> cmd;
    std::optional<MessageListMsgModel> msg;

    static constexpr auto fields() {
        using M = MessageListModel;
        using platform::field;
        return std::tuple{field("cmd", &M::cmd), field("msg", &M::msg)};
    }
};

} // namespace vuvar
