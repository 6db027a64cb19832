#pragma once
// A steward account of the fixture data (stewards.json).
#include "platform/foundation/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

struct Steward {
    std::string staffNo;
    std::string password;
    std::string uid;
    std::string name;
    std::int64_t loginCount = 0;
    std::vector<std::int64_t> communities;
    std::int64_t defaultCommunityId = 0;

    // Throws std::runtime_error naming the missing or mistyped field.
    static Steward fromJson(const platform::Json& json);
};

} // namespace devserver
