// Hand evaluation: five- and seven-card evaluations per second over a precomputed array of hands,
// beside the simulator's independent evaluator and a loop that only reads the same array (the memory-bandwidth
// floor). Items per second is the figure; compare the rows as ratios.
#include <benchmark/benchmark.h>

#include "game/PokerEval.h"
#include "gamesim/HandRanker.h"

#include <array>
#include <random>
#include <vector>

namespace {

using Zelvaro::PokerEval;

constexpr std::size_t kHands = 1 << 16;

template <std::size_t N>
struct Hands {
    std::vector<std::array<cards::Card, N>> cards;
    std::vector<std::array<int, N>> evaluator;
};

// The array is built once per N, on the first call, and shared afterwards. The benchmarks call
// this before their timing loop, so the build is not measured, and the fixed seed gives the same
// hands on each run.
template <std::size_t N>
const Hands<N>& hands() {
    static const Hands<N> built = [] {
        Hands<N> h;
        std::mt19937 random(7);
        std::array<cards::Card, 52> deck{};
        for (std::size_t i = 0; i < deck.size(); ++i) deck[i] = static_cast<cards::Card>(i);
        for (std::size_t n = 0; n < kHands; ++n) {
            std::array<cards::Card, N> hand{};
            std::array<int, N> mapped{};
            for (std::size_t i = 0; i < N; ++i) {
                // A partial shuffle: place i takes a card from places i to 51, so a hand holds no
                // card twice. At i = 4 the offset is 0 to 47. The deck is not put back in order
                // between hands; it stays a permutation of the 52 cards, which is all the next
                // draw needs.
                std::swap(deck[i], deck[i + std::uniform_int_distribution<std::size_t>(0, 51 - i)(random)]);
                hand[i] = deck[i];
                // Entry n of both vectors is the same hand in two encodings, so the two evaluators
                // work on equal hands.
                mapped[i] = PokerEval::evaluatorCard(deck[i]);
            }
            h.cards.push_back(hand);
            h.evaluator.push_back(mapped);
        }
        return h;
    }();
    return built;
}

template <std::size_t N>
void BM_ReadHands(benchmark::State& state) {
    const auto& all = hands<N>().evaluator;
    for (auto _ : state)
        for (const auto& hand : all) {
            int sum = 0;
            // The XOR makes every card count towards the result; without a used result the
            // compiler could drop the reads.
            for (const int card : hand) sum ^= card;
            benchmark::DoNotOptimize(sum);
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

void BM_EvalFive(benchmark::State& state) {
    const auto& all = hands<5>().evaluator;
    for (auto _ : state)
        for (const auto& hand : all) benchmark::DoNotOptimize(PokerEval::eval_5hand(hand));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

void BM_EvalSeven(benchmark::State& state) {
    const auto& all = hands<7>().evaluator;
    std::array<int, 5> best{};
    for (auto _ : state)
        for (const auto& hand : all) {
            benchmark::DoNotOptimize(PokerEval::eval_7hand(hand, best));
            // Tells the compiler that the array is used, so that stores to it are not dropped as
            // dead.
            benchmark::DoNotOptimize(best);
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

void BM_IndependentFive(benchmark::State& state) {
    const auto& all = hands<5>().cards;
    for (auto _ : state)
        for (const auto& hand : all) benchmark::DoNotOptimize(gamesim::HandRanker::rankFive(hand));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

void BM_IndependentSeven(benchmark::State& state) {
    const auto& all = hands<7>().cards;
    for (auto _ : state)
        for (const auto& hand : all) benchmark::DoNotOptimize(gamesim::HandRanker::bestOfSeven(hand));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

// Benchmarks run in the order of registration, so each reading floor stands just above the two
// evaluators for its hand size.
BENCHMARK(BM_ReadHands<5>);
BENCHMARK(BM_EvalFive);
BENCHMARK(BM_IndependentFive);
BENCHMARK(BM_ReadHands<7>);
BENCHMARK(BM_EvalSeven);
BENCHMARK(BM_IndependentSeven);

}  // namespace

BENCHMARK_MAIN();
