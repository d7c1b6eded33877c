// Cost of measuring label texts with FreeType metrics: 10,000 texts of 20 characters per
// iteration, reported per label.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/FontMetrics.h"
#include "engine/Log.h"
#include "engine/TextLayout.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";

// The fixed seed gives both benchmarks the same texts, so their rows can be compared. The alphabet
// has 67 characters, two of them spaces.
std::vector<std::string> texts() {
    std::mt19937 random(7);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789$.,";
    std::vector<std::string> out(10000);
    for (std::string& t : out) {
        for (int i = 0; i < 20; ++i) t += alphabet[random() % alphabet.size()];
    }
    return out;
}

void measureLabels(benchmark::State& state, engine::Size box) {
    // Without the font there is nothing to measure; returning here leaves the timing loop
    // unentered.
    if (!std::filesystem::exists(kFont)) {
        state.SkipWithError("fonts-open-sans not installed");
        return;
    }
    engine::setLogToStderr(false);
    const std::vector<std::string> all = texts();
    const float size = 16.f;
    for (auto _ : state) {
        for (const std::string& t : all) {
            // A result that nobody reads could be optimised away, so its size is handed to
            // DoNotOptimize.
            engine::TextLayout::Result r = engine::TextLayout::layout(t, kFont, size, box, 2.5f);
            benchmark::DoNotOptimize(r.size);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
    // The count is multiplied by the iterations, divided by the time and inverted, which gives
    // seconds per label: 10,000 labels in 20 ms come out as 2 microseconds.
    state.counters["ns_per_label"] =
        benchmark::Counter(static_cast<double>(all.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MeasureLabelsOneLine(benchmark::State& state) {
    measureLabels(state, {});
}
void BM_MeasureLabelsWrapped(benchmark::State& state) {
    // Only the box differs from the one-line run, so the gap between the two rows is what a width
    // of 60 costs.
    measureLabels(state, {60.f, 0.f});
}

BENCHMARK(BM_MeasureLabelsOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureLabelsWrapped)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
