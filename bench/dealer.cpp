/*
 * Steps one simulated table through time and reports hands, packets and bytes per second. The
 * serialising and the packet count run inside the timed loop, so their cost is part of the result.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "gamesim/SimTable.h"
#include "gamesim/TableFrames.h"
#include "net/PacketCodec.h"

// The dealing simulator's own cost: one table of nine bots without think time, every event turned
// into the frames a watching connection would get.
namespace {

void BM_DealerNineBots(benchmark::State& state) {
    gamesim::TableConfig config;
    config.id = 1;
    config.turnTime = std::chrono::milliseconds(1000);
    gamesim::BotConfig bots;
    bots.seatsWanted = 9;
    bots.timeOutChance = 0;
    gamesim::SimTable table(config, 7, bots);
    std::chrono::milliseconds now{0};
    std::int64_t hands = 0, packets = 0, bytes = 0;
    for (auto _ : state) {
        // The clock is simulated: one iteration is one millisecond of table time, so a full turn
        // of 1000 ms spans 1000 iterations however fast they run.
        now += std::chrono::milliseconds(1);
        for (const gamesim::DealerEvent& e : table.step(now)) {
            const std::string frames = gamesim::TableFrames::forEvent(e, table.dealer(), 0);
            // One event can yield several frames back to back. Each header gives the step to the
            // next frame, and the condition lets a header be read only when it lies wholly inside
            // the string; an empty string counts no packets.
            for (std::size_t at = 0; at + wire::kFrameHeaderSize <= frames.size();
                 at += wire::readFrameHeader(frames.data() + at).frameSize())
                ++packets;
            bytes += static_cast<std::int64_t>(frames.size());
            hands += e.kind == gamesim::DealerEvent::Kind::Winners ? 1 : 0;
            benchmark::DoNotOptimize(frames.data());
        }
    }
    // `kIsRate` divides the total by the measured time.
    state.counters["hands/s"] = benchmark::Counter(static_cast<double>(hands), benchmark::Counter::kIsRate);
    state.counters["packets/s"] =
        benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DealerNineBots);

}  // namespace

BENCHMARK_MAIN();
