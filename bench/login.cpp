// The login: from the login request to the lobby running, with the web-API client's own worker
// against the simulator over TLS on loopback and the engine's frames in real time. Reported as a
// ratio to the pacing floor: the 0.3 s wait and the 0.5 s cross-fade, and the worker's 50 ms pause
// after each request it served.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "account/LobbyScreen.h"
#include "account/SharedLoginHelper.h"
#include "app/AppStartup.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ProtectedStorage.h"
#include "engine/Scene.h"
#include "engine/Thread.h"
#include "frame/BuildSettings.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "screens/ZelvaroScreen.h"
#include "webapisim/WebApiSimulator.h"

namespace {

// Something other than the lobby to have on stage when the login starts.
class CallerScreen : public ZelvaroScreen {};

// Two steps up from the path of this source: from the file to bench, then to the folder that holds
// tests.
std::filesystem::path sourceDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path();
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks only at the direct children of the running scene. During a cross-fade the running scene is
// the transition, so this turns true once the fade has ended, which is why the floor counts its
// full 0.5 s.
bool lobbyRunning() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return false;
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<LobbyScreen*>(child)) return true;
    return false;
}

void showCaller() {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::createWithInit<CallerScreen>());
    director->replaceScene(scene);
    // The scene change takes effect in the main loop, not in replaceScene. Without these frames
    // the lobby of the previous iteration would still be running and the next wait would end at
    // once.
    for (int i = 0; i < 3; ++i) director->mainLoop(1.f / 60.f);
}

void BM_LoginToLobby(benchmark::State& state) {
    webapisim::WebApiSimulator::Options options;
    options.certificateFile = ZELVARO_SIM_SERVER_CERT;
    options.privateKeyFile = ZELVARO_SIM_SERVER_KEY;
    options.fixtureJson = readFile(sourceDir() / "tests/fixtures/rest/webapi.json");
    webapisim::WebApiSimulator sim(options);
    if (!sim.start()) {
        state.SkipWithError(sim.lastError().c_str());
        return;
    }
    // Registers the account directly in the simulator's state. The email and password must match
    // those of the login below.
    const std::string none;
    (void)sim.state().handle("POST", "user/register", &none,
                             R"({"username":"b","email":"bench@example.com","password":"bench-pass"})");
    // The stored keys and the cookie jar go to a folder of the run's own.
    std::string folder = (std::filesystem::temp_directory_path() / "zelvaro-bench-login-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so it needs the string's own buffer.
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no private folder");
        return;
    }
    auto& files = engine::FileUtils::getInstance();
    const std::string savedWritablePath = files.getWritablePath();
    files.setWritablePath(folder + "/");
    auto& settings = BuildSettings::sharedBuildSettings();
    // Set before the startup calls, so that the session begins with the simulator's address and
    // certificate.
    settings.setWebApiBaseAddress(sim.baseAddress());
    settings.setCaBundlePath(ZELVARO_SIM_CA_CERT);
    AppStartup::configureEngine();
    AppStartup::registerLoaders();
    AppStartup::startFrameLoop();
    AppStartup::startMainThreadQueue();
    AppStartup::startSession();
    auto* director = engine::Director::getInstance();

    double ratios = 0;
    for (auto _ : state) {
        state.PauseTiming();
        showCaller();
        // The floor counts the requests, so those of earlier iterations must not be among them.
        sim.clearRequests();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        SharedLoginHelper::create()->login("bench@example.com", "bench-pass");
        while (!lobbyRunning() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = std::chrono::steady_clock::now();
            // Each frame gets the real time since the last one, so the app's waits and fades run
            // at their true length.
            director->mainLoop(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // With 4 requests the floor is 0.3 + 0.5 + 0.2 = 1 s, so a login of 1.2 s adds a ratio of
        // 1.2.
        const double floor = 0.3 + 0.5 + 0.05 * static_cast<double>(sim.requests().size());
        ratios += seconds / floor;
        if (!lobbyRunning()) state.SkipWithError("the lobby did not come");
    }
    state.counters["ratio_to_floor"] = ratios / static_cast<double>(state.iterations());
    sim.stop();
    settings.restoreDefaults();
    // The path is put back before the folder is deleted; a failed deletion is ignored and does not
    // throw.
    files.setWritablePath(savedWritablePath);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
// Real time, because the thread mostly sleeps between frames and its CPU time would leave the
// waiting out.
BENCHMARK(BM_LoginToLobby)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
