/*
 * Loads one authorisation by id and builds its pass screen when the reply arrives. viewDidLoad
 * sends the request, and its success handler maps the "visitorAuth" object into m_model and calls
 * loadScrollView. That method stacks the record panel and the pass card in a content view inside a
 * scroll view, and sets the scrolled size from the record count. The scroll view, the card and the
 * instructions button are each made once behind a null check. The content view and the record
 * panel are made on every call.
 */
#include "visitor/AuthorizationVisiterViewController.h"

#include "core/KZQAPIUrl.h"
#include "core/PageTargets.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "uikit/DateHelper.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIViewCommon.h"
#include "visitor/VisitorTexts.h"

namespace vuvar {

namespace {

constexpr double kInset = 15;
// The record panel's title band: the first separator line sits at this y.
constexpr double kPanelTitleHeight = 49;

std::shared_ptr<platform::Label> panelLabel(const std::string& text, double size) {
    auto label = platform::Label::create();
    label->setText(text);
    label->setFont(platform::Font::system(size));
    label->setTextColor(platform::Color::fromHex(0x555555));
    return label;
}

} // namespace

std::shared_ptr<AuthorizationVisiterViewController>
AuthorizationVisiterViewController::create(std::int64_t authorizationID) {
    return platform::make<AuthorizationVisiterViewController>(authorizationID);
}

AuthorizationVisiterViewController::AuthorizationVisiterViewController(platform::CreateKey key,
                                                                       std::int64_t authorizationID)
    : KZQBaseViewController(key), m_authorizationID(authorizationID) {}

void AuthorizationVisiterViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    setTitle("访客证");
    loadNetData();
}

void AuthorizationVisiterViewController::loadNetData() {
    addPostRequestWithUrl(KZQAPIUrl::urlForPropertyAuthorizationDetail(),
                          platform::Json{{"id", m_authorizationID}},
                          {.success = [this](const platform::Json& data, const Message&) {
                              // A reply whose data is not an object leaves the screen as it is.
                              if (!data.is_object()) return;
                              // A reply without the authorisation leaves the screen empty.
                              auto auth = data.find("visitorAuth");
                              if (auth == data.end() || !auth->is_object()) return;
                              // Replaces any earlier model before the screen is built from it.
                              m_model = platform::fromJson<AuthorizationDetailModel>(*auth);
                              loadScrollView();
                          }});
    startFirstRequest(true, loadingBackground);
}

std::shared_ptr<platform::View> AuthorizationVisiterViewController::getRecordView(
    const std::vector<AuthorizationRecordModel>& records) const {
    auto panel = platform::View::create();
    // With no records the panel has no background or subviews, so it stays invisible though it is
    // still given a 49-point frame.
    if (records.empty()) return panel;
    // Matches the panel width that loadScrollView sets: the screen minus 15 on each side.
    const double width = UIDeviceCommon::deviceWidth() - 2 * kInset;
    panel->setBackgroundColor(platform::Color::white());
    panel->layer().setCornerRadius(10);
    panel->setClipsToBounds(true);
    auto title = panelLabel("访客记录", 16);
    title->setFrame({kInset, kInset, width - kInset, 16});
    panel->addSubview(title);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // For record 2, row is 80: its line sits at y 129 and its labels at y 140, 11 points below
        // the line.
        const double row = kRecordRowHeight * static_cast<double>(i);
        auto line = UIViewCommon::lineViewWithPointYY(kPanelTitleHeight + row);
        line->setFrame({kInset, kPanelTitleHeight + row, width - 2 * kInset, 0.5});
        panel->addSubview(line);
        auto time = panelLabel(
            DateHelper::dateFromServerTime(records[i].visitTime.value_or(0), DateHelper::kDaySecond), 12);
        time->setFrame({width - kInset - 130, 60 + row, 130, 12});
        panel->addSubview(time);
        auto gate = panelLabel(records[i].gateDesc, 12);
        // On a 375-point screen width is 345: the time is 130 wide at x 200, and the gate is 180
        // wide from x 15, ending 5 points before the time. max stops a negative width on a narrow
        // panel.
        gate->setFrame({kInset, 60 + row, std::max(0.0, width - kInset - 130 - 5 - kInset), 12});
        panel->addSubview(gate);
    }
    return panel;
}

void AuthorizationVisiterViewController::loadScrollView() {
    if (!m_model) return;
    const double W = UIDeviceCommon::deviceWidth(), H = UIDeviceCommon::deviceHeight();
    const auto n = static_cast<double>(m_model->visitRecords.size());
    // The content, as wide as the screen; its height comes last.
    m_contentView = platform::View::create(platform::Rect{0, 0, W, 0});
    m_contentView->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    // The visit records on top.
    m_recordView = getRecordView(m_model->visitRecords);
    // One 40-point row per record under the 49-point title; 3 records give 169.
    m_recordView->setFrame({kInset, kInset, W - 2 * kInset, kRecordRowHeight * n + kPanelTitleHeight});
    m_contentView->addSubview(m_recordView);
    // The pass starts below them.
    const double Y = n == 0 ? 0 : static_cast<float>(kRecordRowHeight * n + 74);
    // The scroll view that holds the content, made once.
    if (!m_authorScrollView) {
        // Sized from the view's bounds at the first build only.
        m_authorScrollView = platform::ScrollView::create(view()->bounds());
        m_authorScrollView->setShowsVerticalScrollIndicator(false);
        view()->addSubview(m_authorScrollView);
    }
    m_authorScrollView->addSubview(m_contentView);
    // The pass itself, taller on a tall screen.
    const bool tall = H > kShortScreen;
    if (!m_authorPassportView) {
        // The card gets the model only when it is first made; a later build keeps its first
        // contents.
        m_authorPassportView = AuthorizationVisitorView::create({12, Y + 10, W - 24, tall ? 480.0 : 400.0});
        m_contentView->addSubview(m_authorPassportView);
        m_authorPassportView->setModel(*m_model);
    }
    // The content's height and the scrolled size.
    const double height = Y + (tall ? 510 : 430);
    UIViewCommon::setHeight(*m_contentView, height);
    m_authorScrollView->setContentSize({W, height});
    // No item on the right of the bar.
    navigationItem().setRightBarButtonItem(nullptr);
    // The instructions button in the pass's corner, made once.
    if (!m_introductionButton) {
        // Sits in the card's top-right 50 by 50 corner, so the card must be made and sized first.
        m_introductionButton =
            platform::Button::create(platform::ButtonType::custom,
                                     platform::Rect{m_authorPassportView->bounds().width - 50, 0, 50, 50});
        m_introductionButton->setImage(platform::Image::named(Pictures::kPassInstruction),
                                       platform::ControlStateNormal);
        m_introductionButton->addTarget(
            platform::weakCall(this, &AuthorizationVisiterViewController::onInstructionClick),
            platform::ControlEventTouchUpInside);
        m_authorPassportView->addSubview(m_introductionButton);
    }
}

void AuthorizationVisiterViewController::onInstructionClick() {
    // When no web page maker is registered, the button does nothing.
    const auto& make = PageTargets::shared().titledWebView;
    if (!make) return;
    if (auto navigation = navigationController())
        navigation->pushViewController(make("相关说明", KZQAPIUrl::urlForAuthorizationInstruction()), true);
}

void AuthorizationVisiterViewController::viewWillAppear(bool animated) {
    KZQBaseViewController::viewWillAppear(animated);
    // Paired with the restore in viewWillDisappear so the bar's previous state comes back when the
    // screen goes away.
    m_systemBar.show(*this, animated);
}

void AuthorizationVisiterViewController::viewWillDisappear(bool animated) {
    KZQBaseViewController::viewWillDisappear(animated);
    m_systemBar.restore(*this, animated);
}

} // namespace vuvar
