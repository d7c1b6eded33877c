// The cost of one frame of the headless engine: a stage of nodes running actions, and a large set
// of timers. Reported per frame (Google Benchmark's time per iteration).
#include <benchmark/benchmark.h>

#include "engine/AutoreleasePool.h"
#include "engine/Core.h"
#include "engine/Log.h"
#include "engine/Thread.h"

namespace {

// A fixed step handed to `mainLoop`, so actions and timers advance equally per frame whatever the
// real frame time is.
constexpr float kFrame = 1.f / 60.f;

// Derives from `Ref` so that it can be a scheduler target and be held by a `RefPtr`.
class TimerTarget : public engine::Ref {
  public:
    TimerTarget() = default;
    void tick(float) { ++ticks; }
    unsigned long ticks = 0;
};

// The purge comes first so that no scene or timer of an earlier benchmark adds to this one's
// frames. The frame at the end lets the new scene take the stage before the caller asks for the
// running scene.
void startStage() {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    engine::Director* director = engine::Director::getInstance();
    director->purgeDirector();
    director->runWithScene(engine::Scene::create());
    director->mainLoop(kFrame);
}

// Drained after the purge, so objects that the purge leaves to the pool are freed too.
void stopStage() {
    engine::Director::getInstance()->purgeDirector();
    engine::AutoreleasePool::shared().drain();
}

/// 500 nodes, each moving, turning and fading for ever.
void BM_FrameWithNodeActions(benchmark::State& state) {
    startStage();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    const int nodes = static_cast<int>(state.range(0));
    for (int i = 0; i < nodes; ++i) {
        engine::Node* n = engine::Node::create();
        n->setContentSize({10.f, 10.f});
        // Spreads the nodes over 480 by 320 positions: node 330 stands at (330, 10). The z-order
        // below cycles through 0 to 4.
        n->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 320));
        scene->addChild(n, i % 5);
        // The two moves cancel out, so a node is back at its start after each second and does not
        // drift however many frames are run.
        n->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(0.5f, {10.f, 0.f}), engine::MoveBy::create(0.5f, {-10.f, 0.f})})));
        n->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 360.f)));
        n->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::FadeOut::create(0.25f), engine::FadeIn::create(0.25f)})));
    }
    // One frame outside the timing, so the first step of the new actions is not measured.
    director->mainLoop(kFrame);
    for (auto _ : state) director->mainLoop(kFrame);
    state.counters["nodes"] = nodes;
    stopStage();
}
BENCHMARK(BM_FrameWithNodeActions)->Arg(500)->Unit(benchmark::kNanosecond);

/// Timers on separate targets, a mix of every-frame and interval timers.
void BM_FrameWithTimers(benchmark::State& state) {
    startStage();
    engine::Director* director = engine::Director::getInstance();
    engine::Scheduler* scheduler = director->getScheduler();
    const int timers = static_cast<int>(state.range(0));
    // Owns the targets until the function returns, which is after `stopStage` has purged the
    // director, so the timers do not outlive their targets.
    std::vector<engine::RefPtr<TimerTarget>> targets;
    targets.reserve(static_cast<std::size_t>(timers));
    for (int i = 0; i < timers; ++i) {
        // `adopt` takes over the reference that `new` starts with; retaining as well would leak
        // the target.
        targets.push_back(engine::RefPtr<TimerTarget>::adopt(new TimerTarget()));
        // The interval is 0 for multiples of 4 and also for multiples of 7, and otherwise 0.1 to
        // 0.6 seconds: 8 gives 0, 7 gives 0, 5 gives 0.5 and 9 gives 0.2.
        const float interval = (i % 4 == 0) ? 0.f : 0.1f * static_cast<float>(i % 7);
        scheduler->scheduleSelector(schedule_selector(TimerTarget::tick), targets.back().get(), interval,
                                    engine::kRepeatForever, 0.f, false);
    }
    // Takes the timers' first update out of the measurement.
    director->mainLoop(kFrame);
    for (auto _ : state) director->mainLoop(kFrame);
    state.counters["timers"] = timers;
    stopStage();
}
BENCHMARK(BM_FrameWithTimers)->Arg(5000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
