#pragma once
// The visitor behind a scanned pass, as visit registration shows it (the reply's "visitor").
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace vuvar {

struct VistorStewardModel {
    std::string visitorAddress; // where the visitor goes; shown as the authoriser's address
    std::string authorizerName;
    std::optional<double> isDriven;
    std::string authorizerMobile;
    std::string visitorPlateNo;
    std::optional<double> validPeriodType; // VisitValidityType
    std::optional<double> visitorId;
    std::string visitorName;
    std::optional<double> visitDate; // milliseconds since 1970

    static constexpr auto fields() {
        using M = VistorStewardModel;
        using platform::field;
        return std::tuple{field("visitorAddress", &M::visitorAddress),
                          field("authorizerName", &M::authorizerName),
                          field("isDriven", &M::isDriven),
                          field("authorizerMobile", &M::authorizerMobile),
                          field("visitorPlateNo", &M::visitorPlateNo),
                          field("validPeriodType", &M::validPeriodType),
                          field("visitorId", &M::visitorId),
                          field("visitorName", &M::visitorName),
                          field("visitDate", &M::visitDate)};
    }
};

} // namespace vuvar
