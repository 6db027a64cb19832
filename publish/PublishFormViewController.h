#pragma once
// The one engine of the four publishing forms (steward report, management notice, window photos,
// live-room news). A form is a table of fixed rows: the community row, which opens the multi-choice
// community chooser; a title row (not in the news form); the content row; a picture row built from
// the text-with-pictures cell (not in the notice form); and "提交".
//
// "提交" runs the form's checks in the form's own order and stops at the first that fails with a
// caution tip, sending nothing. Before them, a form whose pictures are still uploading refuses too
// (nothing it could send would hold them). Otherwise it sends one POST through the screen's queue
// under the toast, whose backdrop takes every touch while it shows, so nothing is sent twice. On
// success it shows its success text, tells the list (onSendSuccessBlock) and pops; on a failure
// the form keeps everything for another try.
//
// The forms differ only by their Form description and by the bean they send (sendForm).
#include "core/ChooseCommunityViewControllerDelegate.h"
#include "core/CommunityModel.h"
#include "core/KZQPlainViewController.h"
#include "media/ImageModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "posts/TextViewByLoadPictureCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

class PublishFormViewController : public KZQPlainViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public ChooseCommunityViewControllerDelegate {
  public:
    using SendSuccessBlock = std::function<void()>;

    // What a check looks at; the form lists its checks in its order, each with its tip.
    enum class Check {
        community,       // no community chosen
        title,           // the title blank
        content,         // the content blank
        tooFewPictures,  // fewer hashes than the form's minimum
        tooManyPictures, // more hashes than the picture maximum
    };
    struct CheckRule {
        Check check;
        const char* text;
    };
    struct Form {
        const char* barTitle;
        bool titleRow = true;
        const char* titleLabel = nullptr;  // a label before the title field (the window form)
        const char* pictureHint = nullptr; // the hint under the pictures; none: no picture row
        std::size_t minimumPictures = 0;
        std::vector<CheckRule> checks;
        const char* successText;
    };

    static constexpr const char* kCommunityPlaceholder = "请选择小区";
    static constexpr const char* kTitlePlaceholder = "请输入标题";
    static constexpr const char* kCommandTitle = "提交";
    static constexpr const char* kSeveralCommunities = "%@ 等%ld个小区";
    // The tip while pictures are still uploading (a key of the string table).
    static constexpr const char* kUploadingKey = "user_tips_picturesUploading";
    static constexpr std::size_t kMaximumPictures = 9;
    static constexpr double kCommunityRowHeight = 50;
    static constexpr double kTitleRowHeight = 50;
    static constexpr double kContentRowHeight = 200;
    static constexpr double kPictureHintSpace = 25;
    static constexpr double kFirstPictureCellHeight = 77;
    static constexpr double kCommandRowHeight = 80;

    // ---- what the list sets ----
    const SendSuccessBlock& onSendSuccessBlock() const { return m_onSendSuccessBlock; }
    void setOnSendSuccessBlock(SendSuccessBlock block) { m_onSendSuccessBlock = std::move(block); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Builds the table and every row once.
    void loadTableView();

    // ---- the chooser ----
    void onMultiCommunitySelect(const std::vector<CommunityModel>& communities) override;
    // ---- "提交" ----
    void onCommandButtonClick();

    // ---- the input ----
    const Form& form() const { return m_form; }
    const std::vector<CommunityModel>& currentCommunities() const { return m_currentCommunities; }
    // The chosen identifiers joined by "," ("12,7").
    std::string communityIds() const;
    // The title and the content as typed.
    std::string titleText() const;
    std::string contentText() const;
    // The picture cell's live hashes (empty in a form without pictures).
    const TextViewByLoadPictureCell::Hashes& hashArr() const { return *m_hashArr; }
    // One {"imageUrl": hash} per hash, in strip order.
    std::vector<ImageModel> pictureKeys() const;
    // The tip of the first refusal, or none when the input may be sent.
    std::optional<std::string> firstRefusal() const;
    // The community row's text for these communities.
    static std::string communityRowText(const std::vector<CommunityModel>& communities);

    // ---- views ----
    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::shared_ptr<platform::TableViewCell>& communityCell() const { return m_communityCell; }
    const std::shared_ptr<platform::TableViewCell>& titleCell() const { return m_titleCell; }
    const std::shared_ptr<platform::TableViewCell>& contentCell() const { return m_contentCell; }
    const std::shared_ptr<TextViewByLoadPictureCell>& picsCell() const { return m_picsCell; }
    const std::shared_ptr<platform::TextField>& titleField() const { return m_titleField; }
    const std::shared_ptr<platform::TextView>& contentTextView() const { return m_contentTextView; }
    const std::shared_ptr<platform::TableViewCell>& commandCell() const { return m_commandCell; }
    const std::shared_ptr<platform::Button>& commandButton() const { return m_commandButton; }
    double picCellHeight() const { return m_picCellHeight; }

    // ---- table ----
    int numberOfSectionsInTableView(platform::TableView&) override { return 3; }
    int tableView_numberOfRowsInSection(platform::TableView&, int section) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&,
                                             const platform::IndexPath& indexPath) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 10; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

  protected:
    PublishFormViewController(platform::CreateKey key, Form form);

    // Sends the form's bean with send(); runs once the checks have passed.
    virtual void sendForm() = 0;
    template <typename Bean> void send(const std::string& url, const Bean& bean) {
        // An earlier failed try may have left its request in the queue.
        clearHistoryRequests();
        addPostRequestWithUrl(url, bean, {.success = successBlock()});
        startFirstRequest(true, loadingToast);
    }

  private:
    RequestSuccessBlock successBlock();
    void openChooser();
    // The rows of section 1, top to bottom.
    std::vector<std::shared_ptr<platform::TableViewCell>> middleRows() const;

    Form m_form;
    SendSuccessBlock m_onSendSuccessBlock;
    std::vector<CommunityModel> m_currentCommunities;
    std::shared_ptr<platform::TableView> m_dataTableView;
    std::shared_ptr<platform::TableViewCell> m_communityCell;
    std::shared_ptr<platform::TableViewCell> m_titleCell;
    std::shared_ptr<platform::TableViewCell> m_contentCell;
    std::shared_ptr<TextViewByLoadPictureCell> m_picsCell;
    std::shared_ptr<platform::TextField> m_titleField;
    std::shared_ptr<platform::TextView> m_contentTextView;
    std::shared_ptr<platform::TableViewCell> m_commandCell;
    std::shared_ptr<platform::Button> m_commandButton;
    double m_picCellHeight = kFirstPictureCellHeight;
    std::shared_ptr<TextViewByLoadPictureCell::Hashes> m_hashArr =
        std::make_shared<TextViewByLoadPictureCell::Hashes>();
};

} // namespace vuvar
