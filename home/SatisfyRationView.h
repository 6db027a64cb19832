#pragma once
// The satisfaction chart: one bar per answer option rising from a base line, its percentage
// riding above it and its label written down under it, over a fixed scale (ticks at 50 and 100)
// with the period in the top-right corner. Only seven columns fit the width.
#include "core/AnswerOptionModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class SatisfyRationView : public platform::View {
  public:
    static std::shared_ptr<SatisfyRationView> create(const platform::Rect& frame);
    explicit SatisfyRationView(platform::CreateKey, const platform::Rect& frame);

    // Replaces the bars and labels: one per option, the first seven only; none clears the plot.
    void setDataArray(const std::vector<AnswerOptionModel>& dataArray);
    // The text above a bar: the share to the nearest whole percent.
    static std::string percentText(double percent);

    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }
    const std::vector<std::shared_ptr<platform::View>>& ratioViews() const { return m_ratioViews; }
    const std::shared_ptr<platform::View>& containerView() const { return m_containerView; }
    const std::vector<std::string>& descLabelArray() const { return m_descLabelArray; }

    void draw(platform::Canvas& canvas, const platform::Rect& rect) override;

    // The base line the bars stand on; 100 % reaches kBaseLine - kFullHeight.
    static constexpr double kBaseLine = 90;
    static constexpr double kFullHeight = 60;
    static constexpr int kVisibleColumns = 7;
    // The horizontal distance between two bars on a device of that width.
    static float columnStep(double deviceWidth);

  private:
    std::shared_ptr<platform::Label> m_timeLabel;
    std::vector<std::shared_ptr<platform::View>> m_ratioViews;
    std::shared_ptr<platform::View> m_containerView;
    std::vector<std::string> m_descLabelArray;
};

} // namespace vuvar
