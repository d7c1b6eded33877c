// The frame cost of the table screen: "Table.ccbi" on stage with nine seated players whose chips
// and bets change every frame, against the same screen idle and against an empty scene. Read the
// three times per frame as ratios. Needs the built package (ZELVARO_PACKAGE), as the tests do.
#include <benchmark/benchmark.h>

#include "app/AppStartup.h"
#include "engine/AutoreleasePool.h"
#include "engine/Core.h"
#include "engine/Log.h"
#include "engine/Thread.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/Table.h"
#include "rest/RestCommunication.h"
#include "rest/RestImage.h"
#include "table/PlayerVisualWrapper.h"
#include "table/TableScreen.h"
#include "table/TableServices.h"
#include "utils/GameUtils.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

void startEngine() {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    AppStartup::configureEngine();
    AppStartup::enableLocalizations();
    AppStartup::registerLoaders();
    AppStartup::startFrameLoop();
    AppStartup::startMainThreadQueue();
    AppStartup::registerFonts();
}

void stopStage() {
    auto* director = engine::Director::getInstance();
    director->replaceScene(engine::Scene::create());
    director->mainLoop(kFrame);
    director->mainLoop(kFrame);
    engine::AutoreleasePool::shared().drain();
}

/// The table on stage with nine seated players; null when the package has no table.
TableScreen* showTable(RestCommunication* rest) {
    TableServices::setRestCommunication(rest);
    RestImage::setRequestSender([](engine::HttpRequest*) {});
    engine::Node* root = Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("Table.ccbi");
    auto* screen = dynamic_cast<TableScreen*>(root);
    if (screen == nullptr) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(screen);
    auto* director = engine::Director::getInstance();
    director->replaceScene(scene);
    director->mainLoop(kFrame);
    director->mainLoop(kFrame);
    Table* table = Table::sharedTable();
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        BasePlayer* player = table->getPlayerAtSeat(seat);
        player->setSerial(100 + seat);
        player->money = 10000;
        if (PlayerVisualWrapper* visual = screen->getPlayerAtSeat(static_cast<std::uint8_t>(seat)))
            visual->setBasePlayer(player, true, false);
    }
    director->mainLoop(kFrame);
    return screen;
}

void BM_EmptySceneFrame(benchmark::State& state) {
    startEngine();
    auto* director = engine::Director::getInstance();
    director->replaceScene(engine::Scene::create());
    director->mainLoop(kFrame);
    for (auto _ : state) director->mainLoop(kFrame);
    stopStage();
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

void tableFrames(benchmark::State& state, bool busy) {
    startEngine();
    auto rest = RestCommunication::createWithoutWorker();
    TableScreen* screen = showTable(rest.get());
    if (screen == nullptr) {
        state.SkipWithError("no Table.ccbi in the package");
        return;
    }
    auto* director = engine::Director::getInstance();
    Table* table = Table::sharedTable();
    std::uint64_t step = 0;
    for (auto _ : state) {
        if (busy) {
            ++step;
            for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat)
                table->playerUpdateChips(table->getPlayerAtSeat(seat), 10000 - step % 1000,
                                         step % 500 + seat);
        }
        director->mainLoop(kFrame);
    }
    stopStage();
    table->clear();
    TableServices::setRestCommunication(nullptr);
    RestImage::setRequestSender(nullptr);
}

void BM_TableIdleFrame(benchmark::State& state) {
    tableFrames(state, false);
}
BENCHMARK(BM_TableIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_TableBusyFrame(benchmark::State& state) {
    tableFrames(state, true);
}
BENCHMARK(BM_TableBusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
