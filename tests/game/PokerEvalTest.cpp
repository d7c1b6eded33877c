/*
 * Checks the poker evaluator from several sides: fixed hands on the value boundaries, every
 * five-card hand and a sample of seven-card hands against a second evaluator, inputs that have no
 * value, and the lookup tables themselves. Most hands start as text such as "Ah Kh", become card
 * indices and then the evaluator's bit-coded cards, and come back as a value plus the chosen five
 * cards. Lower values are better, from 1 for the royal flush to 7462 for seven high. The two
 * comparisons with the second evaluator count mismatches and assert once at the end, so a broken
 * table gives one failure instead of millions.
 */
#include "CardText.h"
#include "gamesim/HandRanker.h"

#include "game/PokerEval.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Zelvaro::PokerEval;

// Splits the text at white space, so "Ah  --" gives two entries and an empty text gives none. The
// word "--" stands for a hidden card and keeps its place in the result, which matters because the
// evaluator breaks ties by position.
std::vector<cards::Card> parseCards(const std::string& text) {
    std::vector<cards::Card> result;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        result.push_back(word == "--" ? cards::kHidden : cardtext::parseCard(word));
    return result;
}

// Reads the first five entries without checking the count, so the text must hold at least five
// words.
int evaluateFive(const std::string& text) {
    const auto hand = parseCards(text);
    return PokerEval::eval_5cards(PokerEval::evaluatorCard(hand[0]), PokerEval::evaluatorCard(hand[1]),
                                  PokerEval::evaluatorCard(hand[2]), PokerEval::evaluatorCard(hand[3]),
                                  PokerEval::evaluatorCard(hand[4]));
}

// The value together with the chosen cards as text, so that a failed comparison prints a readable
// hand.
struct SevenOutcome {
    int value = 0;
    std::string best;
};

// Needs seven words, with "--" for a card not known yet. The result lists the best five in their
// order in the input, not sorted by rank.
SevenOutcome evaluateSeven(const std::string& text) {
    const auto hand = parseCards(text);
    std::array<int, 7> seven{};
    for (std::size_t i = 0; i < seven.size(); ++i) seven[i] = PokerEval::evaluatorCard(hand[i]);
    // The evaluator leaves this array alone when no subset has a value. Starting from -1 makes
    // that visible, as each untouched place is then printed as "--".
    std::array<int, 5> best{-1, -1, -1, -1, -1};
    SevenOutcome outcome;
    outcome.value = PokerEval::eval_7hand(seven, best);
    for (const int card : best)
        outcome.best +=
            (outcome.best.empty() ? "" : " ") + (card < 0 ? std::string("--") : PokerEval::print_card(card));
    return outcome;
}

// A hand with its expected value and category. Categories run from 1 for a straight flush to 9 for
// a high card, in the same direction as the values.
struct FiveCase {
    const char* hand;
    int value;
    int category;
};

class FiveCardValues : public ::testing::TestWithParam<FiveCase> {};

// The best and worst hand of every category sit on the category boundaries.
TEST_P(FiveCardValues, SitOnTheCategoryBoundaries) {
    const FiveCase& c = GetParam();
    EXPECT_EQ(evaluateFive(c.hand), c.value) << c.hand;
    EXPECT_EQ(PokerEval::hand_rank(c.value), c.category) << c.hand;
}

// Each pair of rows spans one category, and the next category starts one higher. Four of a kind
// has 13 ranks times 12 kickers, 156 values, hence 11 to 166; flushes have 1287 rank sets less the
// 10 straights, 1277 values, hence 323 to 1599. A value off by one at either end would fall into
// the neighbouring category.
INSTANTIATE_TEST_SUITE_P(
    Categories, FiveCardValues,
    ::testing::Values(FiveCase{"Ah Kh Qh Jh Th", 1, 1}, FiveCase{"5s 4s 3s 2s As", 10, 1},
                      FiveCase{"Ac Ad Ah As Kd", 11, 2}, FiveCase{"2c 2d 2h 2s 3h", 166, 2},
                      FiveCase{"Ac Ad Ah Ks Kd", 167, 3}, FiveCase{"2c 2d 2h 3s 3d", 322, 3},
                      FiveCase{"Ad Kd Qd Jd 9d", 323, 4}, FiveCase{"7c 5c 4c 3c 2c", 1599, 4},
                      FiveCase{"Ad Kc Qd Jd Td", 1600, 5}, FiveCase{"5d 4c 3d 2d Ad", 1609, 5},
                      FiveCase{"Ac Ad Ah Ks Qd", 1610, 6}, FiveCase{"2c 2d 2h 4s 3d", 2467, 6},
                      FiveCase{"Ac Ad Kh Ks Qd", 2468, 7}, FiveCase{"3c 3d 2h 2s 4d", 3325, 7},
                      FiveCase{"Ac Ad Kh Qs Jd", 3326, 8}, FiveCase{"2c 2d 5h 4s 3d", 6185, 8},
                      FiveCase{"Ac Kd Qh Js 9d", 6186, 9}, FiveCase{"7c 5d 4h 3s 2d", 7462, 9}));

TEST(PokerEvalCategories, HandRankAndKeysFollowTheValueTable) {
    // The first and last entries are not hand values, yet hand_rank still answers with a category:
    // 1 for 0 and 9 for kNoSubset. A category alone therefore does not tell that a hand had a
    // value, and callers have to check the value first.
    const std::array<std::pair<int, int>, 8> valueToCategory{
        {{0, 1}, {10, 1}, {11, 2}, {1599, 4}, {1600, 5}, {6186, 9}, {7462, 9}, {PokerEval::kNoSubset, 9}}};
    for (const auto& [value, category] : valueToCategory)
        EXPECT_EQ(PokerEval::hand_rank(value), category) << value;
    EXPECT_STREQ(PokerEval::value_str[0], "");
    // value_str is indexed by the category from hand_rank, which starts at 1, while card_str is
    // indexed by rank, which starts at 0 for the two and ends at 12 for the ace.
    EXPECT_STREQ(PokerEval::value_str[1], "_straight flush_");
    EXPECT_STREQ(PokerEval::value_str[9], "_high card_");
    EXPECT_STREQ(PokerEval::card_str[0], "_card two_");
    EXPECT_STREQ(PokerEval::card_str[12], "_card ace_");
}

// Every five-card hand against the simulator's evaluator, which is written apart and uses none of
// these tables: the same class number for each, and the standard number of hands per category.
TEST(PokerEvalFiveCards, EveryHandHasTheIndependentEvaluatorsClass) {
    // Indexed by category, so place 0 stays zero here and in the expected counts.
    std::array<long, 10> perCategory{};
    long mismatches = 0;
    std::array<cards::Card, 5> hand{};
    // Each index starts above the one before it, which visits every set of five cards exactly
    // once: 52 over 5, or 2598960 hands.
    for (hand[0] = 0; hand[0] < 52; ++hand[0])
        for (hand[1] = hand[0] + 1; hand[1] < 52; ++hand[1])
            for (hand[2] = hand[1] + 1; hand[2] < 52; ++hand[2])
                for (hand[3] = hand[2] + 1; hand[3] < 52; ++hand[3])
                    for (hand[4] = hand[3] + 1; hand[4] < 52; ++hand[4]) {
                        const int value = PokerEval::eval_5cards(
                            PokerEval::evaluatorCard(hand[0]), PokerEval::evaluatorCard(hand[1]),
                            PokerEval::evaluatorCard(hand[2]), PokerEval::evaluatorCard(hand[3]),
                            PokerEval::evaluatorCard(hand[4]));
                        if (value != gamesim::HandRanker::rankFive(hand)) ++mismatches;
                        // The range check comes before hand_rank because that function gives a
                        // category even to numbers that are no hand value, which would distort the
                        // counts.
                        if (value >= 1 && value <= PokerEval::kHandClasses)
                            ++perCategory[static_cast<std::size_t>(PokerEval::hand_rank(value))];
                    }
    EXPECT_EQ(mismatches, 0);
    // The counts add up to 2598960. Straight flushes are taken out of both kinds they belong to: 4
    // times 1287 less 40 gives 5108 flushes, and 10 times 1024 less 40 gives 10200 straights.
    const std::array<long, 10> expected{0, 40, 624, 3744, 5108, 10200, 54912, 123552, 1098240, 1302540};
    EXPECT_EQ(perCategory, expected);
}

// A seeded million seven-card hands: the same value and the same best five (the earliest subset on
// ties) as the independent evaluator.
TEST(PokerEvalSevenCards, SampleAgreesWithTheIndependentEvaluator) {
    // The fixed seed makes a failure repeatable with the same standard library. The distribution's
    // algorithm is left to the library, so another one may deal other hands from the same seed.
    std::mt19937 random(20261228);
    std::array<cards::Card, 52> deck{};
    for (std::size_t i = 0; i < deck.size(); ++i) deck[i] = static_cast<cards::Card>(i);
    long mismatches = 0;
    for (int round = 0; round < 1'000'000; ++round) {
        // Shuffles just the first seven places: place i swaps with a random place from i to 51, so
        // no card is dealt twice. The deck remains a permutation of all 52 cards and needs no
        // reset between rounds.
        for (std::size_t i = 0; i < 7; ++i)
            std::swap(deck[i], deck[i + std::uniform_int_distribution<std::size_t>(0, 51 - i)(random)]);
        std::array<cards::Card, 7> hand{};
        std::array<int, 7> seven{};
        for (std::size_t i = 0; i < 7; ++i) {
            hand[i] = deck[i];
            seven[i] = PokerEval::evaluatorCard(deck[i]);
        }
        std::array<int, 5> best{};
        const int value = PokerEval::eval_7hand(seven, best);
        const gamesim::HandRanker::Best expected = gamesim::HandRanker::bestOfSeven(hand);
        std::array<int, 5> expectedBest{};
        // The second evaluator answers in card indices, so its five are converted to the bit-coded
        // form before the arrays are compared. The comparison covers the order of the cards too.
        for (std::size_t i = 0; i < 5; ++i) expectedBest[i] = PokerEval::evaluatorCard(expected.cards[i]);
        if (best != expectedBest || value != expected.value) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

// The best text uses the format of SevenOutcome: five words in input order, with "--" for places
// left unset.
struct SevenCase {
    const char* name;
    const char* hand;
    int value;
    const char* best;
};

class SevenCardHands : public ::testing::TestWithParam<SevenCase> {};

// For "Ah Ad Kc Ks Qh Qd 3c" the positions 0 1 2 3 4 and 0 1 2 3 5 both give 2468. The first must
// stay, so a later subset may replace it only with a strictly lower value.
TEST_P(SevenCardHands, PickTheEarliestBestSubset) {
    const SevenCase& c = GetParam();
    const SevenOutcome outcome = evaluateSeven(c.hand);
    EXPECT_EQ(outcome.value, c.value) << c.name;
    EXPECT_EQ(outcome.best, c.best) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SevenCardHands,
    ::testing::Values(
        // Either queen completes the same two pair: the subset earlier in lexicographic order wins.
        SevenCase{"tie, first queen", "Ah Ad Kc Ks Qh Qd 3c", 2468, "Ah Ad Kc Ks Qh"},
        SevenCase{"tie, other order", "Ah Ad Kc Ks Qd Qh 3c", 2468, "Ah Ad Kc Ks Qd"},
        SevenCase{"straight with a paired five", "9h 8d 7c 6s 5h 5d 2c", 1605, "9h 8d 7c 6s 5h"},
        // Board of three with two hidden entries: only the hole cards and the flop make a value.
        SevenCase{"flop known", "Ah Kh Qh -- -- Jh Th", 1, "Ah Kh Qh Jh Th"},
        SevenCase{"nothing known", "-- -- -- -- -- -- --", PokerEval::kNoSubset, "-- -- -- -- --"},
        SevenCase{"wheel straight flush", "As 2s 3s 4s 5s Kd Kh", 10, "As 2s 3s 4s 5s"}));

TEST(PokerEvalSevenCards, UntouchedOutputStaysAsGiven) {
    std::array<int, 7> hidden{};
    hidden.fill(PokerEval::kHiddenCard);
    // Sevens are an arbitrary filling that would show any write, including a reset to zero or -1.
    // Callers can thus choose their own content for the case without a value.
    std::array<int, 5> best{7, 7, 7, 7, 7};
    EXPECT_EQ(PokerEval::eval_7hand(hidden, best), PokerEval::kNoSubset);
    EXPECT_EQ(best, (std::array<int, 5>{7, 7, 7, 7, 7}));
}

TEST(PokerEvalFailures, HiddenCardsHaveNoValue) {
    const int ace = PokerEval::evaluatorCard(12);
    // Card indices run from 0 to 51. These lie directly outside both ends and further away, and
    // each must turn into the hidden card instead of reading past the mapping.
    for (const cards::Card notACard : {-1, 52, 63, 100, 255})
        EXPECT_EQ(PokerEval::evaluatorCard(notACard), PokerEval::kHiddenCard) << notACard;
    // One hidden card is enough to withhold the value, whatever the other four are.
    EXPECT_EQ(PokerEval::eval_5cards(ace, ace, ace, ace, PokerEval::kHiddenCard), PokerEval::kNoValue);
}

// A repeated card outside a flush has a product no hand has: the error line, and no value.
TEST(PokerEvalFailures, UnknownProductWritesTheErrorLine) {
    // Five aces share no suit and have just one distinct rank, so neither the flush nor the
    // five-different-ranks table applies and the lookup goes by the product of the rank primes.
    // The ace's prime is 41, and 41 to the fifth power is the 115856201 in the error line.
    const auto hand = parseCards("Ah Ad Ac As Ah");
    std::array<int, 5> five{};
    for (std::size_t i = 0; i < five.size(); ++i) five[i] = PokerEval::evaluatorCard(hand[i]);
    ::testing::internal::CaptureStderr();
    const int value = PokerEval::eval_5hand(five);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(value, PokerEval::kNoValue);
    EXPECT_EQ(written, "ERROR:  no match found; key = 115856201\n");

    // The same card twice in one suit is a four-rank pattern, which no flush has; no error line.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(evaluateFive("Ah Ah Kh Qh Jh"), PokerEval::kNoValue);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(PokerEvalCards, DeckMappingAndTexts) {
    std::array<int, 52> deck{};
    PokerEval::init_deck(deck);
    // A coded card holds the rank's prime in the low byte, the rank in the next four bits, the
    // suit bit above that and one bit per rank from bit 16 up. For the ace of spades, 0x29 is the
    // prime 41, 0xC the rank 12 and 0x1000 the suit.
    EXPECT_EQ(deck[0], 0x18002);      // deuce of clubs
    EXPECT_EQ(deck[51], 0x10001C29);  // ace of spades
    // Indexed by the suit number of a card index, which runs hearts, diamonds, clubs, spades. The
    // evaluator's deck starts with clubs instead, so positions in the two decks differ and the
    // loop looks each card up by rank and suit.
    const std::array<int, 4> suitBits{0x2000, 0x4000, 0x8000, 0x1000};
    for (cards::Card card = 0; card < 52; ++card) {
        const int index = PokerEval::find_card(cards::rankOf(card),
                                               suitBits[static_cast<std::size_t>(cards::suitOf(card))], deck);
        // Stops here on -1, which would become a huge index in the next lines.
        ASSERT_GE(index, 0) << card;
        EXPECT_EQ(PokerEval::evaluatorCard(card), deck[static_cast<std::size_t>(index)]) << card;
        EXPECT_EQ(PokerEval::card_rank(deck[static_cast<std::size_t>(index)]), cards::rankOf(card));
    }
    // Rank 13 lies one past the ace, so the search finds nothing and reports -1.
    EXPECT_EQ(PokerEval::find_card(13, 0x1000, deck), -1);
    // A card index is 13 times the suit plus the rank: 21 is 13 + 8, the ten of diamonds.
    const std::array<std::pair<cards::Card, const char*>, 5> texts{
        {{0, "2h"}, {12, "Ah"}, {21, "Td"}, {26, "2c"}, {51, "As"}}};
    for (const auto& [card, text] : texts)
        EXPECT_EQ(PokerEval::print_card(PokerEval::evaluatorCard(card)), text);
    EXPECT_EQ(PokerEval::print_card(0x10000 | 0x0000), "2s");  // no suit bit counts as spades
}

TEST(PokerEvalTables, HoldTheGeneratedClasses) {
    long flushes = 0;
    long distinct = 0;
    // Both tables are indexed by the same rank bit pattern, so the one bound serves for both. A
    // zero entry marks a pattern that is not five different ranks.
    for (std::size_t pattern = 0; pattern < PokerEval::flushes().size(); ++pattern) {
        flushes += PokerEval::flushes()[pattern] != 0;
        distinct += PokerEval::unique5()[pattern] != 0;
    }
    // There are 13 over 5, or 1287, ways to choose five different ranks. In each table 10 of them
    // are straights and 1277 are not.
    EXPECT_EQ(flushes, 1287);
    EXPECT_EQ(distinct, 1287);
    EXPECT_TRUE(std::is_sorted(PokerEval::products().begin(), PokerEval::products().end()));
    // Equal neighbours in a sorted list are the only possible duplicates, so this shows that each
    // product leads to one position.
    EXPECT_EQ(std::adjacent_find(PokerEval::products().begin(), PokerEval::products().end()),
              PokerEval::products().end());
    EXPECT_EQ(PokerEval::findit(PokerEval::products()[0]), 0);
    // The last of 4888 products, which is what remains of the 7462 classes after 1287 flush
    // patterns and 1287 patterns of five different ranks.
    EXPECT_EQ(PokerEval::findit(PokerEval::products()[4887]), 4887);
    // The subsets are listed in lexicographic order. The rule that the earliest subset wins a tie
    // rests on this order, so sorting the list differently would change the cards shown, though
    // not the values.
    EXPECT_EQ(PokerEval::perm7.front(), (std::array<int, 5>{0, 1, 2, 3, 4}));
    EXPECT_EQ(PokerEval::perm7[1], (std::array<int, 5>{0, 1, 2, 3, 5}));
    EXPECT_EQ(PokerEval::perm7.back(), (std::array<int, 5>{2, 3, 4, 5, 6}));
}

// Every key the evaluator names has a text in each of the app's languages.
TEST(PokerEvalCategories, KeysHaveTextsInEveryLanguage) {
    const char* source = std::getenv("ZELVARO_SOURCE_DIR");
    // Has to stop the test, since building a std::string from a null pointer is undefined.
    ASSERT_NE(source, nullptr);
    for (const char* language : {"en", "de", "es"}) {
        std::ifstream file(std::string(source) + "/resources/" + language +
                           ".lproj/Localizable.strings.plist");
        const std::string texts((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A file that cannot be opened also reads as empty, so this catches a wrong path before
        // every key is reported as absent.
        ASSERT_FALSE(texts.empty()) << language;
        // Categories start at 1, so entry 0 needs no text and is skipped.
        std::vector<const char*> keys(PokerEval::value_str.begin() + 1, PokerEval::value_str.end());
        keys.insert(keys.end(), PokerEval::card_str.begin(), PokerEval::card_str.end());
        for (const char* key : keys)
            EXPECT_NE(texts.find(std::string("<key>") + key + "</key>"), std::string::npos)
                << language << " " << key;
    }
}

}  // namespace
