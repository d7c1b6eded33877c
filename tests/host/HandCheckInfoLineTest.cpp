/*
 * Checks HandCheck, which turns an evaluated hand into the text expected on the table's info line.
 * The cards go through categoryOf, whose category and highest card feed expectedInfoLine. A second
 * test compares a shown and an expected text through infoLineDifference, where an empty result
 * means that they agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HandCheck.h"

namespace {

using gamesim::HandRanker;

/// Shows each key in brackets, so a wrong key or a missing rank is visible in the text.
std::string bracketed(const std::string& key) {
    return "[" + key + "]";
}

// Suits and ranks count from 0, with the deuce at rank 0 and the ace at 12, so card(1, 12) is 1 *
// 13 + 12 = 25.
int card(int suit, int rank) {
    return suit * 13 + rank;
}

struct Stage {
    const char* what;
    std::vector<int> cards;
    const char* expected;
};

TEST(HandCheckInfoLine, EachStageNamesTheCategoryOfTheCardsSoFar) {
    // The last two stages hold more than one hand. Suit 2 has ranks 4, 5, 6, 7 and 11 while ranks
    // 4 to 8 also run in sequence, and the flush must win. Of the two trips, one has to serve as
    // the pair.
    const Stage stages[] = {
        {"two deuces before the flop", {card(0, 0), card(1, 0)}, "[_one pair_]"},
        {"ace and seven before the flop", {card(0, 5), card(1, 12)}, "[_high card_] [_card ace_]"},
        {"jack high on the flop",
         {card(0, 9), card(1, 2), card(2, 4), card(3, 6), card(0, 7)},
         "[_high card_] [_card jack_]"},
        {"two pair on the turn",
         {card(0, 9), card(1, 2), card(2, 9), card(3, 2), card(0, 7), card(1, 11)},
         "[_two pair_]"},
        {"a wheel on the river",
         {card(0, 12), card(1, 0), card(2, 1), card(3, 2), card(0, 3), card(1, 9), card(2, 10)},
         "[_straight_]"},
        {"a flush beats the straight in it",
         {card(2, 4), card(2, 5), card(2, 6), card(2, 7), card(1, 8), card(2, 11), card(0, 0)},
         "[_flush_]"},
        {"a full house from two trips",
         {card(0, 3), card(1, 3), card(2, 3), card(0, 8), card(1, 8), card(2, 8), card(3, 1)},
         "[_full house_]"},
    };
    for (const Stage& stage : stages) {
        int highest = 0;
        const HandRanker::Category category = HandCheck::categoryOf(stage.cards, highest);
        EXPECT_EQ(HandCheck::expectedInfoLine(category, highest, bracketed), stage.expected) << stage.what;
    }
}

TEST(HandCheckInfoLine, AShownLineThatDiffersNamesTheStageAndBothTexts) {
    EXPECT_EQ(HandCheck::infoLineDifference("turn", "Two Pair", "Two Pair"), "");
    EXPECT_EQ(HandCheck::infoLineDifference("flop", "High Card Ace", "One Pair"),
              "at the flop the info line is \"High Card Ace\" on the table screen, \"One Pair\" by the "
              "simulator's evaluator");
    // A label not yet written differs too: the wait for it ends in a failure, not a pass.
    EXPECT_NE(HandCheck::infoLineDifference("pre-flop", "", "One Pair"), "");
}

}  // namespace
