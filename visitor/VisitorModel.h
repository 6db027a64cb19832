#pragma once
// A visitor pass with its gate passwords, in the form a pass reply would take. No request fills
// it yet.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>
#include <vector>

namespace vuvar {

// One gate password of a pass.
struct vistorPwdModel {
    std::string gate_flashcode;
    std::optional<double> gate_type;
    std::string gate_exp;
    std::string gate_desc;
    std::string gate_pwd;

    static constexpr auto fields() {
        using M = vistorPwdModel;
        using platform::field;
        return std::tuple{field("gate_flashcode", &M::gate_flashcode), field("gate_type", &M::gate_type),
                          field("gate_exp", &M::gate_exp), field("gate_desc", &M::gate_desc),
                          field("gate_pwd", &M::gate_pwd)};
    }
};

struct VisitorModel {
    std::optional<double> retcode;
    std::string qr_code;
    std::vector<vistorPwdModel> vistor_pwd;

    static constexpr auto fields() {
        using M = VisitorModel;
        using platform::field;
        return std::tuple{field("retcode", &M::retcode), field("qr_code", &M::qr_code),
                          field("vistor_pwd", &M::vistor_pwd)};
    }
};

} // namespace vuvar
