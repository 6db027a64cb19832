#pragma once
// The resident card over the whole app: head picture, name, phone number and one line per house
// address in a white box that slides up over a dimmed backdrop and slides down again on a tap
// outside it. Nothing on it reacts to a tap. The key window holds it while it shows.
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "publish/CommunityStewardUserMsgModel.h"

#include <memory>
#include <vector>

namespace vuvar {

class CommunityStewardClientMessageView : public platform::View {
  public:
    static constexpr double kAnimationDuration = 0.3;

    static std::shared_ptr<CommunityStewardClientMessageView>
    create(const CommunityStewardUserMsgModel& model);
    explicit CommunityStewardClientMessageView(platform::CreateKey);

    void setupBackgroundView();
    void setupContentView();
    void setModel(const CommunityStewardUserMsgModel& model);
    // Over the key window, sliding in; taps close it only once it has arrived.
    void show();
    void onBlackShadowTap(platform::GestureRecognizer& recognizer);
    void onCancel();

    const std::shared_ptr<platform::View>& shadowView() const { return m_shadowView; }
    const std::shared_ptr<platform::View>& containView() const { return m_containView; }
    const std::shared_ptr<platform::ImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::Label>& phoneLabel() const { return m_phoneLabel; }
    const std::shared_ptr<platform::View>& lineView() const { return m_lineView; }
    const std::vector<std::shared_ptr<platform::Label>>& addressArray() const { return m_addressArray; }

  private:
    std::shared_ptr<platform::View> m_shadowView;
    std::shared_ptr<platform::View> m_containView;
    std::shared_ptr<platform::ImageView> m_headImageView;
    std::shared_ptr<platform::Label> m_nameLabel;
    std::shared_ptr<platform::Label> m_phoneLabel;
    std::shared_ptr<platform::View> m_lineView;
    std::vector<std::shared_ptr<platform::Label>> m_addressArray;
};

} // namespace vuvar
