#pragma once
// One message as the list shows it.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct MessageListMsgModel {
    std::string msgUid; // sent back in "msgIds"
    std::string msgTitle;
    std::string msgContent;
    std::optional<std::int64_t> msgType;    // 0, 1 or 2: the source badge
    std::optional<std::int64_t> isRead;     // 1 = read; anything else unread
    std::optional<std::int64_t> createTime; // milliseconds since 1970

    bool read() const { return isRead == 1; }

    static constexpr auto fields() {
        using M = MessageListMsgModel;
        using platform::field;
        return std::tuple{field("msgUid", &M::msgUid),         field("msgTitle", &M::msgTitle),
                          field("msgContent", &M::msgContent), field("msgType", &M::msgType),
                          field("isRead", &M::isRead),         field("createTime", &M::createTime)};
    }
};

} // namespace vuvar
