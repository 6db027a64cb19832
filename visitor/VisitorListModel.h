#pragma once
// One visitor record of the visit history and of the authorisation list.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace vuvar {

// The status of a visitor pass ("statusEnum", a decimal number as text).
enum class VisitorPassStatus { notRegistered = 1, registered = 2, entered = 3, left = 4, expired = 5 };
// The kind of validity of a visitor authorisation ("validPeriodType").
enum class VisitValidityType { visitDayOnly = 0, oneEntryOneExit = 1 };

struct VisitorListModel {
    std::optional<double> ID;
    std::optional<double> visitDate; // milliseconds since 1970
    std::optional<double> validPeriodType;
    std::string statusEnum;
    std::string visitorName;

    static constexpr auto fields() {
        using M = VisitorListModel;
        using platform::field;
        return std::tuple{field("id", &M::ID), field("visitDate", &M::visitDate),
                          field("validPeriodType", &M::validPeriodType), field("statusEnum", &M::statusEnum),
                          field("visitorName", &M::visitorName)};
    }
};

} // namespace vuvar
