// The simulator's own evaluator and shuffle.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "gamesim/DeckShuffle.h"
#include "gamesim/HandRanker.h"

using gamesim::HandRanker;

namespace {

// "Ah" -> 12 + 0 * 13; suits in the order of the wire values.
int card(const char* text) {
    // The rank moves fastest: "5s" is rank 3 in suit 3, so 3 * 13 + 3 = 42.
    const std::string ranks = "23456789TJQKA";
    const std::string suits = "hdcs";
    return static_cast<int>(suits.find(text[1]) * 13 + ranks.find(text[0]));
}

// N is deduced from the braces, so one helper makes the five cards for rankFive and the seven for
// bestOfSeven.
template <std::size_t N>
std::array<int, N> hand(const char* const (&texts)[N]) {
    std::array<int, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = card(texts[i]);
    return out;
}

}  // namespace

// Each index starts one above the one before it, so a set of five cards comes up once and not in
// its 120 orders: 2598960 hands, which is the sum of the counts below.
TEST(HandRanker, EveryFiveCardHandFallsIntoTheStandardClassesAndCounts) {
    std::map<int, int> perCategory;
    std::set<int> values;
    std::array<int, 5> c{};
    for (c[0] = 0; c[0] < 52; ++c[0])
        for (c[1] = c[0] + 1; c[1] < 52; ++c[1])
            for (c[2] = c[1] + 1; c[2] < 52; ++c[2])
                for (c[3] = c[2] + 1; c[3] < 52; ++c[3])
                    for (c[4] = c[3] + 1; c[4] < 52; ++c[4]) {
                        const auto reading = HandRanker::read(c);
                        ++perCategory[HandRanker::clientCategory(reading.category)];
                        values.insert(HandRanker::valueOf(reading));
                    }
    EXPECT_EQ(perCategory, (std::map<int, int>{{1, 40}, {2, 624}, {3, 3744}, {4, 5108}, {5, 10200},
                                               {6, 54912}, {7, 123552}, {8, 1098240}, {9, 1302540}}));
    // 7462 different integers with 1 as the lowest and 7462 as the highest leave no gap in
    // between.
    EXPECT_EQ(values.size(), 7462U);
    EXPECT_EQ(*values.begin(), 1);
    EXPECT_EQ(*values.rbegin(), 7462);
}

TEST(HandRanker, ClassNumbersFollowStrength) {
    struct Case {
        const char* const cards[5];
        int value;
    };
    // Several cases sit on the borders between categories: the lowest four of a kind is 166 and
    // the highest full house 167. The two wheels, where the ace counts low, end their categories
    // at 10 and 1609.
    const Case cases[] = {
        {{"Ah", "Kh", "Qh", "Jh", "Th"}, 1},     {{"5s", "4s", "3s", "2s", "As"}, 10},
        {{"Ah", "Ad", "Ac", "As", "Kh"}, 11},    {{"2h", "2d", "2c", "2s", "3h"}, 166},
        {{"Ah", "Ad", "Ac", "Ks", "Kh"}, 167},   {{"Ah", "Kh", "Qh", "Jh", "9h"}, 323},
        {{"Ah", "Kd", "Qh", "Jh", "Th"}, 1600},  {{"5h", "4d", "3h", "2h", "Ah"}, 1609},
        {{"Ah", "Ad", "Kh", "Kd", "Qh"}, 2468},  {{"Ah", "Ad", "Kh", "Qd", "Jh"}, 3326},
        {{"Ah", "Kd", "Qh", "Jh", "9d"}, 6186},  {{"7h", "5d", "4h", "3h", "2d"}, 7462},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards[0]);
        EXPECT_EQ(HandRanker::rankFive(hand(c.cards)), c.value);
    }
}

TEST(HandRanker, BestFiveOfSevenTakesTheFirstSubsetOnEqualValue) {
    // The board plays: every subset with the board's straight is worth the same.
    const auto best = HandRanker::bestOfSeven(hand({"2h", "3d", "Ac", "Kd", "Qh", "Js", "Tc"}));
    EXPECT_EQ(best.value, 1600);
    // Array equality also compares positions, so the five cards must come back in the order they
    // were passed in.
    EXPECT_EQ(best.cards, hand({"Ac", "Kd", "Qh", "Js", "Tc"}));
    const auto wheel = HandRanker::bestOfSeven(hand({"Ah", "2h", "3h", "4h", "5h", "Kd", "Kc"}));
    EXPECT_EQ(wheel.value, 10);
    EXPECT_EQ(wheel.reading.category, HandRanker::StraightFlush);
}

TEST(DeckShuffle, OneSeedDealsTheSameCardsEverywhereAndTablesDiffer) {
    gamesim::DeckShuffle deck(42, 1);
    deck.shuffle();
    std::array<int, 8> first{};
    for (int& c : first) c = deck.next();
    // Fixed numbers for seed 42 and table 1: a change to the generator or to the order of its
    // draws shows here.
    EXPECT_EQ(first, (std::array<int, 8>{21, 18, 6, 45, 35, 4, 32, 20}));
    gamesim::DeckShuffle other(42, 2);
    other.shuffle();
    std::array<int, 8> second{};
    for (int& c : second) c = other.next();
    EXPECT_NE(first, second);
}

TEST(DeckShuffle, AShuffleIsAPermutationOfTheDeck) {
    gamesim::DeckShuffle deck(7, 3);
    deck.shuffle();
    // 52 draws giving 52 different numbers from 0 to 51 mean that no card is missing or dealt
    // twice.
    std::set<int> seen;
    for (int i = 0; i < 52; ++i) seen.insert(deck.next());
    EXPECT_EQ(seen.size(), 52U);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 51);
}
