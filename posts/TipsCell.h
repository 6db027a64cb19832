#pragma once
// A row of one centred light-grey line across the whole row ("暂无回复!"), without a highlight.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vuvar {

class TipsCell : public platform::TableViewCell {
  public:
    static std::shared_ptr<TipsCell> create(const std::string& reuseIdentifier, const std::string& text);
    TipsCell(platform::CreateKey, const std::string& reuseIdentifier, const std::string& text);

    const std::shared_ptr<platform::Label>& tipsLabel() const { return m_tipsLabel; }

  private:
    std::shared_ptr<platform::Label> m_tipsLabel;
};

} // namespace vuvar
