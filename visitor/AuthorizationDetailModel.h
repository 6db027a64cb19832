/*
 * Two plain structs mirror the JSON of a visitor authorisation and of each visit made with it.
 * Each fields() pairs a JSON key with a member for platform's mapper, and the pass screen fills
 * the outer struct through platform::fromJson. The key strings, not the member names, are what
 * must match the server. Numeric values are optional doubles, and readers such as the record panel
 * fall back with value_or(0).
 */
#pragma once
// A visitor authorisation as the pass screen loads it ("visitorAuth"), with the visits made with it.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>
#include <vector>

namespace vuvar {

// One visit made with an authorisation.
struct AuthorizationRecordModel {
    std::optional<double> visitTime; // milliseconds since 1970
    // The member is ID but its key is "id"; only the pair in fields() links the two.
    std::optional<double> ID;
    std::string gateDesc;
    std::optional<double> visitorAuthId;

    static constexpr auto fields() {
        using M = AuthorizationRecordModel;
        using platform::field;
        // A member added to the struct but not listed in this tuple gets no JSON key.
        return std::tuple{field("visitTime", &M::visitTime), field("id", &M::ID),
                          field("gateDesc", &M::gateDesc), field("visitorAuthId", &M::visitorAuthId)};
    }
};

struct AuthorizationDetailModel {
    std::string statusEnum; // VisitorPassStatus as text
    std::optional<double> validPeriodType;
    std::string visitorName;
    std::string authMobile;
    std::optional<double> isDriven;
    std::string qrCode;
    // The pass screen draws one row of its record panel per element of this list.
    std::vector<AuthorizationRecordModel> visitRecords;
    std::optional<double> hasDevice;
    std::string authorizer;
    std::string visitorPlateNo;
    std::string visitorMobile;
    std::string shareUrl;
    std::string gatePwd;
    std::string visitorAddress;
    std::optional<double> visitDate; // milliseconds since 1970
    std::string quorvelThumbImg;

    static constexpr auto fields() {
        using M = AuthorizationDetailModel;
        using platform::field;
        // Every key here is spelled like its member, unlike the record's "id".
        return std::tuple{field("statusEnum", &M::statusEnum),
                          field("validPeriodType", &M::validPeriodType),
                          field("visitorName", &M::visitorName),
                          field("authMobile", &M::authMobile),
                          field("isDriven", &M::isDriven),
                          field("qrCode", &M::qrCode),
                          field("visitRecords", &M::visitRecords),
                          field("hasDevice", &M::hasDevice),
                          field("authorizer", &M::authorizer),
                          field("visitorPlateNo", &M::visitorPlateNo),
                          field("visitorMobile", &M::visitorMobile),
                          field("shareUrl", &M::shareUrl),
                          field("gatePwd", &M::gatePwd),
                          field("visitorAddress", &M::visitorAddress),
                          field("visitDate", &M::visitDate),
                          field("quorvelThumbImg", &M::quorvelThumbImg)};
    }
};

} // namespace vuvar
