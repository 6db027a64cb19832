#pragma once
// The satisfaction question of the home page's statistics: its options and their period.
#include "core/AnswerOptionModel.h"
#include "core/TimeRangeModel.h"

#include <optional>
#include <vector>

namespace vuvar {

struct QuestionOptionModel {
    // Unset when the reply holds no array there.
    std::optional<std::vector<AnswerOptionModel>> answerOption;
    std::optional<TimeRangeModel> timeRange;

    static constexpr auto fields() {
        return std::tuple{platform::field("answerOption", &QuestionOptionModel::answerOption),
                          platform::field("timeRange", &QuestionOptionModel::timeRange)};
    }
};

} // namespace vuvar
