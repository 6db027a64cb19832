/*
 * Builds the sign-up row once at construction and refills it on each setModel. The name label,
 * phone label and picture view are laid out with constraints and centred vertically, so the row
 * height set by the list decides where they sit. setModel stores the model, writes empty text for
 * absent fields and hides the picture when there is no attachment.
 */
#include "publish/RecruiteVoteListCell.h"

#include "platform/ui/LayoutConstraints.h"
#include "posts/RowLook.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

using namespace platform;

std::shared_ptr<RecruiteVoteListCell> RecruiteVoteListCell::create(const std::string& reuseIdentifier) {
    return platform::make<RecruiteVoteListCell>(reuseIdentifier);
}

RecruiteVoteListCell::RecruiteVoteListCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, TableViewCellStyle::defaultStyle, reuseIdentifier) {
    initViews();
}

void RecruiteVoteListCell::initViews() {
    const auto& content = contentView();
    m_nameLabel = Label::create("", Font::system(14));
    m_nameLabel->setTextColor(RowLook::kDarkGray);
    m_nameLabel->setNumberOfLines(0);
    content->addSubview(m_nameLabel);
    // The name spans x 15 to 85; the phone label starts at 88, leaving a 3-point gap.
    m_nameLabel->constraints().leftTo(nullptr, 15).width(70).height(14).centerYTo(nullptr);

    m_phoneLabel = Label::create("", Font::system(14));
    m_phoneLabel->setTextColor(RowLook::kDarkGray);
    m_phoneLabel->setNumberOfLines(0);
    content->addSubview(m_phoneLabel);
    m_phoneLabel->constraints().leftTo(nullptr, 88).rightTo(nullptr, -15).height(14).centerYTo(nullptr);

    m_attachment = ImageView::create();
    content->addSubview(m_attachment);
    m_attachment->constraints().rightTo(nullptr, -10).size({45, 45}).centerYTo(nullptr);
}

void RecruiteVoteListCell::setModel(const RecruitVoteModel& model) {
    m_model = model;
    m_nameLabel->setText(model.name.value_or(""));
    m_phoneLabel->setText(model.phone.value_or(""));
    // The hidden flag is set one way or the other on every call, so a reused row never keeps an
    // earlier sign-up's picture.
    if (!model.attachList || model.attachList->empty()) {
        m_attachment->setHidden(true);
        return;
    }
    m_attachment->setHidden(false);
    UIImageViewCommon::loadImageWithUrl(*m_attachment, model.attachList->front().attachKey.value_or(""));
}

} // namespace vuvar
