#pragma once
// One answer option of the satisfaction question: its label and its share of the answers.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct AnswerOptionModel {
    std::optional<std::int64_t> ID;
    std::optional<std::int64_t> cnt;
    std::string optionLabel;
    std::optional<double> percent; // a fraction from 0 to 1

    static constexpr auto fields() {
        using M = AnswerOptionModel;
        using platform::field;
        return std::tuple{field("id", &M::ID), field("cnt", &M::cnt), field("optionLabel", &M::optionLabel),
                          field("percent", &M::percent)};
    }
};

} // namespace vuvar
