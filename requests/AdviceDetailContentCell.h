#pragma once
// A block of text with its picture grid under it: the text of a complaint or suggestion, or of a
// steward's reply to it. A tap on a picture opens the image browser over the host screen.
#include "media/PattemPictureView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "requests/AdviceModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

class AdviceDetailContentCell : public platform::TableViewCell {
  public:
    static constexpr double kTextTop = 13;
    static constexpr double kGridGap = 8;
    static constexpr double kBottom = 8;
    static constexpr double kFontSize = 13;

    static std::shared_ptr<AdviceDetailContentCell> create();
    explicit AdviceDetailContentCell(platform::CreateKey);

    void setAdviceModel(const AdviceModel& model);
    void setAdviceReplyModel(const AdviceReplyModel& model);
    const std::optional<AdviceModel>& adviceModel() const { return m_adviceModel; }
    const std::optional<AdviceReplyModel>& adviceReplyModel() const { return m_adviceReplyModel; }

    // The row's height for the model; 0 for none.
    static double getHeightByAdviceModel(const AdviceModel* model);
    static double getHeightByAdviceReplyModel(const AdviceReplyModel* model);

    std::shared_ptr<platform::ViewController> superVC() const { return m_superVC.lock(); }
    void setSuperVC(const std::shared_ptr<platform::ViewController>& vc) { m_superVC = vc; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<PattemPictureView>& pattemPicturesView() const { return m_pattemPicturesView; }

    void layoutSubviews() override;

  private:
    void initViews();
    void show(const std::string& content, const std::vector<ImageModel>& images);
    static double textHeight(const std::string& content);
    static double heightFor(const std::string& content, const std::vector<ImageModel>& images);

    std::shared_ptr<platform::Label> m_contentLabel;
    std::optional<AdviceModel> m_adviceModel;
    std::optional<AdviceReplyModel> m_adviceReplyModel;
    std::weak_ptr<platform::ViewController> m_superVC;
    std::shared_ptr<PattemPictureView> m_pattemPicturesView;
    double m_textHeight = 0;
};

} // namespace vuvar
