// The table screen on stage for the table benchmarks: "Table.ccbi" read from the built package and
// nine seated players. Needs ZELVARO_PACKAGE, as the tests do.
#pragma once

#include <cstdint>
#include <functional>

#include "app/AppStartup.h"
#include "engine/AutoreleasePool.h"
#include "engine/Core.h"
#include "engine/Log.h"
#include "engine/Thread.h"
#include "game/BasePlayer.h"
#include "game/Table.h"
#include "rest/RestCommunication.h"
#include "rest/RestImage.h"
#include "table/PlayerVisualWrapper.h"
#include "table/TableScreen.h"
#include "table/TableServices.h"
#include "utils/GameUtils.h"

namespace tablestage {

constexpr float kFrame = 1.f / 60.f;

inline void startEngine() {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    AppStartup::configureEngine();
    AppStartup::enableLocalizations();
    AppStartup::registerLoaders();
    AppStartup::startFrameLoop();
    AppStartup::startMainThreadQueue();
    AppStartup::registerFonts();
}

/// An empty scene in place of the table, and the pool drained.
inline void stopStage() {
    auto* director = engine::Director::getInstance();
    director->replaceScene(engine::Scene::create());
    director->mainLoop(kFrame);
    director->mainLoop(kFrame);
    engine::AutoreleasePool::shared().drain();
}

/// The table on stage with nine seated players (serials 100 to 108, 10000 chips each, then
/// `prepare`), pictures never requested; null when the package has no table.
inline TableScreen* showTable(RestCommunication* rest, const std::function<void(BasePlayer&)>& prepare = {}) {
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
        if (prepare) prepare(*player);
        if (PlayerVisualWrapper* visual = screen->getPlayerAtSeat(static_cast<std::uint8_t>(seat)))
            visual->setBasePlayer(player, true, false);
    }
    director->mainLoop(kFrame);
    return screen;
}

}  // namespace tablestage
