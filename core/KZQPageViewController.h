#pragma once
// The base of the list screens: turns a paged server list into the rows of a table. It sends the
// list request with "pageIndex" (text) and "pageSize" (number) beside the request bean's values,
// keeps the rows (the dictionaries of the reply's "infos"), reloads the table, hides the load-more
// footer once a page shorter than the page size has come, shows the empty view for an empty list,
// and offers pull-to-refresh and load-more.
//
// The first page goes through the screen's queue under the background loading view (with its
// reload); refreshes and next pages are one-off requests whose failures only end the animation.
// Results are applied on the next turn of the main queue.
#include "core/KZQPlainViewController.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ModelMapper.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class KZQPageViewController : public KZQPlainViewController {
  public:
    using Block = std::function<void()>;
    // The screen itself and rows: all of them after an update, the new ones after a next page.
    using ListBlock = std::function<void(KZQPageViewController& screen, const platform::Json& rows)>;

    static constexpr std::int64_t kDefaultPageSize = 10;
    // How many times one load-more asks for a page again (rows taken out while the page was on
    // its way, or a page that only made up for rows taken out). Past that it takes the page it
    // has, and the next load makes up for what is left.
    static constexpr int kPageReasksPerLoad = 3;

    static std::shared_ptr<KZQPageViewController> create();
    KZQPageViewController(platform::CreateKey);
    // Page size 10, no rows, page 1, footer hidden.
    void initMethod();

    // ---- requests ----
    // The first page through the queue under the background loading view.
    void requestDataForFirstPageWithCompletionBlock(Block completion);
    // Queues the first page (does not start the queue).
    void requestDataForFirstPageWithSuccessBlock(Block success, Block errorBlock, Block netErrorBlock);
    // The first page again as a one-off request without a loading view.
    void requestDataForUpdatePageWithCompletionBlock(Block completion);
    void requestDataForUpdatePageWithSuccessBlock(Block success, Block errorBlock, Block netErrorBlock);
    // The next page as a one-off request without a loading view.
    void requestDataForNextPageWithSuccessBlock(Block success, Block errorBlock, Block netErrorBlock);
    void requestDataForNextPageWithCompletionBlock(Block completion);

    // ---- list hooks a subclass may implement ----
    virtual void didListArrayUpdate(KZQPageViewController& /*screen*/,
                                    const platform::Json& /*withNewDataArray*/) {}
    virtual void didListArrayAdd(KZQPageViewController& /*screen*/,
                                 const platform::Json& /*withNewDataArray*/) {}

    // ---- views and refresh controls ----
    // Stores the table and installs the refresh header (update) and load-more footer (next page).
    void setPageTableView(std::shared_ptr<platform::TableView> tableView);
    void setPageScrollView(std::shared_ptr<platform::ScrollView> scrollView);
    // Stores the table and installs a refresh header that only sends the update notification.
    void setUpdateTableView(std::shared_ptr<platform::TableView> tableView);
    void pullToRefreshAndInfiniteScrolling(const std::shared_ptr<platform::ScrollView>& scrollView);
    void justPullToRefreshScrolling(const std::shared_ptr<platform::TableView>& tableView);
    void setPageTableView(const std::shared_ptr<platform::ScrollView>& scrollView,
                          Block pullToRefreshWithActionHandler, Block infiniteScrollingWithActionHandler);
    // Applies didHideRefresh to the footers now and ends every running refresh on the next turn.
    void stopRefreshingAction();
    void changeFooterHidden();

    // ---- fields ----
    bool hiddenHeader() const { return m_hiddenHeader; }
    void setHiddenHeader(bool hidden);
    bool hiddenFooter() const { return m_hiddenFooter; }
    void setHiddenFooter(bool hidden);
    bool showEmptView() const { return m_showEmptView; }
    void setShowEmptView(bool show) { m_showEmptView = show; }
    bool didHideRefresh() const { return m_didHideRefresh; }
    void setDidHideRefresh(bool hide) { m_didHideRefresh = hide; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page) { m_currentPage = page; }
    std::int64_t pageSize() const { return m_pageSize; }
    void setPageSize(std::int64_t size) { m_pageSize = size; }
    const std::shared_ptr<platform::TableView>& pageTableView() const { return m_pageTableView; }
    const std::shared_ptr<platform::ScrollView>& pageScrollView() const { return m_pageScrollView; }
    const std::shared_ptr<platform::TableView>& updateTableView() const { return m_updateTableView; }
    // The rows received so far, a JSON array. They change only through the operations below, so
    // that listModels() stays in step with them.
    const platform::Json& listArray() const { return m_listArray; }
    // Puts these rows in place of the rows held (mapped anew to the model class), without asking
    // the server or changing the paging.
    void setListArray(platform::Json rows);
    // Takes out the row at `index` (with its model): a row the server has deleted, so the rows
    // after it have moved up a place on the server's pages. The next page then starts where the
    // rows held here end, and leaves out what it brings that is listed already (by
    // listRowIdentity(), or else by its place), instead of skipping as many rows as were taken out.
    // A next page asked before the row was taken out and answered after it may have been read by
    // the server before the deletion or after it: its rows are dropped and the page is asked again
    // from the first row not yet shown (at most kPageReasksPerLoad times in one load, then the page
    // is taken as it was asked for). Out of range: nothing.
    void removeListRowAt(std::size_t index);
    // What tells one row from another, for the next page after a deletion; empty (here, for every
    // row) when a row has nothing of the kind and its place on the page has to do.
    virtual std::string listRowIdentity(const platform::Json& /*row*/) const { return {}; }
    const ListBlock& didListArrayAddBlock() const { return m_didListArrayAddBlock; }
    void setDidListArrayAddBlock(ListBlock block) { m_didListArrayAddBlock = std::move(block); }
    const ListBlock& didListArrayUpdateBlock() const { return m_didListArrayUpdateBlock; }
    void setDidListArrayUpdateBlock(ListBlock block) { m_didListArrayUpdateBlock = std::move(block); }
    // The request bean whose values every page request carries (null for none).
    const platform::Json& requestParamBeanObject() const { return m_requestParamBeanObject; }
    template <typename Bean> void setRequestParamBeanObject(const Bean& bean) {
        m_requestParamBeanObject = paramsOf(bean);
    }
    // The list's method URL; without one nothing is requested.
    const std::string& requestUrl() const { return m_requestUrl; }
    void setRequestUrl(std::string url) { m_requestUrl = std::move(url); }

    // ---- rows as models ----
    // A model class that lists can map their rows to, known by its name from then on (a later
    // registration of the same name replaces the earlier).
    template <typename Model> static void registerModelClass(const std::string& name) {
        modelClasses()[name] = [](const platform::Json& row) -> std::any {
            return platform::fromJson<Model>(row.is_object() ? row : platform::Json::object());
        };
    }
    // The model class each row is mapped to, by its registered name; empty (or a name nobody
    // registered) keeps the rows as dictionaries only.
    const std::string& modelClassName() const { return m_modelClassName; }
    void setModelClassName(std::string name) { m_modelClassName = std::move(name); }
    // The rows of listArray() mapped to the model class, in the same order; empty while no
    // registered class is named. The list blocks and hooks are handed the rows themselves (one
    // type for every list, whether or not it names a class); a block that wants the models reads
    // them here from the screen it is handed: all of them after an update, the last
    // `rows.size()` after a next page.
    const std::vector<std::any>& listModels() const { return m_listModels; }
    // The row at `index` as a Model; none when out of range or mapped to another class.
    template <typename Model> const Model* listModelAt(std::size_t index) const {
        return index < m_listModels.size() ? std::any_cast<Model>(&m_listModels[index]) : nullptr;
    }

  private:
    using ModelFactory = std::function<std::any(const platform::Json& row)>;
    static std::map<std::string, ModelFactory, std::less<>>& modelClasses();
    // The rows mapped to the named model class, appended to listModels(); none without one.
    void mapRows(const platform::Json& rows);

    // The bean's values with "pageIndex" and "pageSize".
    platform::Json pageParams(int page) const;
    // The page a next-page request asks for, and how it is read.
    struct NextPage {
        int page = 2;
        // Rows of that page listed already: the rows the server moved up by its deletions.
        std::int64_t listed = 0;
        // The rows taken out that it makes up for (m_removalsToMakeUp then).
        std::int64_t makesUpFor = 0;
        // The rows ever taken out when it was asked (m_removalsInAll then).
        std::uint64_t removalsInAllWhenAsked = 0;
    };
    NextPage nextPage() const;
    // The next page, asked again at most `reasksLeft` more times by this load.
    void requestNextPage(Block success, Block errorBlock, Block netErrorBlock, int reasksLeft);
    // The first page and the refresh replace the rows.
    void replaceRows(platform::Json data, bool refresh);
    void appendRows(platform::Json data, const NextPage& next);
    // A page request's blocks: the rows are taken on a later turn of the main queue (while the
    // screen lives), then success; a refusal runs errorBlock, a transport failure netErrorBlock.
    // The rows action has the reply's data to itself.
    using RowsAction = std::function<void(KZQPageViewController& self, platform::Json data)>;
    RequestBlocks pageBlocks(RowsAction rows, Block success, Block errorBlock, Block netErrorBlock);
    std::shared_ptr<KZQPageViewController> sharedPage();
    std::weak_ptr<KZQPageViewController> weakPage();

    bool m_hiddenHeader = false;
    bool m_hiddenFooter = false;
    bool m_showEmptView = false;
    bool m_didHideRefresh = true;
    int m_currentPage = 1;
    std::shared_ptr<platform::ScrollView> m_pageScrollView;
    std::shared_ptr<platform::TableView> m_pageTableView;
    std::shared_ptr<platform::TableView> m_updateTableView;
    platform::DelayedTask m_justRefreshEnd; // owned: the task may capture this
    platform::Json m_listArray = platform::Json::array();
    std::int64_t m_pageSize = kDefaultPageSize;
    // Rows taken out (removeListRowAt) since the pages were read that no page has made up for
    // yet: the next page starts this many rows earlier.
    std::int64_t m_removalsToMakeUp = 0;
    // Every row ever taken out, a count that only grows: a page asked before the last of them
    // cannot tell where it begins.
    std::uint64_t m_removalsInAll = 0;
    ListBlock m_didListArrayAddBlock;
    ListBlock m_didListArrayUpdateBlock;
    platform::Json m_requestParamBeanObject;
    std::string m_requestUrl;
    std::string m_modelClassName;
    std::vector<std::any> m_listModels;
};

} // namespace vuvar
