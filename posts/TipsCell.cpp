/*
 * Builds a tips row whose single view is one centred, light-grey, 17-point label pinned to all
 * four edges of the content view, so the text centres across the whole row. The text is fixed when
 * the cell is made, and selection shows no highlight.
 */
#include "posts/TipsCell.h"

#include "platform/ui/LayoutConstraints.h"
#include "posts/RowLook.h"

namespace vuvar {

std::shared_ptr<TipsCell> TipsCell::create(const std::string& reuseIdentifier, const std::string& text) {
    return platform::make<TipsCell>(reuseIdentifier, text);
}

TipsCell::TipsCell(platform::CreateKey key, const std::string& reuseIdentifier, const std::string& text)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    m_tipsLabel = platform::Label::create(text, platform::Font::system(17));
    m_tipsLabel->setTextColor(RowLook::kLightGray);
    m_tipsLabel->setTextAlignment(platform::TextAlignment::center);
    contentView()->addSubview(m_tipsLabel);
    m_tipsLabel->constraints().edgesTo(nullptr);
    setSelectionStyle(platform::TableViewCellSelectionStyle::none);
}

} // namespace vuvar
