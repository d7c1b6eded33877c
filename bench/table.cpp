// The frame cost of the table screen: "Table.ccbi" on stage with nine seated players whose chips
// and bets change every frame, against the same screen idle and against an empty scene. Read the
// three times per frame as ratios. Needs the built package (ZELVARO_PACKAGE), as the tests do.
#include <benchmark/benchmark.h>

#include "TableStage.h"
#include "frame/SessionValues.h"

namespace {

using tablestage::kFrame;
using tablestage::showTable;
using tablestage::startEngine;
using tablestage::stopStage;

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
