#pragma once

#include "TableScreenFixture.h"
#include "engine/InstantActions.h"
#include "engine/Layer.h"
#include "engine/ProgressTimer.h"
#include "frame/GameNodeActionDistributor.h"
#include "game/UIEventHandler.h"
#include "table/TableScreenAnimationManager.h"

#include <string>
#include <vector>

namespace tabletest {

/// The real "Table.ccbi" with the manager its UI event handler owns; frames of 1/60 s.
class AnimationTest : public TableScreenTest {
  public:
    void SetUp() override {
        TableScreenTest::SetUp();
        UIEventHandler* handler = logic->getUIEventHandler();
        ASSERT_NE(handler, nullptr);
        manager = dynamic_cast<TableScreenAnimationManager*>(handler->getAnimationManager());
        ASSERT_NE(manager, nullptr);
        frames(2);
    }

    static std::size_t queued() {
        return GameNodeActionDistributor::sharedGameNodeActionDistributor()->getQueuedCount();
    }
    engine::Layer* layer() const { return screen->getAnimationLayer(); }
    std::size_t layerChildren() const { return layer()->getChildren().size(); }
    /// The children of the animation layer that are labels, with their texts.
    std::vector<engine::LabelTTF*> layerLabels() const {
        std::vector<engine::LabelTTF*> labels;
        for (engine::Node* child : layer()->getChildren())
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) labels.push_back(label);
        return labels;
    }
    static engine::Point world(const engine::Node* node) {
        return TableScreenAnimationManager::getWorldPos(node);
    }
    /// Seats players at seats 1..count-1 (serials 101..) and the user at seat 0 when asked.
    void seatTable(int count, bool withUser) {
        if (withUser) seatUser(5000);
        for (int seatIndex = withUser ? 1 : 0; seatIndex < count; ++seatIndex)
            seatPlayer(static_cast<std::uint32_t>(seatIndex), 100u + static_cast<std::uint32_t>(seatIndex),
                       5000);
    }

    TableScreenAnimationManager* manager = nullptr;
};

inline void expectNear(const engine::Point& actual, const engine::Point& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace tabletest
