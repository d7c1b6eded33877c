#pragma once

#include "engine/Director.h"
#include "engine/Scene.h"

namespace resttest {

constexpr float kFrame = 1.f / 60.f;

/// A running scene, so that the main-thread action queue runs its hand-overs at each frame.
inline void ensureRunningScene() {
    auto* director = engine::Director::getInstance();
    if (director->getRunningScene()) return;
    if (director->getSceneCount() == 0)
        director->runWithScene(engine::Scene::create());
    else
        director->replaceScene(engine::Scene::create());
    director->mainLoop(kFrame);
}

}  // namespace resttest
