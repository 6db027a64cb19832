/*
 * Fields and JSON keys of the create-authorisation request. fields() pairs each member with its
 * key for platform's mapper, and the numbers default to 0 when left unset.
 */
#pragma once
// The request bean for creating a visitor authorisation ("property.visitorAuth.createVisitorAuth").
// No screen sends it.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <string>

namespace vuvar {

struct AuthorizationReq {
    std::int32_t communityId = 0;
    std::string visitorName;
    std::string visitorMobile;
    std::string visitorPlateNo;
    std::string roomCode;
    // Sent as a 32-bit integer, while the detail model reads validPeriodType back as an optional
    // double.
    std::int32_t validPeriodType = 0; // VisitValidityType
    // visitDate is text here, unlike the millisecond number in the detail model.
    std::string visitDate;

    static constexpr auto fields() {
        using M = AuthorizationReq;
        using platform::field;
        return std::tuple{
            field("communityId", &M::communityId),     field("visitorName", &M::visitorName),
            field("visitorMobile", &M::visitorMobile), field("visitorPlateNo", &M::visitorPlateNo),
            field("roomCode", &M::roomCode),           field("validPeriodType", &M::validPeriodType),
            field("visitDate", &M::visitDate)};
    }
};

} // namespace vuvar
