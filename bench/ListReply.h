#pragma once
// A list reply as the server sends it: `rows` rows of a steward list, each a dictionary of fourteen
// fields, under data.infos with code 0.
#include "platform/foundation/Json.h"

#include <string>

namespace bench {

inline platform::Json listRows(int rows) {
    platform::Json infos = platform::Json::array();
    for (int i = 0; i < rows; ++i) {
        infos.push_back({{"id", i},
                         {"name", "管家" + std::to_string(i)},
                         {"nickname", "nick"},
                         {"mobile", "138001380" + std::to_string(i % 100)},
                         {"communityId", std::to_string(100 + i)},
                         {"communityName", "阳光花园"},
                         {"communityShortName", "阳光"},
                         {"gender", 1},
                         {"locationX", 113.25},
                         {"locationY", 23.1},
                         {"portrait", "http://pictures.example/p/" + std::to_string(i) + ".jpg"},
                         {"createTime", "1765000000000"},
                         {"isSetPass", 1},
                         {"roomName", "3-301"}});
    }
    return infos;
}

inline std::string listReplyText(int rows) {
    return platform::Json{{"code", 0}, {"msg_cn", "成功"}, {"data", {{"infos", listRows(rows)}}}}.dump();
}

} // namespace bench
