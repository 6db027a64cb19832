// One signed GET round trip to the stand-in server through the app's request layer, against the
// same GET done by a bare libcurl easy handle. Prints the ratio of the two.
//
// Then a 50,000-row list reply (about 17 MB) three ways: fetched and parsed by the HTTP client
// alone (the control: the parse runs on the network thread), through the request layer to a
// success block, and as a paged list's first page through the screen's queue into its rows. Prints
// what each costs over the control, in wall time and in the main thread's CPU time (the benchmark's
// CPU column): the time the main loop spends on the reply. The control's main thread frees the
// parsed reply; the list keeps it, so its figures may fall below the control's.
#include "bench/ListReply.h"
#include "core/AuthorityConnect.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQPageViewController.h"
#include "core/RequestManager.h"
#include "core/RunSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tests/support/DevServer.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using namespace vuvar;

namespace {

struct World {
    World() {
        server = support::DevServer::start();
        KZQAPIUrl::sharedInstance().reload();
        KZQAPIUrl::sharedInstance().setRootDomain(server->host());
        // A real key from the server, so every request is signed and checked.
        bool done = false;
        RequestManager::create(
            RequestManager::GET, KZQAPIUrl::urlForAutorityConnectInfo(), platform::Json::object(),
            {.success =
                 [&](const platform::Json& data, const Message&) {
                     RunSession::shared().setConnectInfo(
                         std::make_shared<AuthorityConnect>(platform::fromJson<AuthorityConnect>(data)));
                     done = true;
                 }})
            ->startRequest();
        platform::RunLoop::main().runUntil([&] { return done; }, platform::Duration(10));
        signedUrl = RequestManager::classBuildParamsUrl(RequestManager::GET, KZQAPIUrl::urlForOperate(),
                                                        platform::Json::object());
    }
    support::TempHome home;
    std::unique_ptr<support::DevServer> server;
    std::string signedUrl;
};

World& world() {
    static World w;
    return w;
}

double g_requestLayer = 0, g_bareCurl = 0;
// The 50,000-row reply's times by row name: wall time and the main thread's CPU time.
struct Times {
    double wall = 0, mainThread = 0;
};
std::map<std::string, Times> g_bigList;

void BM_RequestManagerSignedGet(benchmark::State& state) {
    world();
    for (auto _ : state) {
        bool done = false;
        RequestManager::create(RequestManager::GET, KZQAPIUrl::urlForOperate(), platform::Json::object(),
                               {.success = [&](const platform::Json&, const Message&) { done = true; },
                                .dataError = [&](std::int64_t, const Message&) { done = true; },
                                .netError = [&](const platform::HttpError&) { done = true; }})
            ->startRequest();
        platform::RunLoop::main().runUntil([&] { return done; }, platform::Duration(10));
    }
}

std::size_t discard(char*, std::size_t size, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(size * n, ' ');
    return size * n;
}

void BM_BareCurlGet(benchmark::State& state) {
    world();
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, world().signedUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        curl_easy_perform(easy);
    }
    curl_easy_cleanup(easy);
}

// ---- a 50,000-row list reply ----

constexpr int kBigListRows = 50000;
constexpr const char* kBigList = "test.bigList";

void hookBigList() {
    static const std::string body = bench::listReplyText(kBigListRows);
    world().server->server().hookNext(kBigList,
                                      devserver::Hook::raw(200, "application/json;charset=UTF-8", body));
}

// Times the replies: `send` starts one and hands `arrived` the number of rows that came; what it
// returns (the list screen) is let go of untimed.
using Arrived = std::function<void(std::size_t rows)>;
void timeBigList(benchmark::State& state, const std::function<std::shared_ptr<void>(Arrived arrived)>& send) {
    world();
    for (auto _ : state) {
        state.PauseTiming();
        hookBigList();
        std::optional<std::size_t> rows;
        state.ResumeTiming();
        auto kept = send([&rows](std::size_t n) { rows = n; });
        platform::RunLoop::main().runUntil([&] { return rows.has_value(); }, platform::Duration(60));
        state.PauseTiming();
        if (rows != std::size_t{kBigListRows}) {
            state.SkipWithError(("rows arrived: " + (rows ? std::to_string(*rows) : "none")).c_str());
            break;
        }
        kept.reset();
        platform::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
}

void BM_BigListReply_HttpClientAlone(benchmark::State& state) {
    world(); // signs the URL
    const std::string url = RequestManager::classBuildParamsUrl(
        RequestManager::GET, KZQAPIUrl::appBaseUrl() + kBigList, platform::Json::object());
    timeBigList(state, [&](Arrived arrived) -> std::shared_ptr<void> {
        platform::HttpClient::shared().get(url, platform::Duration(45),
                                           [arrived](const platform::HttpResponse& r) {
                                               arrived(r.ok() ? r.json["data"]["infos"].size() : 0);
                                           });
        return nullptr;
    });
}

void BM_BigListReply_RequestLayer(benchmark::State& state) {
    timeBigList(state, [](Arrived arrived) -> std::shared_ptr<void> {
        RequestManager::create(RequestManager::POST, KZQAPIUrl::appBaseUrl() + kBigList,
                               platform::Json{{"pageIndex", "1"}, {"pageSize", kBigListRows}},
                               {.success = [arrived](const platform::Json& data,
                                                     const Message&) { arrived(data["infos"].size()); },
                                .dataError = [arrived](std::int64_t, const Message&) { arrived(0); },
                                .netError = [arrived](const platform::HttpError&) { arrived(0); }})
            ->startRequest();
        return nullptr;
    });
}

void BM_BigListReply_PagedListFirstPage(benchmark::State& state) {
    timeBigList(state, [](Arrived arrived) -> std::shared_ptr<void> {
        auto list = KZQPageViewController::create();
        list->setRequestUrl(KZQAPIUrl::appBaseUrl() + kBigList);
        list->setPageSize(kBigListRows);
        auto failed = [arrived] { arrived(0); };
        list->requestDataForFirstPageWithSuccessBlock(
            [arrived, screen = list.get()] { arrived(screen->listArray().size()); }, failed, failed);
        list->startFirstRequest(false, KZQBaseViewController::loadingNone);
        return list;
    });
}

} // namespace

BENCHMARK(BM_RequestManagerSignedGet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BareCurlGet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BigListReply_HttpClientAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BigListReply_RequestLayer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BigListReply_PagedListFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reports the ratio of the two means after the run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            double perIteration = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("BigListReply") != std::string::npos)
                g_bigList[run.benchmark_name()] = {perIteration, run.GetAdjustedCPUTime()};
            else if (run.benchmark_name().find("RequestManager") != std::string::npos)
                g_requestLayer = perIteration;
            else if (run.benchmark_name().find("BareCurl") != std::string::npos)
                g_bareCurl = perIteration;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_requestLayer > 0 && g_bareCurl > 0)
        std::printf("request layer / bare libcurl: %.2fx (target at most 1.3x)\n",
                    g_requestLayer / g_bareCurl);
    const auto control = std::find_if(g_bigList.begin(), g_bigList.end(), [](const auto& row) {
        return row.first.find("HttpClientAlone") != std::string::npos;
    });
    if (control != g_bigList.end())
        for (const auto& [name, times] : g_bigList)
            if (name != control->first)
                std::printf("%s over the control: %.0f ms of wall time, %.0f ms of the main thread "
                            "(target under 500 ms)\n",
                            name.c_str(), times.wall - control->second.wall,
                            times.mainThread - control->second.mainThread);
    benchmark::Shutdown();
    return 0;
}
