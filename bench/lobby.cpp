// The cost of reading and entering the lobby, which is read again after every table: the scene
// file's node load with its localisation walk, then the entry step on stage, as a fraction of the
// 16.7 ms frame budget. The web API and the pictures point at a closed loopback port and are never
// served (no worker runs). Needs the built package (ZELVARO_PACKAGE), as the tests do.
#include <benchmark/benchmark.h>

#include <chrono>

#include "account/LobbyScreen.h"
#include "app/AppStartup.h"
#include "engine/AutoreleasePool.h"
#include "engine/Core.h"
#include "engine/Log.h"
#include "engine/Thread.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "rest/RestImage.h"
#include "utils/GameUtils.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

void startEngine() {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    auto& settings = BuildSettings::sharedBuildSettings();
    settings.setWebApiBaseAddress("https://127.0.0.1:9");
    settings.setAvatarPictureStore("https://127.0.0.1:9");
    settings.setPictureHost("https://127.0.0.1:9");
    AppStartup::configureEngine();
    AppStartup::enableLocalizations();
    AppStartup::registerLoaders();
    AppStartup::startFrameLoop();
    AppStartup::startMainThreadQueue();
    AppStartup::registerFonts();
    RestImage::setRequestSender([](engine::HttpRequest*) {});
    auto* session = SessionValues::sharedSessionValues();
    session->userId = 1001;
    session->loggedIn = true;
    session->chipsText = "12,500";
}

void clearStage() {
    auto* director = engine::Director::getInstance();
    director->replaceScene(engine::Scene::create());
    director->mainLoop(kFrame);
    engine::AutoreleasePool::shared().drain();
}

void BM_ReadAndEnterLobby(benchmark::State& state) {
    startEngine();
    auto* director = engine::Director::getInstance();
    clearStage();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::Node* lobby =
            Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(LobbyScreen::kSceneFile);
        if (lobby == nullptr) {
            state.SkipWithError("the package holds no lobby");
            return;
        }
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(lobby);
        director->replaceScene(scene);
        director->mainLoop(kFrame);  // the scene change: the lobby enters
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        clearStage();
        state.ResumeTiming();
    }
    state.counters["frame_budget_fraction"] =
        seconds / static_cast<double>(state.iterations()) / kFrameBudgetSeconds;
}
BENCHMARK(BM_ReadAndEnterLobby)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
