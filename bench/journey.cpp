// The host runner's whole journey in-process against its embedded servers, read as ratios:
// - the frame time over the journey (median, 99th percentile, maximum) against the 16.7 ms budget,
//   with frames back to back (--fast), so that a frame's time is its work;
// - the time from the app's launch to the lobby on stage, its cross-fade ended (or, when the runner
//   reaches the table screen first, to that; the label says which) in real time, against the app's
//   own pacing on that way:
//   the start prompt runs a tapped sprite's action 0.25 s after the tap, the login waits 0.3 s after
//   the last reply it gathers and cross-fades to the lobby in 0.5 s;
// - the resident memory after 10 hands and after all hands, and their ratio (it should stay 1).
// Each journey runs in a child process of its own: the app launches once per process.
// --hands=N (default 200) sets the hands of the memory and frame run, for a quick look.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "HostOptions.h"
#include "HostRunner.h"
#include "Transcript.h"
#include "account/LobbyScreen.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "table/TableScreen.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kPacingToLobbyS = 0.25 + 0.3 + 0.5;
constexpr int kEarlyHands = 10;

int g_hands = 200;

enum class Reached { Nothing, Lobby, Table };

/// What a child process sends back; plain data through a pipe.
struct Figures {
    int exitCode = -1;
    long frames = 0;
    double medianMs = 0, p99Ms = 0, maxMs = 0;
    Reached reached = Reached::Nothing;
    double toScreenS = 0;
    int earlyHands = 0, allHands = 0;
    double earlyRssKiB = 0, allRssKiB = 0;
};

double residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr);
    return 0;
}

/// The screen on stage once a transition to it has ended: a child of the running scene.
Reached screenOnStage() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return Reached::Nothing;
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<LobbyScreen*>(child)) return Reached::Lobby;
        if (dynamic_cast<TableScreen*>(child)) return Reached::Table;
    }
    return Reached::Nothing;
}

/// Frame times in buckets 1 % wide, so that millions of frames take no more memory than a few:
/// the memory figures come from the same run.
class FrameTimes {
  public:
    void add(std::chrono::nanoseconds took) {
        const double ns = std::max(1.0, static_cast<double>(took.count()));
        const auto bucket = static_cast<std::size_t>(std::log(ns) / kStep);
        ++m_counts[std::min(bucket, m_counts.size() - 1)];
        ++m_total;
        m_maxMs = std::max(m_maxMs, ns / 1e6);
    }
    long count() const { return m_total; }
    double maxMs() const { return m_maxMs; }
    /// The upper edge of the bucket that holds the given fraction of the frames, in ms.
    double percentileMs(double fraction) const {
        const auto wanted = static_cast<long>(std::ceil(fraction * static_cast<double>(m_total)));
        long seen = 0;
        for (std::size_t i = 0; i < m_counts.size(); ++i) {
            seen += m_counts[i];
            if (seen >= wanted && seen > 0) return std::min(m_maxMs, std::exp(kStep * (i + 1)) / 1e6);
        }
        return m_maxMs;
    }

  private:
    static constexpr double kStep = 0.01;  // ln(1.01)
    std::array<long, 2400> m_counts{};     // up to e^24 ns, about 26 s
    long m_total = 0;
    double m_maxMs = 0;
};

/// The fast journey: every frame's time, and the resident memory once 10 and once all hands are played.
Figures fastJourney(HostRunner& runner, int hands) {
    Figures figures;
    auto frames = std::make_unique<FrameTimes>();
    Clock::time_point last{};
    runner.setHooks({nullptr, [&] {
                         const auto now = Clock::now();
                         if (last != Clock::time_point{}) frames->add(now - last);
                         last = now;
                         const int played = runner.handsPlayed();
                         if (figures.earlyHands == 0 && played >= std::min(kEarlyHands, hands)) {
                             figures.earlyHands = played;
                             figures.earlyRssKiB = residentKiB();
                         }
                         if (figures.allHands == 0 && played >= hands) {
                             figures.allHands = played;
                             figures.allRssKiB = residentKiB();
                         }
                     }});
    figures.exitCode = runner.run();
    figures.frames = frames->count();
    figures.medianMs = frames->percentileMs(0.5);
    figures.p99Ms = frames->percentileMs(0.99);
    figures.maxMs = frames->maxMs();
    return figures;
}

/// The real-time journey up to the lobby (or the table screen); then the runner is interrupted,
/// which stops its servers in order.
Figures realTimeStart(HostRunner& runner) {
    Figures figures;
    Clock::time_point launch{};
    HostRunner::installInterruptHandler();
    runner.setHooks({[&] { launch = Clock::now(); },
                     [&] {
                         if (figures.reached != Reached::Nothing) return;
                         figures.reached = screenOnStage();
                         if (figures.reached == Reached::Nothing) return;
                         figures.toScreenS = std::chrono::duration<double>(Clock::now() - launch).count();
                         std::raise(SIGINT);
                     }});
    figures.exitCode = runner.run();
    return figures;
}

/// Runs one journey in a child process; false when the child sent nothing back.
bool inChild(bool fast, Figures& figures) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(pipeEnds[0]);
        HostOptions options;
        options.fast = fast;
        options.hands = fast ? g_hands : 1;
        options.quiet = true;
        Transcript transcript(options.quiet);
        HostRunner runner(options, transcript);
        const Figures result = fast ? fastJourney(runner, g_hands) : realTimeStart(runner);
        const bool sent = ::write(pipeEnds[1], &result, sizeof result) == sizeof result;
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    const bool received = ::read(pipeEnds[0], &figures, sizeof figures) == sizeof figures;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return received;
}

const Figures* fastFigures() {
    static Figures figures;
    static const bool ok = inChild(true, figures) && figures.exitCode == hostExit::Ok;
    return ok ? &figures : nullptr;
}

const Figures* startFigures() {
    static Figures figures;
    static const bool ok = inChild(false, figures) && figures.reached != Reached::Nothing;
    return ok ? &figures : nullptr;
}

void BM_JourneyFrameTime(benchmark::State& state) {
    const Figures* figures = fastFigures();
    for (auto _ : state) {
        if (!figures) {
            state.SkipWithError("the fast journey failed");
            return;
        }
        state.SetIterationTime(figures->medianMs / 1000.0);
    }
    state.counters["frames"] = static_cast<double>(figures->frames);
    state.counters["median_ms"] = figures->medianMs;
    state.counters["p99_ms"] = figures->p99Ms;
    state.counters["max_ms"] = figures->maxMs;
    state.counters["median_per_budget"] = figures->medianMs / kFrameBudgetMs;
    state.counters["p99_per_budget"] = figures->p99Ms / kFrameBudgetMs;
    state.counters["max_per_budget"] = figures->maxMs / kFrameBudgetMs;
}

void BM_StartUpToLobby(benchmark::State& state) {
    const Figures* figures = startFigures();
    for (auto _ : state) {
        if (!figures) {
            state.SkipWithError("neither the lobby nor the table screen was reached");
            return;
        }
        state.SetIterationTime(figures->toScreenS);
    }
    state.SetLabel(figures->reached == Reached::Lobby ? "to LobbyScreen" : "to TableScreen");
    state.counters["seconds"] = figures->toScreenS;
    state.counters["pacing_s"] = kPacingToLobbyS;
    state.counters["ratio_to_pacing"] = figures->toScreenS / kPacingToLobbyS;
}

void BM_MemoryOverHands(benchmark::State& state) {
    const Figures* figures = fastFigures();
    for (auto _ : state) {
        if (!figures || figures->earlyRssKiB <= 0 || figures->allRssKiB <= 0) {
            state.SkipWithError("the fast journey did not play its hands");
            return;
        }
        state.SetIterationTime(0);
    }
    state.counters["early_hands"] = figures->earlyHands;
    state.counters["all_hands"] = figures->allHands;
    state.counters["rss_early_MiB"] = figures->earlyRssKiB / 1024.0;
    state.counters["rss_all_MiB"] = figures->allRssKiB / 1024.0;
    state.counters["rss_ratio"] = figures->allRssKiB / figures->earlyRssKiB;
}

BENCHMARK(BM_JourneyFrameTime)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToLobby)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryOverHands)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Takes --hands=N or --hands N out of the arguments; false for a bad count.
bool readHands(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        if (std::strncmp(argv[i], "--hands=", 8) == 0) {
            value = argv[i] + 8;
        } else if (std::strcmp(argv[i], "--hands") == 0 && i + 1 < argc) {
            value = argv[++i];
        } else {
            argv[kept++] = argv[i];
            continue;
        }
        char* end = nullptr;
        const long hands = std::strtol(value, &end, 10);
        if (*value == '\0' || *end != '\0' || hands < 1 || hands > 100000) return false;
        g_hands = static_cast<int>(hands);
    }
    argc = kept;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before anything reads a file: the engine mounts $ZELVARO_PACKAGE on its first use.
    ::setenv("ZELVARO_PACKAGE", ZELVARO_BUILT_PACKAGE, /*overwrite=*/0);
    if (!readHands(argc, argv)) {
        std::fputs("bench_journey: --hands takes a count from 1 to 100000\n", stderr);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
