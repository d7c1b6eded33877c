// The frame cost of the table's busiest animations on "Table.ccbi" with nine seated players: a
// nine-player deal, nine bets flying to the pot in one frame, a gift to everyone, and a countdown
// ring started on every seat in one frame. Each iteration is one frame; the animation starts again once it
// has played. Read the time per frame as a ratio to the 16.67 ms frame budget. Needs the built package
// (ZELVARO_PACKAGE), as the tests do.
#include <benchmark/benchmark.h>

#include "TableStage.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "table/TableScreenAnimationManager.h"

#include <functional>

namespace {

using tablestage::kFrame;
using tablestage::startEngine;

/// The table with nine players each betting 500 in the hand, seat 8 the dealer, 20 s turns.
TableScreen* showTable(RestCommunication* rest) {
    TableScreen* screen = tablestage::showTable(rest, [](BasePlayer& player) {
        player.bet = 500;
        player.outOfHand = false;
    });
    if (screen == nullptr) return nullptr;
    Table* table = Table::sharedTable();
    table->setDealer(table->getPlayerAtSeat(8));
    table->bettingStructure.turnTime = 20;
    engine::Director::getInstance()->mainLoop(kFrame);
    return screen;
}

/// Frames of an animation that `start` begins again every `period` frames.
void animationFrames(benchmark::State& state, int period,
                     const std::function<void(TableScreen*, TableScreenAnimationManager*)>& start) {
    startEngine();
    auto rest = RestCommunication::createWithoutWorker();
    TableScreen* screen = showTable(rest.get());
    if (screen == nullptr) {
        state.SkipWithError("no Table.ccbi in the package");
        return;
    }
    TableScreenAnimationManager* manager = TableScreenAnimationManager::createWithTableScreen(screen);
    auto* director = engine::Director::getInstance();
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % period == 0) start(screen, manager);
        director->mainLoop(kFrame);
    }
    manager->detachFromOwner();
    manager->release();
    director->replaceScene(engine::Scene::create());
    for (int i = 0; i < 200; ++i) director->mainLoop(kFrame);
    engine::AutoreleasePool::shared().drain();
    Table::sharedTable()->clear();
    TableServices::setRestCommunication(nullptr);
    RestImage::setRequestSender(nullptr);
}

std::vector<BasePlayer*> everyone() {
    std::vector<BasePlayer*> players;
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat)
        players.push_back(Table::sharedTable()->getPlayerAtSeat(seat));
    return players;
}

void BM_NinePlayerDealFrame(benchmark::State& state) {
    animationFrames(state, 70, [](TableScreen*, TableScreenAnimationManager* manager) {
        manager->handOutCards(Table::sharedTable()->getDealer(), everyone(), 2.f);
    });
}
BENCHMARK(BM_NinePlayerDealFrame)->Unit(benchmark::kMicrosecond);

void BM_NineBetsToThePotFrame(benchmark::State& state) {
    animationFrames(state, 420, [](TableScreen* screen, TableScreenAnimationManager* manager) {
        for (std::uint8_t key = 0; key < 9; ++key)
            manager->playerMoveBetToPot(screen->getPlayerAtSeat(key), 500);
    });
}
BENCHMARK(BM_NineBetsToThePotFrame)->Unit(benchmark::kMicrosecond);

void BM_GiftToAllFrame(benchmark::State& state) {
    animationFrames(state, 130, [](TableScreen* screen, TableScreenAnimationManager* manager) {
        RestStructDefinition::ShopItem item;
        item.id = 1;
        item.picture = "/images/gifts/rose.png";
        manager->animateGiftToAll(screen->getPlayerAtSeat(0), item);
        if (!manager->getPendingGifts().empty())
            manager->getPendingGifts().front().picture->handleImageLoaded();
    });
}
BENCHMARK(BM_GiftToAllFrame)->Unit(benchmark::kMicrosecond);

// A turn start removes every ring, so nine starts in one frame make and drop eight rings and leave
// one running: that frame and the ring's colour and progress frames after it.
void BM_RingOnEverySeatFrame(benchmark::State& state) {
    animationFrames(state, 60, [](TableScreen* screen, TableScreenAnimationManager* manager) {
        for (std::uint8_t key = 0; key < 9; ++key)
            manager->runTurnCountdownAnimation(20.f, screen->getPlayerAtSeat(key), 0.f);
    });
}
BENCHMARK(BM_RingOnEverySeatFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
