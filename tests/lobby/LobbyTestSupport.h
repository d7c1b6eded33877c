#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "account/LobbyScreen.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"
#include "frame/GameConfiguration.h"
#include "game/Table.h"
#include "records/RestUserStats.h"
#include "rest/RestNotificationCenter.h"
#include "screens/TableSteps.h"

namespace lobbytest {

using namespace std::chrono_literals;
using standin::JvmTestHost;

/// Counts the touches that reach a handler after the lobby's.
class TouchWitness : public engine::TargetedTouchDelegate {
  public:
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return false;
    }
    int began = 0;
};

/// Only an observer of the web API's replies.
class ReplyObserver : public engine::Ref {};

/// The lobby as a login leaves it: player 1001 ("Alice" of the web-API fixture) logged in against
/// the simulator over TLS, the JVM stand-in behind the bridge, the real "LobbyScreen.ccbi".
class LobbyTest : public accounttest::AccountScreenTest {
  protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        useAccountSession();
        engine::UserDefault::getInstance().setStringForKey("incoming_intent_path", "");
        engine::UserDefault::getInstance().setStringForKey("tourney_ids", "");
        Table::sharedTable()->clear();
        AppStartup::installTableSteps();
    }
    void TearDown() override {
        TableSteps::install(nullptr);
        Table::sharedTable()->clear();
        AccountScreenTest::TearDown();
    }

    /// The lobby as the only scene, once both refreshes (node load and entry) have come back.
    LobbyScreen* showLobby() {
        auto counter = engine::RefPtr<ReplyObserver>::adopt(new ReplyObserver());
        int stats = 0;
        auto* centre = RestNotificationCenter::sharedNotificationCenter();
        centre->observe<getType::UserStats>(counter.get(), [&stats](RestUserStats*) { ++stats; });
        auto* lobby = dynamic_cast<LobbyScreen*>(showScene(LobbyScreen::kSceneFile));
        EXPECT_NE(lobby, nullptr);
        if (lobby != nullptr) {
            EXPECT_TRUE(waitFor([lobby, &stats] {
                return stats >= 2 && lobby->getRefreshBits() == LobbyRefreshStep::Complete;
            }));
            frames(2);
        }
        centre->removeAllObservers(counter.get());
        return lobby;
    }
    static ZelvaroScreen* current() {
        return dynamic_cast<ZelvaroScreen*>(
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
    }
    /// The root of the running scene.
    static engine::Node* runningRoot() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    }
    template <class T>
    static T* childOf(engine::Node* parent) {
        if (parent == nullptr) return nullptr;
        for (engine::Node* child : parent->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }
    /// The routes asked since the simulator's requests were last cleared, counted.
    std::size_t asked(const std::string& route) {
        std::size_t count = 0;
        for (const auto& request : api.simulator().requests())
            if (request.path.rfind("/apiv1/" + route, 0) == 0) ++count;
        return count;
    }
    /// The largest scale the node reaches in the next frames.
    static float peakScale(engine::Node* node, int count = 20) {
        float peak = node->getScale();
        for (int i = 0; i < count; ++i) {
            frame();
            peak = std::max(peak, node->getScale());
        }
        return peak;
    }
};

}  // namespace lobbytest
