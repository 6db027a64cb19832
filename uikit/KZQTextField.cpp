/*
 * Builds text fields in three presets on top of the shared base from makeField, and wires their
 * checks through the default notification centre. observe registers a handler for one
 * notification, acts only on those sent by this field, and returns a token the field stores. Money
 * fields get change and end-editing handlers at creation, and a length limit gets its handler on
 * the first positive setMaxTextCount. The stored tokens keep each observation alive as long as the
 * field.
 */
#include "uikit/KZQTextField.h"

#include "uikit/NSStringCommon.h"
#include "uikit/TextCountLimit.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"

#include <any>
#include <string>

namespace vuvar {

using namespace platform;

namespace {

// What every preset shares: clear, content font, content vertically centred.
std::shared_ptr<KZQTextField> makeField() {
    auto field = platform::make<KZQTextField>();
    field->setBackgroundColor(Color::clear());
    field->setFont(UIFontCommon::fontForTextContentFont());
    field->setContentVerticalAlignment(ControlContentVerticalAlignment::center);
    return field;
}

} // namespace

KZQTextField::KZQTextField(platform::CreateKey key, const Rect& frame) : TextField(key, frame) {}

std::shared_ptr<KZQTextField> KZQTextField::initForContent() {
    auto field = makeField();
    field->setTextColor(UIColorCommon::colorForTextDuplicateBlackColor());
    field->setContentHorizontalAlignment(ControlContentHorizontalAlignment::left);
    field->setClearButtonMode(TextFieldViewMode::whileEditing);
    return field;
}

std::shared_ptr<KZQTextField> KZQTextField::initForValue() {
    auto field = makeField();
    field->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    field->setContentHorizontalAlignment(ControlContentHorizontalAlignment::center);
    field->setTextAlignment(TextAlignment::center);
    field->setKeyboardType(KeyboardType::numberPad);
    field->setClearButtonMode(TextFieldViewMode::never);
    field->layer().setBorderWidth(0.5);
    field->layer().setBorderColor(UIColorCommon::colorForLineColor());
    field->layer().setCornerRadius(3);
    return field;
}

std::shared_ptr<KZQTextField> KZQTextField::initForMoney() {
    auto field = makeField();
    field->setTextColor(UIColorCommon::colorForTextDuplicateBlackColor());
    field->setContentHorizontalAlignment(ControlContentHorizontalAlignment::right);
    field->setTextAlignment(TextAlignment::right);
    field->setKeyboardType(KeyboardType::decimalPad);
    field->setClearButtonMode(TextFieldViewMode::whileEditing);
    // The flag makes the money handlers act and makes setMaxTextCount return without effect from
    // here on.
    field->m_isMoney = true;
    field->m_moneyChanged =
        field->observe(kTextDidChangeNotification, &KZQTextField::didTextFieldChangeEditMoney);
    field->m_moneyEnded =
        field->observe(kTextDidEndEditingNotification, &KZQTextField::didTextFieldEndEditMoney);
    return field;
}

std::shared_ptr<NotificationCenter::Token> KZQTextField::observe(const char* name,
                                                                 void (KZQTextField::*handler)()) {
    // The token goes with the field, so the raw pointer never outlives it.
    return NotificationCenter::defaultCenter().addObserver(name, [this, handler](const Notification& n) {
        // The pointer form of std::any_cast yields null when the notification's object is not a
        // shared_ptr<TextField>. Such notifications are ignored, as are those sent by other
        // fields.
        auto sender = std::any_cast<std::shared_ptr<TextField>>(&n.object);
        if (sender && sender->get() == this) (this->*handler)();
    });
}

void KZQTextField::setMaxTextCount(std::int64_t count) {
    if (m_isMoney) return;
    m_maxTextCount = count;
    // The observer is added only once. Setting the limit back to 0 keeps it, and the handler then
    // does nothing because it rechecks the count.
    if (count > 0 && !m_lengthLimit)
        m_lengthLimit = observe(kTextDidChangeNotification, &KZQTextField::didTextFieldEditTexting);
}

void KZQTextField::didTextFieldEditTexting() {
    // While an input method composes, the limit waits for the composed text.
    if (m_maxTextCount > 0 && !markedTextRange() &&
        NSStringCommon::length(text()) > std::size_t(m_maxTextCount))
        setText(TextCountLimit::prefix(text(), std::size_t(m_maxTextCount)));
}

void KZQTextField::didTextFieldChangeEditMoney() {
    if (!m_isMoney) return;
    std::string money = text();
    // A second point is refused.
    if (m_hasDecimal && !money.empty() && money.back() == '.') money.pop_back();
    // Traces: "12.345" has three decimals, so it is cut to the length of "12" plus 3, giving
    // "12.34". "123456" without a point becomes "12345". m_hasDecimal is taken from the trimmed
    // text and is read by the next change.
    auto point = money.find('.');
    m_hasDecimal = point != std::string::npos;
    if (m_hasDecimal) {
        // Two decimals at most.
        if (NSStringCommon::length(money.substr(point + 1)) > 2)
            money = TextCountLimit::prefix(money, NSStringCommon::length(money.substr(0, point)) + 3);
    } else if (NSStringCommon::length(money) > 5) {
        // At most five digits before a point is typed.
        money = TextCountLimit::prefix(money, 5);
    }
    if (money != text()) setText(money);
}

void KZQTextField::didTextFieldEndEditMoney() {
    checkMoney();
}

void KZQTextField::checkMoney() {
    if (!m_isMoney) return;
    std::string money = text();
    // An empty field is left empty, and a lone "." gets both fixes and becomes "0.0".
    if (money.empty()) return;
    if (money.front() == '.') money.insert(money.begin(), '0');
    if (money.back() == '.') money += '0';
    if (money != text()) setText(money);
}

} // namespace vuvar
