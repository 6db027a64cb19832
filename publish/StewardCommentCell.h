#pragma once
// One reply line under a question: "name:text" for a staff member, "回复name:text" for a resident,
// the name in the accent colour.
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "publish/StewardReplyModel.h"

#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class StewardCommentCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "identifier_comment";

    static std::shared_ptr<StewardCommentCell> create(const std::string& reuseIdentifier = kReuseIdentifier);
    StewardCommentCell(platform::CreateKey, const std::string& reuseIdentifier);

    void setDataModel(const StewardReplyModel& model);
    const std::optional<StewardReplyModel>& dataModel() const { return m_dataModel; }
    const std::shared_ptr<platform::Label>& commentLabel() const { return m_commentLabel; }

    // The line as shown.
    static std::string lineText(const StewardReplyModel& model);
    // The line's text height at the width deviceWidth - 90, plus 5.
    static double getCellHeight(const StewardReplyModel& model);

  private:
    std::shared_ptr<platform::Label> m_commentLabel;
    std::optional<StewardReplyModel> m_dataModel;
};

} // namespace vuvar
