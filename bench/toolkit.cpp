// Cost of the toolkit's auto-fitting label with FreeType metrics: 1,000 names of 20 characters
// fitted into a 100-point box per iteration (default size 20, minimum 10), reported per fit.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/AutoreleasePool.h"
#include "engine/Log.h"
#include "engine/Thread.h"
#include "qelkit/TTFLabelAuto.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";

std::vector<std::string> names() {
    // The fixed seed gives the same 1,000 names on each run, so timings can be compared between
    // runs.
    std::mt19937 random(11);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";
    std::vector<std::string> out(1000);
    for (std::string& name : out) {
        for (int i = 0; i < 20; ++i) name += alphabet[random() % alphabet.size()];
    }
    return out;
}

void BM_FitNamesIntoBox(benchmark::State& state) {
    // Returning before the loop reports a missing font as an error instead of timing a label
    // without it.
    if (!std::filesystem::exists(kFont)) {
        state.SkipWithError("fonts-open-sans not installed");
        return;
    }
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    // Built ahead of the loop, so that making the names is not timed.
    const std::vector<std::string> all = names();
    engine::RefPtr<qelkit::TTFLabelAuto> label = qelkit::TTFLabelAuto::create(
        "", kFont, 20.f, 10.f, engine::Size(100.f, 30.f), engine::TextAlignment::Left);
    for (auto _ : state) {
        for (const std::string& name : all) {
            label->setString(name);
            // Keeps the compiler from dropping the read of the fitted size as unused.
            benchmark::DoNotOptimize(label->getLabelTTF()->getFontSize());
        }
    }
    // Our reference goes before the drain; the library may call this function several times while
    // settling the iteration count, so nothing should pile up between calls.
    label.reset();
    engine::AutoreleasePool::shared().drain();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
    // The flags multiply by the iterations, divide by the time and invert: at 2 ms an iteration,
    // 1,000 / 0.002 s is 500,000 fits a second, inverted to 2 microseconds a fit.
    state.counters["ns_per_fit"] =
        benchmark::Counter(static_cast<double>(all.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FitNamesIntoBox)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
