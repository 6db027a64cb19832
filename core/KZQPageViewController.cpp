/*
 * Implements the paged list screen: every page request is a POST to the list URL carrying the
 * bean's values plus paging fields, and each reply is applied on a later turn of the main queue
 * while the screen still lives. The first page and refreshes go through replaceRows, which resets
 * the paging; next pages go through appendRows, which advances it. The shared paging state is
 * m_currentPage, m_removalsToMakeUp, m_removalsInAll and m_didHideRefresh, and m_didHideRefresh
 * drives the load-more footer. Hidden-header and hidden-footer flags are read when the refresh
 * controls are installed, so set them before the table or scroll view.
 */
#include "core/KZQPageViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Lifetime.h"
#include "uikit/KZQRefreshFooter.h"
#include "uikit/KZQRefreshHeader.h"
#include "uikit/UIViewCommon.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace vuvar {

using platform::Json;

namespace {

// The rows of a page, taken out of the reply: its "infos" when that is an array, no rows otherwise.
Json takeRows(Json& data) {
    if (data.is_object()) {
        auto it = data.find("infos");
        // The rows are moved out of the reply, which leaves its "infos" emptied; the caller owns
        // the reply and does not read it again.
        if (it != data.end() && it->is_array()) return std::move(*it);
    }
    return Json::array();
}

// The wait before the update-only refresh header in justPullToRefreshScrolling ends its animation.
constexpr double kJustRefreshEndDelay = 0.5;

} // namespace

std::shared_ptr<KZQPageViewController> KZQPageViewController::create() {
    return platform::make<KZQPageViewController>();
}

KZQPageViewController::KZQPageViewController(platform::CreateKey key) : KZQPlainViewController(key) {
    // Repeats the defaults the member initializers already give, so a subclass calling initMethod
    // later gets the same starting state.
    initMethod();
}

// m_removalsInAll is left as it is, so a next page already on its way still sees the rows taken
// out before this reset.
void KZQPageViewController::initMethod() {
    m_pageSize = kDefaultPageSize;
    m_listArray = Json::array();
    m_listModels.clear();
    m_removalsToMakeUp = 0;
    m_currentPage = 1;
    m_didHideRefresh = true;
}

std::shared_ptr<KZQPageViewController> KZQPageViewController::sharedPage() {
    return platform::sharedFrom<KZQPageViewController>(this);
}

std::weak_ptr<KZQPageViewController> KZQPageViewController::weakPage() {
    // Empty when no shared owner holds the screen; every reply closure locks this pointer before
    // touching the screen.
    return std::static_pointer_cast<KZQPageViewController>(weak_from_this().lock());
}

Json KZQPageViewController::pageParams(int page) const {
    // A bean that is not an object is dropped rather than merged into the parameters.
    Json params = m_requestParamBeanObject.is_object() ? m_requestParamBeanObject : Json::object();
    // These fields overwrite any bean fields of the same name. For page 3 with size 10 this adds
    // {"pageIndex":"3","pageSize":10}.
    params["pageIndex"] = std::to_string(page);
    params["pageSize"] = m_pageSize;
    return params;
}

// ---- requests ----

RequestBlocks KZQPageViewController::pageBlocks(RowsAction rows, Block success, Block errorBlock,
                                                Block netErrorBlock) {
    return {.success =
                [weak = weakPage(), rows, success](Json&& data, const Message&) {
                    // Only success hops to the main queue, and it moves the reply into the task;
                    // the error blocks run directly in whatever context the request layer calls
                    // them.
                    platform::DispatchQueue::main().async(
                        [weak, rows, data = std::move(data), success]() mutable {
                            auto self = weak.lock();
                            if (!self) return;
                            rows(*self, std::move(data));
                            if (success) success();
                        });
                },
            .dataError =
                [errorBlock](std::int64_t, const Message&) {
                    if (errorBlock) errorBlock();
                },
            .netError =
                [netErrorBlock](const platform::HttpError&) {
                    if (netErrorBlock) netErrorBlock();
                }};
}

void KZQPageViewController::requestDataForFirstPageWithCompletionBlock(Block completion) {
    // A failure only ends the refresh animation; on success only the completion runs.
    auto stop = platform::weakCall(this, &KZQPageViewController::stopRefreshingAction);
    requestDataForFirstPageWithSuccessBlock(std::move(completion), stop, stop);
    // The page is queued first and the queue is then started with the background loading view.
    startFirstRequest(true, loadingBackground);
}

void KZQPageViewController::requestDataForFirstPageWithSuccessBlock(Block success, Block errorBlock,
                                                                    Block netErrorBlock) {
    // Without a URL nothing is sent and errorBlock runs at once, before this call returns.
    if (m_requestUrl.empty()) {
        if (errorBlock) errorBlock();
        return;
    }
    // The first page is applied with refresh set to false, so an empty view left from before is
    // not taken away when rows come.
    addPostRequestWithUrl(
        m_requestUrl, pageParams(1),
        pageBlocks([](KZQPageViewController& self, Json data) { self.replaceRows(std::move(data), false); },
                   std::move(success), std::move(errorBlock), std::move(netErrorBlock)));
}

void KZQPageViewController::requestDataForUpdatePageWithCompletionBlock(Block completion) {
    auto stop = platform::weakCall(this, &KZQPageViewController::stopRefreshingAction);
    requestDataForUpdatePageWithSuccessBlock(std::move(completion), stop, stop);
}

void KZQPageViewController::requestDataForUpdatePageWithSuccessBlock(Block success, Block errorBlock,
                                                                     Block netErrorBlock) {
    if (m_requestUrl.empty()) {
        if (errorBlock) errorBlock();
        return;
    }
    // A one-off request; here refresh is true, so rows arriving take away any empty view.
    requestPostWithUrl(
        m_requestUrl, pageParams(1), false,
        pageBlocks([](KZQPageViewController& self, Json data) { self.replaceRows(std::move(data), true); },
                   std::move(success), std::move(errorBlock), std::move(netErrorBlock)));
}

void KZQPageViewController::requestDataForNextPageWithSuccessBlock(Block success, Block errorBlock,
                                                                   Block netErrorBlock) {
    // Each load starts with the full re-ask budget, which requestNextPage counts down as it calls
    // itself.
    requestNextPage(std::move(success), std::move(errorBlock), std::move(netErrorBlock), kPageReasksPerLoad);
}

void KZQPageViewController::requestNextPage(Block success, Block errorBlock, Block netErrorBlock,
                                            int reasksLeft) {
    if (m_requestUrl.empty()) {
        if (errorBlock) errorBlock();
        return;
    }
    // The page is worked out when it is asked and captured with the closure, so the reply is read
    // against the paging state of that moment.
    const NextPage next = nextPage();
    // A page that only made up for deletions, bringing fewer new rows than a page while more
    // follow, is followed at once by the next one, so that a pull brings a page's worth.
    auto rows = [next, reasksLeft, success, errorBlock, netErrorBlock](KZQPageViewController& self,
                                                                       Json data) {
        if (self.m_removalsInAll != next.removalsInAllWhenAsked && reasksLeft > 0) {
            // Rows were taken out while the page was on its way. Whether the server read it before
            // or after their deletions, its rows may start past a row never shown or repeat one:
            // it is asked again from the first row not yet shown, now that the deletions are known.
            // Deletions that keep coming while it is asked again end the asking: the page is then
            // read as it was asked for, and the next load makes up for the rows taken out since.
            self.requestNextPage(success, errorBlock, netErrorBlock, reasksLeft - 1);
            return;
        }
        // The count of rows actually added, after rows already listed are dropped.
        const auto before = self.m_listArray.size();
        self.appendRows(std::move(data), next);
        const auto added = static_cast<std::int64_t>(self.m_listArray.size() - before);
        // For example, with page size 10, two rows taken out and page 3 read before: page 3 is
        // asked with 8 rows listed, adds 2, and because the footer stays shown (a full page came)
        // page 4 is asked at once.
        if (next.makesUpFor > 0 && !self.m_didHideRefresh && added < self.m_pageSize && reasksLeft > 0)
            self.requestNextPage(success, errorBlock, netErrorBlock, reasksLeft - 1);
        else if (success)
            success();
    };
    // success travels inside the rows closure, so pageBlocks gets none; it runs only after the
    // last re-ask.
    requestPostWithUrl(m_requestUrl, pageParams(next.page), false,
                       pageBlocks(std::move(rows), {}, std::move(errorBlock), std::move(netErrorBlock)));
}

KZQPageViewController::NextPage KZQPageViewController::nextPage() const {
    // With nothing to make up for, the page is simply the next one. A page size of zero or less
    // also takes this path, which avoids dividing by it.
    if (m_removalsToMakeUp <= 0 || m_pageSize <= 0)
        return {.page = m_currentPage + 1, .removalsInAllWhenAsked = m_removalsInAll};
    // The rows held end at this place of the server's list, which the deletions moved up into a
    // page already read (or onto its end).
    const std::int64_t held = std::max<std::int64_t>(0, m_currentPage * m_pageSize - m_removalsToMakeUp);
    // For example, page 3 read at size 10 with 2 rows taken out: held is 28, so page 3 is asked
    // again and its first 8 rows are already listed.
    const std::int64_t page = held / m_pageSize + 1;
    return {.page = static_cast<int>(page),
            .listed = held - (page - 1) * m_pageSize,
            .makesUpFor = m_removalsToMakeUp,
            .removalsInAllWhenAsked = m_removalsInAll};
}

void KZQPageViewController::requestDataForNextPageWithCompletionBlock(Block completion) {
    // With the current page set to 1, the load asks for page 2 when nothing was taken out.
    m_currentPage = 1;
    auto stop = platform::weakCall(this, &KZQPageViewController::stopRefreshingAction);
    requestDataForNextPageWithSuccessBlock(std::move(completion), stop, stop);
}

// ---- rows ----

void KZQPageViewController::replaceRows(Json data, bool refresh) {
    m_currentPage = 1;
    // A fresh first page makes up for every earlier deletion, so the outstanding count starts
    // over.
    m_removalsToMakeUp = 0;
    m_listArray = takeRows(data);
    m_listModels.clear();
    mapRows(m_listArray);
    // A page shorter than the page size means no more follow, and the footer is hidden.
    m_didHideRefresh = static_cast<std::int64_t>(m_listArray.size()) < m_pageSize;
    changeFooterHidden();

    const std::array<std::shared_ptr<platform::ScrollView>, 2> views{m_pageTableView, m_pageScrollView};
    if (m_listArray.empty()) {
        for (const auto& v : views) {
            // The empty view appears only when the screen asked for it; a missing view is skipped.
            if (!v || !m_showEmptView) continue;
            auto superview = v->superview();
            // Only the size of the converted frame is used; the empty view is placed at the view's
            // own origin.
            const platform::Rect frame = superview && isViewLoaded()
                                             ? superview->convertRectToView(v->frame(), view().get())
                                             : v->frame();
            UIViewCommon::showEmptyViewWithFrame(*v, {0, 0, frame.width, frame.height});
        }
    } else if (refresh) {
        for (const auto& v : views)
            if (v) UIViewCommon::removeEmptyView(*v);
    }

    // The hook runs first, then the block, then the table reloads, so both can change state before
    // the reload.
    didListArrayUpdate(*this, m_listArray);
    if (m_didListArrayUpdateBlock) m_didListArrayUpdateBlock(*this, m_listArray);
    if (m_pageTableView) m_pageTableView->reloadData();
}

void KZQPageViewController::appendRows(Json data, const NextPage& next) {
    m_currentPage = next.page;
    // For example, 3 rows outstanding and a page that made up for 2 leaves 1. Rows taken out while
    // the page was on its way stay outstanding for the next load.
    m_removalsToMakeUp = std::max<std::int64_t>(0, m_removalsToMakeUp - next.makesUpFor);
    Json rows = takeRows(data);
    // This uses the page's raw length before duplicates are dropped, so a full page keeps the
    // footer shown even if few rows were added.
    m_didHideRefresh = static_cast<std::int64_t>(rows.size()) < m_pageSize;
    // After deletions the page begins with rows listed already: those with an identity that is
    // listed, or without one the first `next.listed`.
    std::set<std::string> listed;
    // Identities are gathered only when the page makes up for deletions; otherwise no row is
    // dropped.
    if (next.makesUpFor > 0)
        for (const auto& row : m_listArray)
            if (auto identity = listRowIdentity(row); !identity.empty()) listed.insert(std::move(identity));
    Json added = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (next.makesUpFor > 0) {
            const auto identity = listRowIdentity(rows[i]);
            // A row with an identity is dropped when that identity is listed. A row without one is
            // dropped by its place, below next.listed.
            if (identity.empty() ? static_cast<std::int64_t>(i) < next.listed : listed.contains(identity))
                continue;
        }
        added.push_back(std::move(rows[i]));
    }
    // Only the added rows are mapped, so listModels stays in step with listArray.
    for (const auto& row : added)
        m_listArray.push_back(row);
    mapRows(added);
    didListArrayAdd(*this, added);
    if (m_didListArrayAddBlock) m_didListArrayAddBlock(*this, added);
    if (m_pageTableView) m_pageTableView->reloadData();
}

std::map<std::string, KZQPageViewController::ModelFactory, std::less<>>&
KZQPageViewController::modelClasses() {
    // A function-local static: one registry shared by every list screen, created on first use.
    static std::map<std::string, ModelFactory, std::less<>> classes;
    return classes;
}

void KZQPageViewController::setListArray(Json rows) {
    // Anything but an array becomes an empty list; the page, the outstanding deletions and the
    // footer are left untouched.
    m_listArray = rows.is_array() ? std::move(rows) : Json::array();
    m_listModels.clear();
    mapRows(m_listArray);
}

void KZQPageViewController::removeListRowAt(std::size_t index) {
    if (index >= m_listArray.size()) return;
    m_listArray.erase(index);
    // Models exist only when a class is mapped, so their list may be shorter, and the model is
    // erased only if present.
    if (index < m_listModels.size())
        m_listModels.erase(m_listModels.begin() + static_cast<std::ptrdiff_t>(index));
    // Each removal moves the next page's start one row earlier and marks any page on its way as
    // unreliable.
    m_removalsToMakeUp += 1;
    m_removalsInAll += 1;
}

void KZQPageViewController::mapRows(const Json& rows) {
    // Without a named, registered class no models are made and listModelAt returns null.
    if (m_modelClassName.empty()) return;
    const auto& classes = modelClasses();
    const auto factory = classes.find(m_modelClassName);
    if (factory == classes.end()) return;
    for (const auto& row : rows)
        m_listModels.push_back(factory->second(row));
}

// ---- views and refresh controls ----

void KZQPageViewController::setPageTableView(std::shared_ptr<platform::TableView> tableView) {
    m_pageTableView = std::move(tableView);
    // The refresh header and the load-more footer are installed on the stored view, or nothing
    // happens when it is null.
    pullToRefreshAndInfiniteScrolling(m_pageTableView);
}

void KZQPageViewController::setPageScrollView(std::shared_ptr<platform::ScrollView> scrollView) {
    m_pageScrollView = std::move(scrollView);
    pullToRefreshAndInfiniteScrolling(m_pageScrollView);
}

void KZQPageViewController::setUpdateTableView(std::shared_ptr<platform::TableView> tableView) {
    m_updateTableView = std::move(tableView);
    justPullToRefreshScrolling(m_updateTableView);
}

void KZQPageViewController::pullToRefreshAndInfiniteScrolling(
    const std::shared_ptr<platform::ScrollView>& scrollView) {
    auto stop = platform::weakCall(this, &KZQPageViewController::stopRefreshingAction);
    // Each handler is held weakly; stopRefreshingAction serves as success and as both failures, so
    // every outcome ends the animation.
    setPageTableView(scrollView,
                     platform::weakCall(this,
                                        &KZQPageViewController::requestDataForUpdatePageWithSuccessBlock,
                                        stop, stop, stop),
                     platform::weakCall(this, &KZQPageViewController::requestDataForNextPageWithSuccessBlock,
                                        stop, stop, stop));
}

void KZQPageViewController::justPullToRefreshScrolling(
    const std::shared_ptr<platform::TableView>& tableView) {
    if (!tableView) return;
    auto weak = weakPage();
    tableView->setRefreshHeader(KZQRefreshHeader::create([weak] {
        auto self = weak.lock();
        if (!self) return;
        // The update notification carries a null Json instead of rows, and no request is sent.
        self->didListArrayUpdate(*self, Json());
        if (self->m_didListArrayUpdateBlock) self->m_didListArrayUpdateBlock(*self, Json());
        // Each pull replaces the stored task with a new one.
        self->m_justRefreshEnd = platform::RunLoop::main().postAfter(
            platform::Duration(kJustRefreshEndDelay), [self = self.get()] {
                // The task checks the update table at the time it runs, not at the time of the
                // pull.
                if (!self->m_updateTableView) return;
                if (auto header = self->m_updateTableView->refreshHeader(); header && header->isRefreshing())
                    header->endRefreshing();
            });
    }));
}

void KZQPageViewController::setPageTableView(const std::shared_ptr<platform::ScrollView>& scrollView,
                                             Block pullToRefreshWithActionHandler,
                                             Block infiniteScrollingWithActionHandler) {
    if (!scrollView) return;
    // The hidden flags are read only here, so a view set before setHiddenHeader or setHiddenFooter
    // keeps its control, merely hidden.
    if (pullToRefreshWithActionHandler && !m_hiddenHeader) {
        auto header = KZQRefreshHeader::create(std::move(pullToRefreshWithActionHandler));
        // Only the animation shows.
        header->stateLabel()->setHidden(true);
        header->lastUpdatedTimeLabel()->setHidden(true);
        scrollView->setRefreshHeader(std::move(header));
    }
    if (infiniteScrollingWithActionHandler && !m_hiddenFooter) {
        auto footer = KZQRefreshFooter::create(std::move(infiniteScrollingWithActionHandler));
        // An empty title while loading leaves only the footer's indicator showing.
        footer->setTitle("", platform::RefreshControl::State::refreshing);
        scrollView->setRefreshFooter(std::move(footer));
        // Hidden until a page of full size has come.
        m_didHideRefresh = true;
        changeFooterHidden();
    }
}

void KZQPageViewController::stopRefreshingAction() {
    // The footer visibility is applied at once; the running animations end on a later turn of the
    // main queue.
    changeFooterHidden();
    platform::DispatchQueue::main().async([weak = weakPage()] {
        auto self = weak.lock();
        if (!self) return;
        const std::array<std::shared_ptr<platform::ScrollView>, 2> views{self->m_pageTableView,
                                                                         self->m_pageScrollView};
        for (const auto& v : views) {
            if (!v) continue;
            if (auto header = v->refreshHeader(); header && header->isRefreshing()) header->endRefreshing();
            if (auto footer = v->refreshFooter(); footer && footer->isRefreshing()) footer->endRefreshing();
        }
    });
}

void KZQPageViewController::changeFooterHidden() {
    // A footer hidden by setHiddenFooter stays hidden whatever the paging says.
    if (m_hiddenFooter) return;
    if (m_pageTableView && m_pageTableView->refreshFooter())
        m_pageTableView->refreshFooter()->setHidden(m_didHideRefresh);
    if (m_pageScrollView && m_pageScrollView->refreshFooter())
        m_pageScrollView->refreshFooter()->setHidden(m_didHideRefresh);
}

void KZQPageViewController::setHiddenHeader(bool hidden) {
    // The flag also stops a header from being installed on views set after this call.
    m_hiddenHeader = hidden;
    for (const auto& v :
         std::array<std::shared_ptr<platform::ScrollView>, 2>{m_pageTableView, m_pageScrollView})
        if (v && v->refreshHeader()) v->refreshHeader()->setHidden(hidden);
}

void KZQPageViewController::setHiddenFooter(bool hidden) {
    // The flag also stops a footer from being installed on views set after this, and it makes
    // changeFooterHidden leave the footers alone.
    m_hiddenFooter = hidden;
    for (const auto& v :
         std::array<std::shared_ptr<platform::ScrollView>, 2>{m_pageTableView, m_pageScrollView})
        if (v && v->refreshFooter()) v->refreshFooter()->setHidden(hidden);
}

} // namespace vuvar
