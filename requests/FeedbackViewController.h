/*
 * Declares a controller that is its own table data source, table delegate and text view delegate.
 * It has two sections of one row each, and its cells, text view and button are held in members
 * that loadTableView builds. The getters return those members by const reference to the shared
 * pointers. Nothing is shown until viewDidLoad has run loadTableView, and before that every getter
 * returns an empty pointer.
 */
#pragma once
// "意见反馈": a large text box for an opinion about the app and a "提交" button that does nothing
// (nothing is checked, sent or kept). No screen of the app opens it.
#include "core/KZQPlainViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include <memory>

namespace vuvar {

class FeedbackViewController : public KZQPlainViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public platform::TextViewDelegate {
  public:
    static constexpr const char* kTitle = "意见反馈";
    // This string also marks untouched text: textViewDidBeginEditing clears the box only while it
    // still holds exactly this string.
    static constexpr const char* kPrompt = "请填写意见";

    static std::shared_ptr<FeedbackViewController> create();
    explicit FeedbackViewController(platform::CreateKey);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void loadTableView();
    // Bound to the "提交" button in loadTableView.
    void onSubmitButtonClick();
    void textViewDidBeginEditing(platform::TextView& textView) override;

    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::shared_ptr<platform::TableViewCell>& editTableViewCell() const { return m_editTableViewCell; }
    const std::shared_ptr<platform::TableViewCell>& submitButtonCell() const { return m_submitButtonCell; }
    const std::shared_ptr<platform::TextView>& editTextView() const { return m_editTextView; }
    const std::shared_ptr<platform::Button>& submitButton() const { return m_submitButton; }

    // Two fixed sections: the text box first, then the button.
    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int tableView_numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  private:
    std::shared_ptr<platform::TableView> m_dataTableView;
    std::shared_ptr<platform::TableViewCell> m_editTableViewCell;
    std::shared_ptr<platform::TableViewCell> m_submitButtonCell;
    std::shared_ptr<platform::TextView> m_editTextView;
    std::shared_ptr<platform::Button> m_submitButton;
};

} // namespace vuvar
