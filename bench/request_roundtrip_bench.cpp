// One signed GET round trip to the stand-in server through the app's request layer, against the
// same GET done by a bare libcurl easy handle. Prints the ratio of the two.
#include "core/AuthorityConnect.h"
#include "core/KZQAPIUrl.h"
#include "core/RequestManager.h"
#include "core/RunSession.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/DevServer.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <memory>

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

} // namespace

BENCHMARK(BM_RequestManagerSignedGet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BareCurlGet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Reports the ratio of the two means after the run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            double perIteration = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("RequestManager") != std::string::npos)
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
    benchmark::Shutdown();
    return 0;
}
