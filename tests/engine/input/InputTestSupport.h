/*
 * Puts a live stage under each engine test: a scene is started on the shared director and run for
 * one frame, and afterwards the director, both dispatchers, the scale factor and the search paths
 * are put back, because they are shared by the whole process. Injected input is handled by a later
 * frame, so a test injects, steps the main loop and only then checks.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/IMEDispatcher.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"

namespace enginetest {

inline constexpr float kFrame = 1.f / 60.f;

/// A running scene, the input dispatchers wired to the frame, and the fixture pictures on the
/// search paths; everything is reset afterwards.
class StageTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::AutoreleasePool::shared().drain();
        engine::TouchDispatcher::installFrameHooks();
        engine::TouchDispatcher::getInstance()->reset();
        engine::KeypadDispatcher::getInstance()->reset();
        // Saved before the fixture folder replaces the list, so that TearDown can hand it back.
        m_savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({fixtureDir()});
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        frames(1);
    }
    void TearDown() override {
        director()->purgeDirector();
        engine::TouchDispatcher::getInstance()->reset();
        engine::KeypadDispatcher::getInstance()->reset();
        director()->setContentScaleFactor(1.f);
        engine::FileUtils::getInstance().setSearchPaths(m_savedPaths);
        engine::AutoreleasePool::shared().drain();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    // Every step passes the same kFrame, so game time does not depend on the wall clock:
    // frames(30) is half a second.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop(kFrame);
    }
    static std::string fixtureDir() {
        // Without the variable the path is relative to the working directory, so the pictures are
        // found only from the source root.
        const char* root = std::getenv("ZELVARO_SOURCE_DIR");
        return std::string(root ? root : ".") + "/tests/fixtures/engine";
    }
    /// A whole tap at a world point: began, then ended, one frame each.
    static void tap(int id, engine::Point at) {
        engine::TouchDispatcher::getInstance()->injectTouchBegan(id, at);
        frames(1);
        engine::TouchDispatcher::getInstance()->injectTouchEnded(id, at);
        frames(1);
    }

    engine::Scene* scene = nullptr;

  private:
    std::vector<std::string> m_savedPaths;
};

}  // namespace enginetest
