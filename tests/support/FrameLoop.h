#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/Director.h"
#include "engine/Scene.h"

namespace zelvaro::test {

/// The frame time tests drive the engine with.
constexpr float kFrame = 1.f / 60.f;

/// One engine frame.
inline void runFrame() {
    engine::Director::getInstance()->mainLoop(kFrame);
}

/// A running scene, so that the main-thread action queue runs its hand-overs at each frame.
inline void ensureRunningScene() {
    auto* director = engine::Director::getInstance();
    if (director->getRunningScene()) return;
    if (director->getSceneCount() == 0)
        director->runWithScene(engine::Scene::create());
    else
        director->replaceScene(engine::Scene::create());
    runFrame();
}

/// Runs frames until the condition holds, pausing briefly between them while another thread or a
/// real server works; false after the time-out.
inline bool runFramesUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                           std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        runFrame();
        std::this_thread::sleep_for(pause);
    }
    return true;
}

}  // namespace zelvaro::test
