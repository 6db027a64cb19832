#pragma once
// The visitor pass card: a white card with a coloured head (logo and "访客证"), a status stamp, the
// pass's digital password and QR code, the visitor's name and phone, the kind of validity and the
// visit date, a warning line, and at the bottom the person visited, that person's phone and the
// address. It only shows an AuthorizationDetailModel: no requests, no touches of its own.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "visitor/AuthorizationDetailModel.h"
#include "visitor/HighlightTailLabel.h"

#include <memory>
#include <optional>

namespace vuvar {

class AuthorizationVisitorView : public platform::View {
  public:
    static constexpr double kBodyWidth = 257;
    static constexpr double kQrSide = 104;
    static constexpr double kStampSide = 109;
    static constexpr double kStampTop = 75;
    static constexpr double kHeadHeight = 95;
    static constexpr const char* kWarningText = "为了保证小区安全，请勿随意泄露二维码给无关人员!";

    static std::shared_ptr<AuthorizationVisitorView> create(const platform::Rect& frame = {});
    AuthorizationVisitorView(platform::CreateKey key, const platform::Rect& frame);

    void initviews();
    // Stores the model and fills the views.
    void setModel(const AuthorizationDetailModel& model);
    const std::optional<AuthorizationDetailModel>& model() const { return m_model; }

    // The stamp for a status text ("5" is expired); none for any other value.
    static const char* statusPictureName(const std::string& statusEnum);
    // The highlight colour of the validity and the date.
    static platform::Color highlightColor();

    void layoutSubviews() override;

    const std::shared_ptr<platform::ImageView>& statusImageView() const { return m_statusImageView; }
    const std::shared_ptr<platform::Label>& digitalPswLabel() const { return m_digitalPswLabel; }
    const std::shared_ptr<platform::ImageView>& qrCodeImageView() const { return m_qrCodeImageView; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::Label>& phoneVisitorLabel() const { return m_phoneVisitorLabel; }
    const std::shared_ptr<HighlightTailLabel>& permitTypeLabel() const { return m_permitTypeLabel; }
    const std::shared_ptr<HighlightTailLabel>& visitTimeLabel() const { return m_visitTimeLabel; }
    const std::shared_ptr<platform::Label>& ownerLabel() const { return m_ownerLabel; }
    const std::shared_ptr<platform::Label>& phoneOwnerLabel() const { return m_phoneOwnerLabel; }
    const std::shared_ptr<platform::Label>& visitAddress() const { return m_visitAddress; }

  private:
    std::shared_ptr<platform::Label> smallLabel();

    std::shared_ptr<platform::ImageView> m_statusImageView;
    std::shared_ptr<platform::Label> m_digitalPswLabel;
    std::shared_ptr<platform::ImageView> m_qrCodeImageView;
    std::shared_ptr<platform::Label> m_nameLabel;
    std::shared_ptr<platform::Label> m_phoneVisitorLabel;
    std::shared_ptr<HighlightTailLabel> m_permitTypeLabel;
    std::shared_ptr<HighlightTailLabel> m_visitTimeLabel;
    std::shared_ptr<platform::Label> m_ownerLabel;
    std::shared_ptr<platform::Label> m_phoneOwnerLabel;
    std::shared_ptr<platform::Label> m_visitAddress;
    std::optional<AuthorizationDetailModel> m_model;

    std::shared_ptr<platform::ImageView> m_head;
    std::shared_ptr<platform::ImageView> m_logo;
    std::shared_ptr<platform::Label> m_title;
    std::shared_ptr<platform::ImageView> m_visitorPhoneIcon;
    std::shared_ptr<platform::Label> m_warning;
    std::shared_ptr<platform::View> m_separator;
    std::shared_ptr<platform::ImageView> m_residentPhoneIcon;
};

} // namespace vuvar
