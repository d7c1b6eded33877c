// Web-API client: reading large replies into records, and one queued request through the worker's
// cycle to its observer on the main thread, against the simulator over TLS on loopback.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Thread.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "rest/RestPreParse.h"
#include "webapisim/WebApiSimulator.h"

namespace {

// Times the Web-API client in two parts. The first two benchmarks build a JSON reply in memory
// once and parse it again on every iteration, with no network involved. The third starts a local
// simulator, points the shared settings at it, and then drives the client by hand: queue a
// request, perform one cycle, run one frame. An observer counts the results, and the total is
// compared with the number of iterations at the end.
std::string friendsReply(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        out += R"({"name":"Player )" + std::to_string(i) + R"( caf\u00e9","id":)" +
               std::to_string(10000 + i) + R"(,"status":"online","fb_id":)" +
               (i % 3 ? "\"1020304050" + std::to_string(i) + "\"" : "null") + R"(,"chips":)" +
               std::to_string(i * 1000) + R"(,"diamonds":)" + std::to_string(i % 50) + "}";
    }
    return out + "]";
}

// Categories cycle through 0 to 11 and prices rise by 100, so item 13 has category 1 and price
// 1300. A count of 0 gives "[]".
std::string shopReply(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        out +=
            R"({"id":)" + std::to_string(i) + R"(,"shop_id":1,"item_category_id":)" + std::to_string(i % 12) +
            R"(,"name":"Item )" + std::to_string(i) + R"(","picture":"/images/items/)" + std::to_string(i) +
            R"(.png","price":)" + std::to_string(100 * i) +
            R"(,"diamonds":0,"status":1,"is_skinnable":true,"undressable":false,"description":"A fine item with a longer description text"})";
    }
    return out + "]";
}

void BM_ReadFriendList500(benchmark::State& state) {
    const std::string reply = friendsReply(500);
    std::vector<RestStructDefinition::Friend> friends;
    for (auto _ : state) {
        // The result goes out of scope within the iteration, so destroying it is timed too.
        auto result = preParse::preParseFriends(reply, friends);
        benchmark::DoNotOptimize(result.get());
    }
    // Total bytes read, from which the library reports a throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ReadFriendList500);

void BM_ReadShopItems200(benchmark::State& state) {
    const std::string reply = shopReply(200);
    for (auto _ : state) {
        auto result = preParse::preParseShopItems(reply);
        benchmark::DoNotOptimize(result.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ReadShopItems200);

// Derives from Ref so that it can be registered as an observer with a member-function selector.
class Counter : public engine::Ref {
  public:
    void handle(engine::Ref*) { ++count; }
    int count = 0;
};

// Reads the file unchanged in binary mode. A file that can't be opened gives an empty string, not
// an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One GET queued on the main thread, performed by one worker cycle over TLS, delivered at the next
// frame to its observer.
void BM_QueuedRequestToObserver(benchmark::State& state) {
    webapisim::WebApiSimulator::Options options;
    options.certificateFile = ZELVARO_SIM_SERVER_CERT;
    options.privateKeyFile = ZELVARO_SIM_SERVER_KEY;
    // Two parent steps lead from this source file to the project root, so the fixture is found
    // whatever the working directory, provided the compiler was given an absolute path.
    options.fixtureJson = readFile(std::filesystem::path(__FILE__).parent_path().parent_path() /
                                   "tests/fixtures/rest/webapi.json");
    webapisim::WebApiSimulator sim(options);
    // A failed start leaves before the shared settings are changed.
    if (!sim.start()) {
        state.SkipWithError(sim.lastError().c_str());
        return;
    }
    auto& settings = BuildSettings::sharedBuildSettings();
    settings.setWebApiBaseAddress(sim.baseAddress());
    // The simulator's certificate is checked against this CA, so the TLS handshake is part of the
    // path under test.
    settings.setCaBundlePath(ZELVARO_SIM_CA_CERT);
    SessionValues::sharedSessionValues()->sessionKey = "session-1001";
    auto* director = engine::Director::getInstance();
    if (!director->getRunningScene()) {
        director->runWithScene(engine::Scene::create());
        // One frame before timing lets the new scene take the stage.
        director->mainLoop(1.f / 60.f);
    }
    // With no worker thread, the loop below decides when a request is performed, which keeps the
    // three steps in a fixed order.
    auto client = RestCommunication::createWithoutWorker();
    auto counter = engine::RefPtr<Counter>::adopt(new Counter());
    auto* center = RestNotificationCenter::sharedNotificationCenter();
    center->addObserverForGetType(counter.get(), callfuncO_selector(Counter::handle), getType::UserInfo,
                                  nullptr);
    for (auto _ : state) {
        client->getInfo(1001);
        client->performOneCycle();
        director->mainLoop(1.f / 60.f);
    }
    // Must come before the counter is released at the end of the function, as the center is shared
    // and outlives it.
    center->removeAllObservers(counter.get());
    // Both a lost and a doubled result fail here: 50 iterations must give exactly 50 calls.
    if (counter->count != static_cast<int>(state.iterations())) state.SkipWithError("a result went missing");
    sim.stop();
    // Later users of the shared settings must not be sent to the stopped simulator.
    settings.restoreDefaults();
}
// The fixed count spares the trial runs, each of which would start another simulator.
BENCHMARK(BM_QueuedRequestToObserver)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

// Written out instead of using the library's macro, so that the main thread and logging are set
// before any benchmark runs.
int main(int argc, char** argv) {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
