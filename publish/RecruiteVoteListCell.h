/*
 * Declares the sign-up row. create builds one under the list's reuse identifier by default,
 * setModel fills it, and the accessors expose the stored model and the subviews.
 */
#pragma once
// A sign-up row: the person's name and phone number, and the picture of the first attachment
// when the sign-up has one.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "publish/RecruitVoteModel.h"

#include <memory>
#include <string>

namespace vuvar {

class RecruiteVoteListCell : public platform::TableViewCell {
  public:
    // Must match the identifier the list registers and dequeues with.
    static constexpr const char* kReuseIdentifier = "RecruiteVoteListCell";

    static std::shared_ptr<RecruiteVoteListCell>
    create(const std::string& reuseIdentifier = kReuseIdentifier);
    RecruiteVoteListCell(platform::CreateKey, const std::string& reuseIdentifier);

    void setModel(const RecruitVoteModel& model);
    // The last model passed to setModel, or a default-built one before any call.
    const RecruitVoteModel& model() const { return m_model; }

    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::Label>& phoneLabel() const { return m_phoneLabel; }
    const std::shared_ptr<platform::ImageView>& attachment() const { return m_attachment; }

  private:
    void initViews();

    RecruitVoteModel m_model;
    std::shared_ptr<platform::Label> m_nameLabel;
    std::shared_ptr<platform::Label> m_phoneLabel;
    std::shared_ptr<platform::ImageView> m_attachment;
};

} // namespace vuvar
