#pragma once
// A visitor record's row: the visit date, the visitor's name, the kind of validity and a status
// picture on the right. Used by the visit history and the authorisation list.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "visitor/VisitorListModel.h"

#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class AuthorizationListCell : public platform::TableViewCell {
  public:
    static constexpr double kHeight = 70;
    static constexpr double kStatusSide = 40;

    static std::shared_ptr<AuthorizationListCell> create(const std::string& reuseIdentifier = {});
    AuthorizationListCell(platform::CreateKey, const std::string& reuseIdentifier);

    // Keeps the model and fills the views; an absent model changes nothing.
    void setDataModel(const std::optional<VisitorListModel>& model);
    const std::optional<VisitorListModel>& dataModel() const { return m_dataModel; }

    // The picture name for a status text ("3" is entered); none for any other value.
    static const char* statusPictureName(const std::string& statusEnum);

    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<platform::ImageView>& statusImageView() const { return m_statusImageView; }

    void layoutSubviews() override;

  private:
    void initViews();

    std::shared_ptr<platform::Label> m_timeLabel;
    std::shared_ptr<platform::Label> m_nameLabel;
    std::shared_ptr<platform::Label> m_countLabel;
    std::shared_ptr<platform::ImageView> m_statusImageView;
    std::optional<VisitorListModel> m_dataModel;
};

} // namespace vuvar
