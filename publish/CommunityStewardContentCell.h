#pragma once
// An earlier question row that no list uses: it keeps the question it is given but shows a fixed
// sample (nickname and a 224-character text) whatever the question; its height is the sample's.
// A tap on the head button hands the kept question to the row's block.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "publish/CommunityStewardModel.h"
#include "publish/CommunityStewardPicturesView.h"

#include <functional>
#include <memory>
#include <string>

namespace vuvar {

class CommunityStewardContentCell : public platform::TableViewCell {
  public:
    using HeadImageClickBlock = std::function<void(const CommunityStewardModel& model)>;
    static constexpr const char* kSampleName = "管家小助手";

    static std::shared_ptr<CommunityStewardContentCell> create(const std::string& reuseIdentifier = {});
    CommunityStewardContentCell(platform::CreateKey, const std::string& reuseIdentifier);

    void setModel(const CommunityStewardModel& model);
    const CommunityStewardModel& model() const { return m_model; }
    void setOnHeadImageClickBlock(HeadImageClickBlock block) { m_onHeadImageClickBlock = std::move(block); }
    void onHeadImageClick();

    // The sample's height at deviceWidth - 70 (at most 999) plus 40, for any question.
    static double getHeightByModel(const CommunityStewardModel& model);
    // 32 hexadecimal digits seven times.
    static std::string sampleText();

    const std::shared_ptr<platform::Button>& headImageButton() const { return m_headImageButton; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<CommunityStewardPicturesView>& picturesView() const { return m_picturesView; }

    void layoutSubviews() override;

  private:
    void initViews();

    std::shared_ptr<platform::Button> m_headImageButton;
    std::shared_ptr<platform::Label> m_nameLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
    std::shared_ptr<CommunityStewardPicturesView> m_picturesView;
    std::shared_ptr<platform::Label> m_timeLabel;
    CommunityStewardModel m_model;
    HeadImageClickBlock m_onHeadImageClickBlock;
    double m_contentHeight = 50;
};

} // namespace vuvar
