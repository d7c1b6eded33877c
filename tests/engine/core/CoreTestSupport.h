/*
 * Shared ground for the engine core tests. The CoreTest fixture steps the one global director by
 * hand through frames(), and puts its settings and the autorelease pool back between tests, since
 * both outlive a fixture. JournalScene turns scene life-cycle calls into strings that tests
 * compare, and Counter counts how often it is called.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AutoreleasePool.h"
#include "engine/Core.h"

namespace enginetest {

// Tests count time in these steps: 30 frames make half a second.
inline constexpr float kFrame = 1.f / 60.f;

/// Leaves the director empty and the pool drained after each test.
class CoreTest : public testing::Test {
  protected:
    void SetUp() override { engine::AutoreleasePool::shared().drain(); }
    void TearDown() override {
        engine::Director* d = director();
        // Scenes go first, while the settings they ran under still hold; the last drain then frees
        // what the purge left in the pool.
        d->purgeDirector();
        d->setFrameInputStep(nullptr);
        d->setContentScaleFactor(1.f);
        d->setFrameSize(480.f, 320.f);
        d->setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedWidth);
        engine::AutoreleasePool::shared().drain();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop(kFrame);
    }
};

/// A scene that writes its life-cycle calls to a shared journal as "<name>.<call>".
class JournalScene : public engine::Scene {
  public:
    static JournalScene* create(std::string name, std::vector<std::string>* journal) {
        auto* s = engine::createWithInit<JournalScene>();
        // Name and journal arrive after init, so nothing may call note() before this point; the
        // journal must outlive the scene.
        s->m_name = std::move(name);
        s->m_journal = journal;
        return s;
    }
    void onEnter() override {
        engine::Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        engine::Scene::onEnterTransitionDidFinish();
        note("enterDone");
    }
    void onExitTransitionDidStart() override {
        // A leaving call is noted before the base class acts, an entering call after it has acted.
        note("exitStart");
        engine::Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        engine::Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        engine::Scene::cleanup();
    }

  private:
    void note(const char* what) { m_journal->push_back(m_name + "." + what); }
    std::string m_name;
    std::vector<std::string>* m_journal = nullptr;
};

/// A plain object used as a timer or call target.
class Counter : public engine::Ref {
  public:
    Counter() = default;
    void tick(float) { ++ticks; }
    void call() { ++calls; }
    int ticks = 0;
    int calls = 0;
};

}  // namespace enginetest
