#include "BaseScreenFixture.h"

#include "core/KZQPageViewController.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "uikit/EmptView.h"

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

const char* kList = "test.list";

Json rows(int count, int first = 0) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", first + i}});
    return list;
}

// A row model as a list names it: "id" is read into ID, numbers accept their text.
struct PagedRowModel {
    std::int64_t ID = 0;
    std::string title;
    static constexpr auto fields() {
        return std::tuple{platform::field("id", &PagedRowModel::ID),
                          platform::field("title", &PagedRowModel::title)};
    }
};

bool showsEmptyView(const platform::View& view) {
    for (const auto& sub : view.subviews())
        if (std::dynamic_pointer_cast<EmptView>(sub)) return true;
    return false;
}

} // namespace

class PageScreen : public BaseScreenTest {
  protected:
    void SetUp() override {
        BaseScreenTest::SetUp();
        KZQRule::instanceSingleton().didSuccessLogin = true;
    }

    // A list screen as the list screens set themselves up.
    std::shared_ptr<KZQPageViewController> listScreen() {
        auto screen = show<KZQPageViewController>();
        table = platform::TableView::create({0, 64, 375, 400});
        screen->view()->addSubview(table);
        screen->setRequestUrl(url(kList));
        screen->setRequestParamBeanObject(Json{{"communityId", 3001}});
        screen->setShowEmptView(true);
        screen->setDidListArrayUpdateBlock([this](KZQPageViewController& s, const Json& all) {
            updates.push_back({&s, all.size()});
        });
        screen->setDidListArrayAddBlock(
            [this](KZQPageViewController&, const Json& added) { added_ = added; });
        screen->setPageTableView(table);
        return screen;
    }
    void firstPage(const std::shared_ptr<KZQPageViewController>& screen, int count) {
        answer(kList, 0, "", {{"infos", rows(count)}});
        bool done = false;
        screen->requestDataForFirstPageWithCompletionBlock([&] { done = true; });
        ASSERT_TRUE(support::waitUntil([&] { return done; }, "the first page"));
    }
    // Pulls the footer (or the header) and waits until its refresh has ended.
    void pull(const std::shared_ptr<platform::RefreshControl>& control) {
        control->beginRefreshing();
        platform::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(
            support::waitUntil([&] { return !control->isRefreshing(); }, "the end of the refresh animation"));
    }
    Json lastParams() const {
        auto log = server->server().requestLog();
        return platform::parseJson(log.back().fields["params"]).value_or(Json());
    }

    std::shared_ptr<platform::TableView> table;
    std::vector<std::pair<KZQPageViewController*, std::size_t>> updates;
    Json added_;
};

TEST_F(PageScreen, FirstPageFillsTheRowsAndDecidesTheFooter) {
    struct Case {
        int rows;
        bool footerHidden;
        bool emptyView;
    };
    for (const auto& c : {Case{10, false, false}, Case{9, true, false}, Case{0, true, true}}) {
        SCOPED_TRACE(c.rows);
        updates.clear();
        auto screen = listScreen();
        ASSERT_TRUE(table->refreshFooter());
        EXPECT_TRUE(table->refreshFooter()->isHidden()) << "hidden before any page";
        firstPage(screen, c.rows);

        EXPECT_EQ(screen->listArray().size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(table->refreshFooter()->isHidden(), c.footerHidden);
        EXPECT_EQ(showsEmptyView(*table), c.emptyView);
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].first, screen.get());
        EXPECT_EQ(updates[0].second, static_cast<std::size_t>(c.rows));
        auto params = lastParams();
        EXPECT_EQ(params["pageIndex"], "1");
        EXPECT_EQ(params["pageSize"], 10);
        EXPECT_EQ(params["communityId"], 3001);
    }
}

TEST_F(PageScreen, LoadMoreAppendsTheFollowingPages) {
    auto screen = listScreen();
    firstPage(screen, 10);
    auto footer = table->refreshFooter();

    for (int page : {2, 3}) {
        SCOPED_TRACE(page);
        answer(kList, 0, "", {{"infos", rows(10, (page - 1) * 10)}});
        pull(footer);
        EXPECT_EQ(lastParams()["pageIndex"], std::to_string(page));
        EXPECT_EQ(screen->currentPage(), page);
        EXPECT_EQ(screen->listArray().size(), static_cast<std::size_t>(page * 10));
        EXPECT_EQ(added_, rows(10, (page - 1) * 10)) << "the add block gets the new rows only";
        EXPECT_FALSE(footer->isHidden());
    }

    answer(kList, 5, "办理失败");
    pull(footer);
    EXPECT_EQ(screen->currentPage(), 3) << "a failed page is asked for again";
    EXPECT_EQ(screen->listArray().size(), 30u);

    answer(kList, 0, "", {{"infos", rows(4, 30)}});
    pull(footer);
    EXPECT_EQ(lastParams()["pageIndex"], "4");
    EXPECT_EQ(screen->currentPage(), 4);
    EXPECT_TRUE(footer->isHidden()) << "a short page is the last";
}

TEST_F(PageScreen, RefreshReplacesTheRowsAndTakesTheEmptyViewAway) {
    auto screen = listScreen();
    firstPage(screen, 0);
    EXPECT_TRUE(showsEmptyView(*table));

    answer(kList, 0, "", {{"infos", rows(3, 100)}});
    pull(table->refreshHeader());
    EXPECT_EQ(lastParams()["pageIndex"], "1");
    EXPECT_EQ(screen->listArray(), rows(3, 100));
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_FALSE(showsEmptyView(*table));
    EXPECT_EQ(updates.size(), 2u);
}

TEST_F(PageScreen, RowsAreMappedToTheNamedModelClass) {
    KZQPageViewController::registerModelClass<PagedRowModel>("PagedRowModel");
    struct Case {
        const char* name;
        const char* modelClassName;
        bool mapped;
    };
    const Case cases[] = {
        {"a registered class", "PagedRowModel", true},
        {"no class", "", false},
        {"a class nobody registered", "NoSuchModel", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = listScreen();
        screen->setModelClassName(c.modelClassName);
        answer(kList, 0, "", {{"infos", Json::array({{{"id", "7"}, {"title", "一"}}, {{"id", 8}}})}});
        bool done = false;
        screen->requestDataForFirstPageWithCompletionBlock([&] { done = true; });
        ASSERT_TRUE(support::waitUntil([&] { return done; }, "the first page"));
        EXPECT_EQ(screen->listArray().size(), 2u) << "the rows themselves stay as they came";
        if (!c.mapped) {
            EXPECT_TRUE(screen->listModels().empty());
            EXPECT_EQ(screen->listModelAt<PagedRowModel>(0), nullptr);
            continue;
        }
        ASSERT_EQ(screen->listModels().size(), 2u);
        ASSERT_TRUE(screen->listModelAt<PagedRowModel>(0));
        EXPECT_EQ(screen->listModelAt<PagedRowModel>(0)->ID, 7);
        EXPECT_EQ(screen->listModelAt<PagedRowModel>(0)->title, "一");
        EXPECT_EQ(screen->listModelAt<PagedRowModel>(1)->ID, 8);
        EXPECT_EQ(screen->listModelAt<int>(0), nullptr) << "not a model of another class";
        EXPECT_EQ(screen->listModelAt<PagedRowModel>(2), nullptr);
    }
    // A next page appends its models; a refresh replaces them.
    auto screen = listScreen();
    screen->setModelClassName("PagedRowModel");
    firstPage(screen, 10);
    answer(kList, 0, "", {{"infos", rows(3, 10)}});
    pull(table->refreshFooter());
    ASSERT_EQ(screen->listModels().size(), 13u);
    EXPECT_EQ(screen->listModelAt<PagedRowModel>(12)->ID, 12);
    answer(kList, 0, "", {{"infos", rows(2, 40)}});
    pull(table->refreshHeader());
    ASSERT_EQ(screen->listModels().size(), 2u);
    EXPECT_EQ(screen->listModelAt<PagedRowModel>(0)->ID, 40);
}

// Rows as these tests write them: their "id"s.
std::vector<std::int64_t> idsOf(const Json& rows) {
    std::vector<std::int64_t> ids;
    for (const auto& row : rows)
        ids.push_back(row.value("id", std::int64_t{-1}));
    return ids;
}

std::vector<std::int64_t> idRange(std::int64_t first, std::int64_t last, std::int64_t without = -1) {
    std::vector<std::int64_t> ids;
    for (auto id = first; id <= last; ++id)
        if (id != without) ids.push_back(id);
    return ids;
}

// Page `page` of a server list holding these ids, ten to a page.
Json pageOf(const std::vector<std::int64_t>& ids, int page) {
    Json rows = Json::array();
    for (std::size_t i = static_cast<std::size_t>(page - 1) * 10;
         i < std::min<std::size_t>(ids.size(), page * 10u); ++i)
        rows.push_back({{"id", ids[i]}});
    return rows;
}

// The pages asked for since the server's log held `from` requests.
std::vector<std::string> pagesAskedSince(const devserver::Server& server, std::size_t from) {
    std::vector<std::string> asked;
    const auto log = server.requestLog();
    for (auto i = from; i < log.size(); ++i)
        asked.push_back(
            platform::parseJson(log[i].fields.at("params")).value_or(Json()).value("pageIndex", ""));
    return asked;
}

TEST_F(PageScreen, TakingOutARowTakesItsModelWithIt) {
    KZQPageViewController::registerModelClass<PagedRowModel>("PagedRowModel");
    auto screen = listScreen();
    screen->setModelClassName("PagedRowModel");
    firstPage(screen, 4);
    auto modelIds = [&] {
        std::vector<std::int64_t> ids;
        for (std::size_t i = 0; i < screen->listModels().size(); ++i)
            ids.push_back(screen->listModelAt<PagedRowModel>(i) ? screen->listModelAt<PagedRowModel>(i)->ID
                                                                : -1);
        return ids;
    };
    screen->removeListRowAt(1);
    EXPECT_EQ(idsOf(screen->listArray()), (std::vector<std::int64_t>{0, 2, 3}));
    EXPECT_EQ(modelIds(), (std::vector<std::int64_t>{0, 2, 3}));
    screen->removeListRowAt(3); // out of range: nothing
    EXPECT_EQ(modelIds(), (std::vector<std::int64_t>{0, 2, 3}));

    Json reordered = Json::array({{{"id", 3}}, {{"id", 0}}});
    screen->setListArray(reordered);
    EXPECT_EQ(screen->listArray(), reordered);
    EXPECT_EQ(modelIds(), (std::vector<std::int64_t>{3, 0}));
}

// The server moves the rows after a deleted one up a place: the next page starts where the rows
// held end, leaves out the rows it repeats, and a page that brought fewer new rows than a page is
// followed by the next at once.
TEST_F(PageScreen, AfterRowsAreTakenOutTheNextPageSkipsNothing) {
    struct Case {
        const char* name;
        std::vector<std::size_t> takenOut; // indexes, one after another
        std::vector<std::string> pagesAsked;
    };
    const Case cases[] = {
        {"one row of the first page", {3}, {"1", "2"}},
        {"a whole page's worth", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"1"}},
        {"none", {}, {"2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = listScreen();
        // The server's list: ids 0..29, ten to a page.
        std::vector<std::int64_t> onServer = idRange(0, 29);
        firstPage(screen, 10);
        for (auto index : c.takenOut) {
            ASSERT_LT(index, screen->listArray().size()) << "the first page holds the row to take out";
            const auto id = idsOf(screen->listArray())[index];
            std::erase(onServer, id);
            screen->removeListRowAt(index);
        }
        const auto before = server->server().requestLog().size();
        for (const auto& page : c.pagesAsked)
            answer(kList, 0, "", {{"infos", pageOf(onServer, std::stoi(page))}});
        pull(table->refreshFooter());
        EXPECT_EQ(pagesAskedSince(server->server(), before), c.pagesAsked);
        EXPECT_EQ(screen->currentPage(), std::stoi(c.pagesAsked.back()));
        const auto shown =
            std::min<std::size_t>(onServer.size(), static_cast<std::size_t>(screen->currentPage()) * 10);
        EXPECT_EQ(idsOf(screen->listArray()),
                  std::vector<std::int64_t>(onServer.begin(),
                                            onServer.begin() + static_cast<std::ptrdiff_t>(shown)))
            << "every row the server holds up to here, once, in order";

        // The page after that is the next by number.
        answer(kList, 0, "", {{"infos", pageOf(onServer, screen->currentPage() + 1)}});
        pull(table->refreshFooter());
        EXPECT_EQ(idsOf(screen->listArray()), onServer);
        EXPECT_TRUE(table->refreshFooter()->isHidden() || onServer.size() % 10 == 0);
    }
}

// A row is taken out while the next page is on its way. The server may have read that page before
// the deletion or after it; either way every row it holds shows once, in its order.
TEST_F(PageScreen, ARowTakenOutWhileTheNextPageIsOnItsWayLosesAndRepeatsNothing) {
    const std::vector<std::int64_t> whole = idRange(0, 29);
    const std::int64_t taken = 3;
    const std::vector<std::int64_t> afterDeletion = idRange(0, 29, taken);
    struct Case {
        const char* name;
        const std::vector<std::int64_t>& readFrom; // the server's list as it read the held page
    };
    for (const auto& c :
         {Case{"read before the deletion", whole}, Case{"read after the deletion", afterDeletion}}) {
        SCOPED_TRACE(c.name);
        auto screen = listScreen();
        firstPage(screen, 10);
        const auto before = server->server().requestLog().size();
        auto held = devserver::Hook::answer(0, "", {{"infos", pageOf(c.readFrom, 2)}});
        held.held = true;
        server->server().hookNext(kList, held);
        auto footer = table->refreshFooter();
        footer->beginRefreshing();
        ASSERT_TRUE(support::waitUntil([&] { return server->server().answersHeld() == 1; },
                                       "the next page held at the server"));
        ASSERT_EQ(idsOf(screen->listArray()).at(3), taken);
        screen->removeListRowAt(3);
        // What the server answers from now on, after the deletion.
        answer(kList, 0, "", {{"infos", pageOf(afterDeletion, 1)}});
        answer(kList, 0, "", {{"infos", pageOf(afterDeletion, 2)}});
        server->server().releaseHeld();
        ASSERT_TRUE(support::waitUntil([&] { return !footer->isRefreshing(); }, "the end of the load-more"));

        EXPECT_EQ(pagesAskedSince(server->server(), before), (std::vector<std::string>{"2", "1", "2"}))
            << "the held page, then again from the first row not yet shown";
        EXPECT_EQ(idsOf(screen->listArray()), idRange(0, 20, taken))
            << "every row the server holds up to here, once, in order";
        EXPECT_EQ(screen->currentPage(), 2);

        answer(kList, 0, "", {{"infos", pageOf(afterDeletion, 3)}});
        pull(footer);
        EXPECT_EQ(idsOf(screen->listArray()), afterDeletion);
        EXPECT_TRUE(footer->isHidden());
    }
}

// A row is taken out while each page of one load-more is on its way, as a list whose rows go one
// after another would have it. The load asks again a few times from the first row not yet shown,
// then takes the page it has instead of asking on for as long as deletions come; the next load
// makes up for the rows taken out since.
TEST_F(PageScreen, DeletionsThatKeepComingEndTheAskingAgainAfterAFewTimes) {
    auto screen = listScreen();
    firstPage(screen, 10);
    std::vector<std::int64_t> onServer = idRange(0, 59);
    // Page 2, then page 1 again each time: a row of the first page is gone before every answer.
    std::vector<std::string> asked{"2"};
    asked.insert(asked.end(), KZQPageViewController::kPageReasksPerLoad, "1");
    // Each page waits at the server, read before the deletion made while it waits.
    auto holdNext = [&](const std::string& page) {
        auto held = devserver::Hook::answer(0, "", {{"infos", pageOf(onServer, std::stoi(page))}});
        held.held = true;
        server->server().hookNext(kList, held);
    };
    const auto before = server->server().requestLog().size();
    auto footer = table->refreshFooter();
    holdNext(asked.front());
    footer->beginRefreshing();
    for (std::size_t i = 0; i < asked.size(); ++i) {
        ASSERT_TRUE(support::waitUntil([&] { return server->server().answersHeld() == 1; },
                                       "a page held at the server"));
        std::erase(onServer, idsOf(screen->listArray()).front());
        screen->removeListRowAt(0);
        server->server().releaseHeld();
        // Hooked before the main loop turns again, so before the answer can ask for the next.
        if (i + 1 < asked.size()) holdNext(asked[i + 1]);
        ASSERT_TRUE(support::waitUntil([&] { return server->server().requestLog().size() == before + i + 1; },
                                       "the page answered"));
    }
    ASSERT_TRUE(support::waitUntil([&] { return !footer->isRefreshing(); }, "the end of the load-more"));

    EXPECT_EQ(pagesAskedSince(server->server(), before), asked)
        << "the page, then again from the first row not yet shown, and no more";
    // The last page, asked with three rows taken out, brought the rows after the seven held then.
    EXPECT_EQ(idsOf(screen->listArray()), idRange(4, 12));
    EXPECT_FALSE(footer->isHidden());

    // Nothing taken out while the next load is on its way: it makes up for the fourth row.
    answer(kList, 0, "", {{"infos", pageOf(onServer, 1)}});
    answer(kList, 0, "", {{"infos", pageOf(onServer, 2)}});
    pull(footer);
    EXPECT_EQ(idsOf(screen->listArray()), idRange(4, 23)) << "every row up to here, once, in order";
}
