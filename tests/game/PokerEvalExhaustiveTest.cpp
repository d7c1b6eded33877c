/*
 * Evaluates every seven-card hand of a 52-card deck, 133,784,560 in all, and compares the totals
 * per category with known counts. The work is split by the two lowest deck positions and shared
 * among threads.
 */
#include "game/PokerEval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using Zelvaro::PokerEval;
using Counts = std::array<long long, 10>;

// All hands whose two lowest cards are (first, second), counted by category.
void countHandsFrom(int first, int second, const std::array<int, 52>& deck, Counts& counts) {
    std::array<int, 7> hand{deck[static_cast<std::size_t>(first)], deck[static_cast<std::size_t>(second)]};
    std::array<int, 5> best{};
    // Each index starts above the one before it, so a set of seven cards comes up once and not in
    // every order.
    for (int c = second + 1; c < 52; ++c) {
        hand[2] = deck[static_cast<std::size_t>(c)];
        for (int d = c + 1; d < 52; ++d) {
            hand[3] = deck[static_cast<std::size_t>(d)];
            for (int e = d + 1; e < 52; ++e) {
                hand[4] = deck[static_cast<std::size_t>(e)];
                for (int f = e + 1; f < 52; ++f) {
                    hand[5] = deck[static_cast<std::size_t>(f)];
                    for (int g = f + 1; g < 52; ++g) {
                        hand[6] = deck[static_cast<std::size_t>(g)];
                        ++counts[static_cast<std::size_t>(
                            PokerEval::hand_rank(PokerEval::eval_7hand(hand, best)))];
                    }
                }
            }
        }
    }
}

TEST(PokerEvalSevenCardsExhaustive, EveryHandByCategory) {
    std::array<int, 52> deck{};
    PokerEval::init_deck(deck);
    std::vector<std::pair<int, int>> work;
    // The second index stops at 46 because five higher ones must follow, 47 to 51. That makes 1081
    // pairs.
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 47; ++b) work.emplace_back(a, b);

    // hardware_concurrency() may return 0.
    const unsigned threadCount = std::max(1u, std::thread::hardware_concurrency());
    std::vector<Counts> perThread(threadCount, Counts{});
    std::atomic<std::size_t> nextItem{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            // Pairs differ widely in size, 2,118,760 hands for (0, 1) but one for (45, 46), so
            // threads fetch the next pair when free. Each writes only its own counts.
            for (std::size_t item = nextItem++; item < work.size(); item = nextItem++)
                countHandsFrom(work[item].first, work[item].second, deck, perThread[t]);
        });
    for (std::thread& thread : threads) thread.join();

    Counts total{};
    for (const Counts& counts : perThread)
        for (std::size_t i = 0; i < total.size(); ++i) total[i] += counts[i];
    const Counts expected{0,         41'584,    224'848,    3'473'184,  4'047'644,
                          6'180'020, 6'461'620, 31'433'400, 58'627'800, 23'294'460};
    EXPECT_EQ(total, expected);
}

}  // namespace
