/*
 * Builds a bottom panel with cancel and confirm buttons and puts a fresh date-and-time picker on
 * it at each show(). Confirm reports the picked date to the delegate; either button then removes
 * the whole view.
 */
#include "uikit/DatePickerView.h"

#include "uikit/UIColorCommon.h"

namespace vuvar {

std::shared_ptr<DatePickerView> DatePickerView::create(const platform::Rect& frame) {
    return platform::make<DatePickerView>(frame);
}

DatePickerView::DatePickerView(platform::CreateKey key, const platform::Rect& frame) : View(key, frame) {
    const double width = frame.width;
    // The panel's top is frame.height - 256, so a 600-point view puts it at 344. The flexible top
    // margin keeps it pinned to the bottom when the view resizes.
    m_panel = platform::View::create({0, frame.height - kPanelHeight, width, kPanelHeight});
    m_panel->setBackgroundColor(platform::Color::white());
    m_panel->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                 platform::AutoresizingFlexibleTopMargin);
    addSubview(m_panel);

    struct ButtonEntry {
        const char* title;
        int tag;
        platform::Rect frame;
        unsigned mask;
    };
    // Confirm's x is width - 50, so in a 375-point view it sits at 325. That leaves a 10-point
    // right edge matching Cancel's left one.
    const ButtonEntry buttons[] = {
        {"取消", kCancelTag, {10, 0, 40, 40}, platform::AutoresizingFlexibleRightMargin},
        {"确定", kConfirmTag, {width - 50, 0, 40, 40}, platform::AutoresizingFlexibleLeftMargin},
    };
    for (const auto& entry : buttons) {
        auto button = platform::Button::create(platform::ButtonType::custom, entry.frame);
        button->setTitle(entry.title);
        button->setTitleColor(UIColorCommon::colorForDefaultColor());
        button->setTag(entry.tag);
        button->setAutoresizingMask(entry.mask);
        // Both buttons share this handler, which tells them apart by tag.
        button->addTarget([this](platform::Control& sender) { touchAction(sender); },
                          platform::ControlEventTouchUpInside);
        m_panel->addSubview(button);
    }
}

void DatePickerView::show() {
    // Each show() replaces the earlier picker, so limits changed since then take effect and
    // pickers never pile up.
    if (m_datePicker) m_datePicker->removeFromSuperview();
    const double width = m_panel->bounds().width;
    // The picker's top is 256 - 216 = 40, just below the 40-point-high buttons.
    m_datePicker = platform::DatePicker::create({0, kPanelHeight - kPickerHeight, width, kPickerHeight});
    m_datePicker->setDatePickerMode(platform::DatePickerMode::dateAndTime);
    m_datePicker->setMinimumDate(m_minimumDate);
    m_datePicker->setMaximumDate(m_maximumDate);
    m_datePicker->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                      platform::AutoresizingFlexibleTopMargin);
    m_panel->addSubview(m_datePicker);
}

void DatePickerView::touchAction(platform::Control& sender) {
    // The button belongs to this view: keep the view while it leaves its parent.
    auto keep = shared_from_this();
    switch (sender.tag()) {
    case kConfirmTag: {
        std::optional<double> date;
        // Before any show() there is no picker, so the delegate receives no date.
        if (m_datePicker) date = m_datePicker->date();
        // The view's own tag goes with the date so one delegate can tell several pickers apart. A
        // delegate that is already gone is skipped, and the view is removed all the same.
        if (auto delegate = m_callDelegate.lock()) delegate->getDate(date, tag());
        removeFromSuperview();
        break;
    }
    case kCancelTag:
        removeFromSuperview();
        break;
    default:
        break;
    }
}

} // namespace vuvar
