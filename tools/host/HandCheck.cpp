/*
 * Compares the client's outcome of a hand with the simulator's record and describes the first
 * mismatch in words, an empty string meaning agreement. Stacks, pot and ledger are checked first;
 * the winning hand comes last, worked out anew from the board and the shown cards with the
 * simulator's ranker. The same ranker gives the category from which the expected info line is
 * built. The functions keep no state; cards are integers whose remainder by 13 is the rank, and a
 * lower hand value is the better one.
 */
#include "HandCheck.h"

#include <algorithm>
#include <array>

#include "HostTexts.h"
#include "game/Table.h"

namespace {

using gamesim::HandRanker;

// Drops the suits and the order but keeps duplicates, so two hands compare equal exactly when they
// hold the same ranks equally often.
std::vector<int> sortedRanks(const std::vector<int>& cards) {
    std::vector<int> ranks;
    for (const int card : cards) ranks.push_back(card % 13);
    std::sort(ranks.begin(), ranks.end());
    return ranks;
}

/// The best five of five to seven cards.
HandRanker::Best bestOf(const std::vector<int>& cards) {
    // Needs at least five cards, since the first choice already reads positions 0 to 4. The start
    // value is above every hand value, so the first choice always replaces it; on equal values the
    // earlier choice stays.
    HandRanker::Best best;
    best.value = 1 << 30;
    const auto n = cards.size();
    std::array<int, 5> five{};
    // Every choice of five positions, in lexicographic order.
    std::array<std::size_t, 5> at{0, 1, 2, 3, 4};
    for (;;) {
        for (std::size_t i = 0; i < 5; ++i) five[i] = cards[at[i]];
        const int value = HandRanker::rankFive(five);
        if (value < best.value) {
            best.value = value;
            best.cards = five;
            best.reading = HandRanker::read(five);
        }
        // Finds the rightmost position that can still move up, then packs those after it tightly
        // behind. With seven cards, 0 1 2 5 6 has its last two at their limits, so the 2 becomes 3
        // and the next choice is 0 1 3 4 5. When none can move, all 21 choices have been tried.
        int i = 4;
        while (i >= 0 && at[static_cast<std::size_t>(i)] == n - 5 + static_cast<std::size_t>(i)) --i;
        if (i < 0) break;
        ++at[static_cast<std::size_t>(i)];
        for (auto j = static_cast<std::size_t>(i) + 1; j < 5; ++j) at[j] = at[j - 1] + 1;
    }
    return best;
}

/// The client's text keys of the categories, high card first, and of the ranks, deuce first.
constexpr std::array<const char*, 9> kCategoryKeys{
    "_high card_", "_one pair_",   "_two pair_",       "_three of a kind_", "_straight_",
    "_flush_",     "_full house_", "_four of a kind_", "_straight flush_"};
constexpr std::array<const char*, 13> kRankKeys{"_card two_", "_card three_", "_card four_",  "_card five_",
                                                "_card six_", "_card seven_", "_card eight_", "_card nine_",
                                                "_card ten_", "_card jack_",  "_card queen_", "_card king_",
                                                "_card ace_"};

}  // namespace

std::string HandCheck::firstDifference(const gamesim::HandRecord& hand,
                                       const HandTranscript::Outcome& model) {
    // Stacks go first because expectedWinning() takes its seat order from the model; once this
    // passes, both sides agree on who sits where.
    if (std::string stacks = stackDifference(hand, model); !stacks.empty()) return stacks;
    if (model.pot != hand.potTotal())
        return "the pot is " + std::to_string(model.pot) + " in the client's model, " +
               std::to_string(hand.potTotal()) + " at the simulator";
    if (!hand.ledgerBalanced) return "the simulator's chip ledger does not balance";
    return winningDifference(hand, model);
}

std::string HandCheck::stackDifference(const gamesim::HandRecord& hand,
                                       const HandTranscript::Outcome& model) {
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        const auto [shownSerial, shownStack] = model.stacks[seat];
        const auto [serial, stack] = hand.stacks[seat];
        const std::string where = "seat " + std::to_string(seat) + ": ";
        if (shownSerial != serial)
            return where + "player " + std::to_string(shownSerial) + " in the client's model, " +
                   std::to_string(serial) + " at the simulator";
        // For an empty seat, serial 0, the stack is not compared.
        if (serial != 0 && shownStack != stack)
            return where + "stack " + std::to_string(shownStack) + " in the client's model, " +
                   std::to_string(stack) + " at the simulator";
    }
    return {};
}

HandCheck::Winning HandCheck::expectedWinning(const gamesim::HandRecord& hand,
                                              const HandTranscript::Outcome& model) {
    Winning winning;
    if (hand.board.size() < 5 || hand.shown.empty()) return winning;
    // The client's rule: the weakest value among the winners, the best five of the last of them
    // in seat order.
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        const std::uint32_t serial = model.stacks[seat].first;
        const auto shown = hand.shown.find(serial);
        // Only seated players who both showed cards and are among the winners count; a winner
        // without shown cards is passed over.
        if (serial == 0 || shown == hand.shown.end() ||
            std::find(hand.winners.begin(), hand.winners.end(), serial) == hand.winners.end())
            continue;
        std::vector<int> seven = hand.board;
        seven.insert(seven.end(), shown->second.begin(), shown->second.end());
        const HandRanker::Best best = bestOf(seven);
        // Higher is weaker, so max keeps the weakest winner, while the cards are simply
        // overwritten by each later seat. With 1600 in seat 2 and 1605 in seat 5, the value is
        // 1605 and the cards are those of seat 5; with the values swapped, the value is still 1605
        // but the cards still come from seat 5.
        winning.value = std::max(winning.value, best.value);
        winning.cards.assign(best.cards.begin(), best.cards.end());
    }
    return winning;
}

std::string HandCheck::winningDifference(const gamesim::HandRecord& hand,
                                         const HandTranscript::Outcome& model) {
    const Winning expected = expectedWinning(hand, model);
    // Value 0 means there was no showdown to judge, so whatever the model holds is left unchecked.
    if (expected.value == 0) return {};
    if (model.winningValue != expected.value)
        return "the winning value is " + std::to_string(model.winningValue) + " in the client's model, " +
               std::to_string(expected.value) + " by the simulator's evaluator";
    const std::vector<int>& shown = model.winningCards;
    // Ranks only: equally good fives can differ in suits, and the client may have picked another
    // of them.
    if (sortedRanks(shown) != sortedRanks(expected.cards))
        return "the winning cards are " + hostText::cards(shown) + " in the client's model, " +
               hostText::cards(expected.cards) + " by the simulator's evaluator";
    return {};
}

std::string HandCheck::categoryOfValue(int value) {
    // The last class number of each category, best first.
    static constexpr std::array<int, 9> kLast{10, 166, 322, 1599, 1609, 2467, 3325, 6185, 7462};
    // The first limit not below the value decides. For 1600, 1599 is too low and 1609 fits at
    // index 4, four steps below the straight flush: a straight. Zero and values above 7462 match
    // nothing and give an empty string.
    for (std::size_t i = 0; i < kLast.size(); ++i)
        if (value >= 1 && value <= kLast[i])
            return HandRanker::categoryName(static_cast<HandRanker::Category>(HandRanker::StraightFlush - i));
    return {};
}

HandRanker::Category HandCheck::categoryOf(const std::vector<int>& cards, int& highestRank) {
    highestRank = 0;
    for (const int card : cards) highestRank = std::max(highestRank, card % 13);
    if (cards.size() < 5)
        return cards.size() == 2 && cards[0] % 13 == cards[1] % 13 ? HandRanker::OnePair
                                                                   : HandRanker::HighCard;
    const HandRanker::Best best = bestOf(cards);
    // The reset matters because the best five may leave out the highest card: a straight from
    // three to seven beside an ace must give 5, not the 12 found above.
    highestRank = 0;
    for (const int card : best.cards) highestRank = std::max(highestRank, card % 13);
    return best.reading.category;
}

std::string HandCheck::expectedInfoLine(HandRanker::Category category, int highestRank,
                                        const Localizer& localized) {
    const auto index = static_cast<std::size_t>(category);
    // A negative category turns into a huge index in the cast, so this one test covers both ends.
    if (index >= kCategoryKeys.size()) return {};
    std::string text = localized(kCategoryKeys[index]);
    if (category == HandRanker::HighCard && highestRank >= 0 &&
        static_cast<std::size_t>(highestRank) < kRankKeys.size())
        text += " " + localized(kRankKeys[static_cast<std::size_t>(highestRank)]);
    return text;
}

std::string HandCheck::infoLineDifference(const std::string& stage, const std::string& shown,
                                          const std::string& expected) {
    // The raw texts are compared; escaping is only for the message.
    if (shown == expected) return {};
    return "at the " + hostText::escaped(stage) + " the info line is \"" + hostText::escaped(shown) +
           "\" on the table screen, \"" + hostText::escaped(expected) + "\" by the simulator's evaluator";
}
