#pragma once
// What the two comment screens share (a public enquiry with its replies, a steward report with its
// comments): a grouped table under the plain bar, the comments paged into it by an inner paged list
// whose own view never shows, the "我来说几句" button that opens the keyboard-following comment
// bar, and the bar's handling: the table ends where the bar begins, dragging the table or ending
// the editing closes the keyboard and puts the bar back below the screen.
//
// A sent text stays in the bar until the server has taken it (clearSentText): a failed send leaves
// it there to be sent again.
#include "core/KZQPageViewController.h"
#include "core/KeyboardViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>

namespace vuvar {

class CommentPageController : public KeyboardViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
  public:
    static constexpr const char* kSpeakTitle = "我来说几句";
    static constexpr const char* kBarPlaceholder = "评论";
    static constexpr double kBarTop = platform::NavigationBar::kTopBarsHeight;
    static constexpr double kSectionHeaderHeight = 10;
    static constexpr double kSectionFooterHeight = 0.1;

    explicit CommentPageController(platform::CreateKey);

    // The base's handling, then the keyboard-avoidance manager off: the screen moves its own bar.
    void viewDidAppear(bool animated) override;
    void messageViewAnimationWithMessageRect(const platform::Rect& rect,
                                             const platform::Rect& withMessageInputViewRect,
                                             int andState) override;
    // The table, animated, from under the bar to the bar's top edge.
    void changeTable() override;
    void endTable() override;
    // Hands the text to sendMessage and closes the keyboard; the text stays in the bar.
    void didSendTextAction(platform::TextView& messageInputTextView) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;

    // "我来说几句": the bar's placeholder "评论" and the keyboard.
    void onSpeakButtonClick();
    // The keyboard closes and the bar goes back below the screen.
    void dismissKeyBoard();

    // Every section has a 10-point empty header and a 0.1-point footer; a tap only deselects.
    double tableView_heightForHeaderInSection(platform::TableView&, int) override {
        return kSectionHeaderHeight;
    }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override {
        return kSectionFooterHeight;
    }
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::shared_ptr<platform::Button>& bottomButton() const { return m_bottomButton; }
    const std::shared_ptr<KZQPageViewController>& pageVC() const { return m_pageVC; }
    // The last load of the first page failed and nothing has loaded since.
    bool commentsFailed() const { return m_commentsFailed; }

  protected:
    // The grouped table at (0, 64), device width x (device height - 44 - 40), on #F7F7F7.
    void loadTableView();
    void setBottomButton(std::shared_ptr<platform::Button> button);
    // Pages the list method's rows into the table: the first page through the inner list's queue,
    // pull-to-refresh and load-more on the table.
    void startPaging(const std::string& url, const platform::Json& params);
    // The first page again, as a one-off request (after a send, or to retry a failed load).
    void reloadComments();
    // The rows of the first page (the whole list) and of a further, non-empty page.
    virtual void commentsReplaced(const platform::Json& rows) = 0;
    virtual void commentsAdded(const platform::Json& rows) = 0;
    // The server has taken the sent text: it leaves the bar unless another text was typed since.
    void clearSentText(const std::string& sent);

  private:
    void pageFailed();

    std::shared_ptr<platform::TableView> m_dataTableView;
    std::shared_ptr<platform::Button> m_bottomButton;
    std::shared_ptr<KZQPageViewController> m_pageVC;
    bool m_commentsFailed = false;
};

} // namespace vuvar
