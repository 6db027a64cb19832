// What a screen's request sends as its parameters: a bean by its set fields, a dictionary given in
// its place exactly as it is, on each of the three roads (the queue, the one-off request, a list's
// pages), as the server receives them.
#include "BaseScreenFixture.h"

#include "core/KZQPageViewController.h"

#include <optional>
#include <vector>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// The method name searched for in the server's log; url(kMethod) builds its address.
const char* kMethod = "test.params";

// A nested bean with one optional field, showing that nested objects are also written by their set
// fields.
struct Picture {
    std::optional<std::string> imageUrl;
    // Lists the members that serialization visits, with the names they take in JSON.
    static constexpr auto fields() { return std::tuple{platform::field("imageUrl", &Picture::imageUrl)}; }
};

// The id has a zero default and is set below, while unset stays empty, so the expected JSON holds
// only communityId, title and pictures.
struct Bean {
    std::int64_t communityId = 0;
    std::optional<std::string> title;
    std::optional<std::string> unset;
    std::vector<Picture> pictures;
    static constexpr auto fields() {
        return std::tuple{platform::field("communityId", &Bean::communityId),
                          platform::field("title", &Bean::title), platform::field("unset", &Bean::unset),
                          platform::field("pictures", &Bean::pictures)};
    }
};

// A dictionary with what a bean would never send: a null, an empty text, nested containers.
const Json kDictionary = {{"none", nullptr},
                          {"empty", ""},
                          {"nested", {{"list", Json::array({1, "two", Json::object()})}}},
                          {"number", 1.5},
                          {"zero", 0}};

} // namespace

class RequestParams : public BaseScreenTest {
  protected:
    void SetUp() override {
        BaseScreenTest::SetUp();
        // Marks login as done and holds a key before any request is sent.
        KZQRule::instanceSingleton().didSuccessLogin = true;
        holdKey();
    }
    // The parameters of the last request of the method the server saw.
    Json lastParams() const {
        // Walks the log from the newest entry back and parses the params of the first test.params
        // request; no such request, or unparseable params, gives an empty Json.
        const auto log = server->server().requestLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->method == kMethod) return platform::parseJson(it->fields.at("params")).value_or(Json());
        return Json();
    }
    void waitForReply(const Outcome& outcome) {
        // Fails the test if no reply, success or failure, arrives before waitUntil gives up.
        ASSERT_TRUE(
            support::waitUntil([&] { return outcome.total() > 0; }, "the reply to " + std::string(kMethod)));
    }
};

TEST_F(RequestParams, ABeanSendsItsSetFieldsADictionaryGoesUnchanged) {
    Bean bean;
    bean.communityId = 3001;
    bean.title = "通知";
    // The second picture has no imageUrl, so it is expected as an empty object in the array.
    bean.pictures = {Picture{"h1"}, Picture{}};
    const Json beanParams = {{"communityId", 3001},
                             {"title", "通知"},
                             {"pictures", Json::array({{{"imageUrl", "h1"}}, Json::object()})}};

    using Send = std::function<void(KZQBaseViewController&, Outcome&)>;
    // Each road returns a closure holding its own copy of the params, so one table can mix beans
    // and dictionaries.
    auto queued = [](auto params) -> Send {
        return [params](KZQBaseViewController& screen, Outcome& outcome) {
            screen.addPostRequestWithUrl(url(kMethod), params, outcome.blocks());
            // A queued request is not sent until the queue is started.
            screen.startFirstRequest(false, KZQBaseViewController::loadingNone);
        };
    };
    auto oneOff = [](auto params) -> Send {
        return [params](KZQBaseViewController& screen, Outcome& outcome) {
            screen.requestPostWithUrl(url(kMethod), params, false, outcome.blocks());
        };
    };
    struct Case {
        const char* road;
        Send send;
        Json expected;
    };
    const Case cases[] = {
        {"queued bean", queued(bean), beanParams},
        {"queued dictionary", queued(kDictionary), kDictionary},
        {"one-off bean", oneOff(bean), beanParams},
        {"one-off dictionary", oneOff(kDictionary), kDictionary},
    };
    for (const auto& [road, send, expected] : cases) {
        SCOPED_TRACE(road);
        // Each case gets a fresh screen, so requests queued in one case cannot reach the next.
        auto screen = show();
        Outcome outcome;
        // Arms the server to answer the next test.params with code 0, counted as one success
        // below.
        answer(kMethod, 0);
        send(*screen, outcome);
        waitForReply(outcome);
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(lastParams(), expected);
    }
}

TEST_F(RequestParams, AListSendsItsDictionaryWithThePagingFields) {
    auto screen = show<KZQPageViewController>();
    screen->setRequestUrl(url(kMethod));
    // A dictionary given as the bean object is sent as it is, plus the paging fields.
    screen->setRequestParamBeanObject(kDictionary);
    answer(kMethod, 0, "", {{"infos", Json::array()}});
    bool done = false;
    screen->requestDataForFirstPageWithCompletionBlock([&] { done = true; });
    ASSERT_TRUE(support::waitUntil([&] { return done; }, "the first page"));
    Json expected = kDictionary;
    // The first page adds pageIndex as the text "1" and pageSize as the number 10.
    expected["pageIndex"] = "1";
    expected["pageSize"] = 10;
    EXPECT_EQ(lastParams(), expected);
}
