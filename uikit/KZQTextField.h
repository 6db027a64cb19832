#pragma once
// A one-line text field in one of three presets: free content, a centred number, or money. Money
// mode takes at most five digits before the point and two after, refuses a second point, and on
// ending completes ".5" to "0.5" and "12." to "12.0". Elsewhere an optional length limit cuts
// the text (between characters, never while an input method composes).
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>

namespace vuvar {

class KZQTextField : public platform::TextField {
  public:
    static std::shared_ptr<KZQTextField> initForContent();
    static std::shared_ptr<KZQTextField> initForValue();
    static std::shared_ptr<KZQTextField> initForMoney();
    explicit KZQTextField(platform::CreateKey, const platform::Rect& frame = {});

    // The longest text allowed; 0 or less: no limit. Ignored in money mode.
    std::int64_t maxTextCount() const { return m_maxTextCount; }
    void setMaxTextCount(std::int64_t count);
    bool hasDecimal() const { return m_hasDecimal; }
    void setHasDecimal(bool hasDecimal) { m_hasDecimal = hasDecimal; }
    bool isMoney() const { return m_isMoney; }
    void setIsMoney(bool isMoney) { m_isMoney = isMoney; }

    // Handlers of the field's own notifications.
    void didTextFieldEditTexting();
    void didTextFieldChangeEditMoney();
    void didTextFieldEndEditMoney();
    void checkMoney();

  private:
    std::shared_ptr<platform::NotificationCenter::Token> observe(const char* name,
                                                                 void (KZQTextField::*handler)());

    bool m_hasDecimal = false;
    bool m_isMoney = false;
    std::int64_t m_maxTextCount = 0;
    std::shared_ptr<platform::NotificationCenter::Token> m_lengthLimit;
    std::shared_ptr<platform::NotificationCenter::Token> m_moneyChanged;
    std::shared_ptr<platform::NotificationCenter::Token> m_moneyEnded;
};

} // namespace vuvar
