/*
 * Runs the reply screen. viewDidLoad builds a table whose only row is the text-with-pictures cell,
 * with the confirm button in the table's footer. The cell reports back through three blocks (its
 * new height, its picture count and the uploaded pictures' hashes), and these update the
 * controller's fields. onReplyClick reads the text and the stored hashes into a
 * ReqAdviceReplyModel and posts it. didSend then passes the server's answer to the success block,
 * shows the message and closes the screen.
 */
#include "requests/AdviceReplyController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "uikit/LocalizedText.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/ZIZAlertView.h"

namespace vuvar {

std::shared_ptr<AdviceReplyController> AdviceReplyController::create(std::int64_t detailID) {
    return platform::make<AdviceReplyController>(detailID);
}

AdviceReplyController::AdviceReplyController(platform::CreateKey key, std::int64_t detailID)
    : KZQPlainViewController(key), m_detailID(detailID) {}

void AdviceReplyController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    setNaviBarTitle(kTitle);
    loadTableView();
}

void AdviceReplyController::loadTableView() {
    const auto bounds = view()->bounds();
    // The table starts below the top bars and fills the rest of the view, and the flexible mask
    // keeps it sized when the view resizes.
    m_dataTableView = platform::TableView::create({0, platform::NavigationBar::kTopBarsHeight, bounds.width,
                                                   bounds.height - platform::NavigationBar::kTopBarsHeight});
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForR(247, 247, 247));
    // The table gets weak references as its data source and delegate, so it does not keep the
    // controller alive.
    m_dataTableView->setDataSource(platform::weakFrom<AdviceReplyController>(this));
    m_dataTableView->setDelegate(platform::weakFrom<AdviceReplyController>(this));
    view()->addSubview(m_dataTableView);

    auto footer = platform::View::create({0, 0, UIDeviceCommon::deviceWidth(), 80});
    m_confirmButton = UIButtonCommon::buttonFillGroundWithTitle(
        "确定", 40, platform::weakCall(this, &AdviceReplyController::onReplyClick));
    footer->addSubview(m_confirmButton);
    m_dataTableView->setTableFooterView(footer);

    m_textPicCell = TextViewByLoadPictureCell::create();
    m_textPicCell->setSuperVC(platform::sharedFrom<KZQBaseViewController>(this));
    m_textPicCell->setPlaceholder(kTitle);
    m_textPicCell->setMaxImageCount(kMaxPictures);
    // The row shows at 197 until the cell reports its own height.
    m_contentCellHeight = kStartHeight;
    auto weak = platform::weakFrom<AdviceReplyController>(this);
    // Each change in the text or picture area comes back here. The height is stored before
    // reloadData so tableView_heightForRowAtIndexPath returns the new value.
    m_textPicCell->setDidUpdateHeightBlock([weak](double height) {
        if (auto self = weak.lock()) {
            self->m_contentCellHeight = height;
            self->m_dataTableView->reloadData();
        }
    });
    m_textPicCell->setGetPictureCountBlock([weak](std::int64_t count) {
        if (auto self = weak.lock()) self->m_pictureCount = count;
    });
    // The latest hash list replaces the stored one, and onReplyClick reads whatever is stored when
    // the button is tapped.
    m_textPicCell->setGetImageHashsBlock(
        [weak](const std::shared_ptr<TextViewByLoadPictureCell::Hashes>& hashes) {
            if (auto self = weak.lock()) self->m_hashArr = hashes;
        });
}

void AdviceReplyController::onReplyClick() {
    // A cell without a text view counts as empty text and stops at the caution below.
    const std::string text =
        m_textPicCell->infoTextView() ? m_textPicCell->infoTextView()->text() : std::string();
    if (text.empty()) {
        ZIZAlertView::showAlertCaution(std::string(kEmptyText));
        return;
    }
    // A picture still on its way has no hash yet: sending now would leave it out of the reply.
    if (m_textPicCell->hasPendingUploads()) {
        ZIZAlertView::showAlertCaution(localizedText(kUploadingKey));
        return;
    }
    ReqAdviceReplyModel bean;
    bean.suggestionId = m_detailID;
    bean.content = text;
    std::vector<ImageModel> images;
    if (m_hashArr)
        for (const auto& hash : *m_hashArr) {
            // At most five hashes are sent: with seven stored, the loop stops after the fifth.
            if (images.size() == static_cast<std::size_t>(kMaxPictures)) break;
            images.push_back(ImageModel{.imageUrl = hash});
        }
    // When no picture hash was collected, bean.images is left untouched.
    if (!images.empty()) bean.images = std::move(images);
    // A one-off request keeps the screen until its reply, so its block may capture `this`.
    requestPostWithUrl(KZQAPIUrl::urlForPropertyAdviceReply(), bean, true,
                       {.success = [this](const platform::Json& data, const Message& message) {
                           didSend(data, message.value_or(""));
                       }});
}

void AdviceReplyController::didSend(const platform::Json& data, const std::string& message) {
    if (m_onReplySuccessBlock) {
        std::shared_ptr<ReqAdviceReplyModel> record;
        // record stays null when the server's data is null. A non-object value becomes a default
        // reply, and an object is parsed into one.
        if (!data.is_null())
            record = std::make_shared<ReqAdviceReplyModel>(
                data.is_object() ? platform::fromJson<ReqAdviceReplyModel>(data) : ReqAdviceReplyModel{});
        m_onReplySuccessBlock(m_detailID, record);
    }
    // The success block runs before the pop, while this screen is still on the stack.
    if (!message.empty()) ZIZAlertView::showAlertCaution(message);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::shared_ptr<platform::TableViewCell>
AdviceReplyController::tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
    // The single row always shows the one cell built in loadTableView, so its text and pictures
    // survive reloads.
    return m_textPicCell;
}

double AdviceReplyController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                const platform::IndexPath&) {
    return m_contentCellHeight;
}

std::shared_ptr<platform::View> AdviceReplyController::tableView_viewForHeaderInSection(platform::TableView&,
                                                                                        int) {
    // Empty views go with the 0.01 heights declared in the header, leaving almost no space around
    // the section.
    return platform::View::create();
}

std::shared_ptr<platform::View> AdviceReplyController::tableView_viewForFooterInSection(platform::TableView&,
                                                                                        int) {
    return platform::View::create();
}

void AdviceReplyController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                              const platform::IndexPath& indexPath) {
    // Deselecting at once keeps the row from staying highlighted after a tap.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

} // namespace vuvar
