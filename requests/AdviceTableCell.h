#pragma once
// A row of the complaints and suggestions list: the type name with the filing time, "已回复" or
// "未回复", and the first two lines of the request's text.
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "requests/AdviceModel.h"

#include <memory>
#include <string>

namespace vuvar {

class AdviceTableCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "AdviceTableCell";
    static constexpr const char* kRepliedText = "已回复";
    static constexpr const char* kNotRepliedText = "未回复";

    static std::shared_ptr<AdviceTableCell> create(const std::string& reuseIdentifier = kReuseIdentifier);
    AdviceTableCell(platform::CreateKey, const std::string& reuseIdentifier);

    // Fills the labels; the cell keeps no reference to the model.
    void setModel(const AdviceModel& model);

    const std::shared_ptr<platform::Label>& typeLabel() const { return m_typeLabel; }
    const std::shared_ptr<platform::Label>& statusLabel() const { return m_statusLabel; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }

    void layoutSubviews() override;

  private:
    void initViews();

    std::shared_ptr<platform::Label> m_typeLabel;
    std::shared_ptr<platform::Label> m_statusLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
};

} // namespace vuvar
