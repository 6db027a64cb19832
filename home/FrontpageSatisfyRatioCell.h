#pragma once
// The home page's satisfaction row: the chart, 5 points in from every edge of the row.
#include "core/QuestionOptionModel.h"
#include "home/SatisfyRationView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class FrontpageSatisfyRatioCell : public platform::TableViewCell {
  public:
    static std::shared_ptr<FrontpageSatisfyRatioCell> create(const std::string& reuseIdentifier);
    explicit FrontpageSatisfyRatioCell(platform::CreateKey, const std::string& reuseIdentifier);

    // The chart and its period follow the question; the question is read, not kept.
    void setModel(const std::optional<QuestionOptionModel>& model);

    const std::shared_ptr<SatisfyRationView>& ratioView() const { return m_ratioView; }

    void layoutSubviews() override;

  private:
    std::shared_ptr<SatisfyRationView> m_ratioView;
};

} // namespace vuvar
