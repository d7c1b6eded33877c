// One launch of the app up to its first frame: the application delegate's whole start-up on a
// 480 x 320 frame, then one frame. Start-up runs once per process, so this is a single iteration;
// the counter "frame_budget_ms" (16.7) is what one frame may take, to compare the time with.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/AppStartup.h"
#include "app/GameApplication.h"
#include "app/PersistentPacketHandler.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Thread.h"

namespace {

void launchToFirstFrame(benchmark::State& state) {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    GameApplication app;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool launched = app.start(AppStartup::kDesignWidth, AppStartup::kDesignHeight);
        engine::Director::getInstance()->mainLoop(1.f / 60.f);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() / 1000.0);
        benchmark::DoNotOptimize(launched);
    }
    state.counters["frame_budget_ms"] = 1000.0 / 60.0;
    if (auto* handler = AppStartup::sessionHandler()) handler->unregisterObservers();
}

BENCHMARK(launchToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
