#pragma once
// "访客证": one visitor authorisation: the panel of visits made with it (when there are any), the
// pass card with its QR code, and on the card's corner a button that opens the instructions page.
// Opened from the authorisation list.
#include "core/KZQBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "visitor/AuthorizationDetailModel.h"
#include "visitor/AuthorizationVisitorView.h"
#include "visitor/SystemBarShown.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vuvar {

class AuthorizationVisiterViewController : public KZQBaseViewController {
  public:
    static constexpr double kRecordRowHeight = 40;
    static constexpr double kShortScreen = 460;

    // initWithAuthorizationID:
    static std::shared_ptr<AuthorizationVisiterViewController> create(std::int64_t authorizationID);
    AuthorizationVisiterViewController(platform::CreateKey key, std::int64_t authorizationID);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadNetData();
    // Builds the screen from the model; nothing while there is none.
    void loadScrollView();
    // The panel of visit records: nothing to see without records.
    std::shared_ptr<platform::View> getRecordView(const std::vector<AuthorizationRecordModel>& records) const;
    void onInstructionClick();

    std::int64_t authorizationID() const { return m_authorizationID; }
    const std::optional<AuthorizationDetailModel>& model() const { return m_model; }
    const std::shared_ptr<platform::ScrollView>& authorScrollView() const { return m_authorScrollView; }
    const std::shared_ptr<AuthorizationVisitorView>& authorPassportView() const {
        return m_authorPassportView;
    }
    const std::shared_ptr<platform::Button>& introductionButton() const { return m_introductionButton; }
    const std::shared_ptr<platform::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<platform::View>& recordView() const { return m_recordView; }

  private:
    SystemBarShown m_systemBar;
    std::shared_ptr<platform::ScrollView> m_authorScrollView;
    std::shared_ptr<AuthorizationVisitorView> m_authorPassportView;
    std::int64_t m_authorizationID = 0;
    std::optional<AuthorizationDetailModel> m_model;
    std::shared_ptr<platform::Button> m_introductionButton;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::View> m_recordView;
};

} // namespace vuvar
