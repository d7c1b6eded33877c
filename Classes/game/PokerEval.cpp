/*
 * Rates five-card poker hands by table lookup, giving a number where 1 is the best hand and 7462
 * the worst. A card is one int that holds its prime in the low byte, its rank from bit 8, one suit
 * bit in bits 12 to 15 and one rank bit from bit 16. eval_5cards combines those fields to pick one
 * of three lookups, eval_7hand tries it on each five-card choice out of seven, and hand_rank turns
 * the number into a category. The lookup tables are built once, on first use, and shared by all
 * evaluations.
 */
#include "game/PokerEval.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace Zelvaro {

namespace {

constexpr int kSuitMask = 0xF000;
constexpr int kHighestPattern = 0x1F00;  // ace, king, queen, jack, ten

// The ten straights, best first: ace high down to six high, then the five-high wheel.
constexpr std::array<int, 10> kStraights{0x1F00, 0x0F80, 0x07C0, 0x03E0, 0x01F0,
                                         0x00F8, 0x007C, 0x003E, 0x001F, 0x100F};

constexpr bool isStraight(int pattern) {
    return std::find(kStraights.begin(), kStraights.end(), pattern) != kStraights.end();
}

// Ascending indices give each choice of five out of seven once, from {0,1,2,3,4} to {2,3,4,5,6}.
// The loops yield 21 subsets, and kSubsetCount must match since next is not checked.
constexpr std::array<std::array<int, 5>, PokerEval::kSubsetCount> makePerm7() {
    std::array<std::array<int, 5>, PokerEval::kSubsetCount> subsets{};
    std::size_t next = 0;
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b)
            for (int c = b + 1; c < 7; ++c)
                for (int d = c + 1; d < 7; ++d)
                    for (int e = d + 1; e < 7; ++e) subsets[next++] = {a, b, c, d, e};
    return subsets;
}

// In flushes and unique5 a 0 means that the pattern is no such hand. products is sorted, and
// values[i] belongs to products[i], so the two must be reordered together.
struct Tables {
    std::array<short, PokerEval::kRankPatterns> flushes{};
    std::array<short, PokerEval::kRankPatterns> unique5{};
    std::array<int, PokerEval::kProductCount> products{};
    std::array<short, PokerEval::kProductCount> values{};
};

// Hands the classes out from the best (1) to the worst (7462), category by category and, inside a
// category, by the ranks that decide it, most significant first. Flushes and hands of five
// different ranks are keyed by their rank pattern, every other hand by the product of its primes.
class TableBuilder {
  public:
    // The call order is the ranking, since all steps draw from one counter: straight flushes get 1
    // to 10, fours 11 to 166, full houses 167 to 322, flushes 323 to 1599, straights 1600 to 1609,
    // and so on. hand_rank relies on these bounds.
    Tables build() {
        straights(tables_.flushes);
        fourOfAKind();
        fullHouse();
        highCards(tables_.flushes);
        straights(tables_.unique5);
        threeOfAKind();
        twoPair();
        onePair();
        highCards(tables_.unique5);
        sortProducts();
        return tables_;
    }

  private:
    void straights(std::array<short, PokerEval::kRankPatterns>& table) {
        for (const int pattern : kStraights) table[static_cast<std::size_t>(pattern)] = nextValue();
    }

    // Five different ranks that are no straight: a higher pattern is a better hand.
    void highCards(std::array<short, PokerEval::kRankPatterns>& table) {
        // The first hit is 0x1E80 (ace, king, queen, jack, nine), which gets 323 in the flush
        // table and 6186 in unique5.
        for (int pattern = kHighestPattern; pattern > 0; --pattern)
            if (std::popcount(static_cast<unsigned>(pattern)) == 5 && !isStraight(pattern))
                table[static_cast<std::size_t>(pattern)] = nextValue();
    }

    void fourOfAKind() {
        for (int quad = 12; quad >= 0; --quad)
            for (int kicker = 12; kicker >= 0; --kicker)
                if (kicker != quad) addProduct({quad, quad, quad, quad, kicker});
    }

    void fullHouse() {
        for (int trips = 12; trips >= 0; --trips)
            for (int pair = 12; pair >= 0; --pair)
                if (pair != trips) addProduct({trips, trips, trips, pair, pair});
    }

    void threeOfAKind() {
        for (int trips = 12; trips >= 0; --trips)
            for (int high = 12; high >= 0; --high)
                for (int low = high - 1; low >= 0; --low)
                    if (high != trips && low != trips) addProduct({trips, trips, trips, high, low});
    }

    void twoPair() {
        for (int high = 12; high >= 0; --high)
            for (int low = high - 1; low >= 0; --low)
                for (int kicker = 12; kicker >= 0; --kicker)
                    if (kicker != high && kicker != low) addProduct({high, high, low, low, kicker});
    }

    void onePair() {
        for (int pair = 12; pair >= 0; --pair)
            for (int k1 = 12; k1 >= 0; --k1)
                for (int k2 = k1 - 1; k2 >= 0; --k2)
                    for (int k3 = k2 - 1; k3 >= 0; --k3)
                        if (k1 != pair && k2 != pair && k3 != pair) addProduct({pair, pair, k1, k2, k3});
    }

    // Multiplication ignores order and prime factorization is unique, so a product identifies the
    // ranks however the cards are arranged.
    void addProduct(std::initializer_list<int> ranks) {
        int product = 1;
        for (const int rank : ranks) product *= PokerEval::primes[static_cast<std::size_t>(rank)];
        byProduct_[productCount_++] = {product, nextValue()};
    }

    void sortProducts() {
        // findit does a binary search, which needs ascending products. Sorting pairs keeps each
        // value with its product.
        std::sort(byProduct_.begin(), byProduct_.end());
        for (std::size_t i = 0; i < byProduct_.size(); ++i) {
            tables_.products[i] = byProduct_[i].first;
            tables_.values[i] = byProduct_[i].second;
        }
    }

    short nextValue() { return static_cast<short>(++lastValue_); }

    Tables tables_;
    std::array<std::pair<int, short>, PokerEval::kProductCount> byProduct_{};
    std::size_t productCount_ = 0;
    int lastValue_ = 0;
};

const Tables& tables() {
    static const Tables built = TableBuilder().build();
    return built;
}

int primeOf(int card) {
    return card & 0xFF;
}

}  // namespace

const std::array<const char*, 10> PokerEval::value_str{
    "",           "_straight flush_",  "_four of a kind_", "_full house_", "_flush_",
    "_straight_", "_three of a kind_", "_two pair_",       "_one pair_",   "_high card_"};

const std::array<const char*, 13> PokerEval::card_str{
    "_card two_",   "_card three_", "_card four_", "_card five_", "_card six_",
    "_card seven_", "_card eight_", "_card nine_", "_card ten_",  "_card jack_",
    "_card queen_", "_card king_",  "_card ace_"};

const std::array<std::array<int, 5>, PokerEval::kSubsetCount> PokerEval::perm7 = makePerm7();

void PokerEval::init_deck(std::span<int, 52> deck) {
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 0; rank < 13; ++rank)
            deck[static_cast<std::size_t>(13 * suit + rank)] =
                primes[static_cast<std::size_t>(rank)] | (rank << 8) | (0x8000 >> suit) | (1 << (16 + rank));
}

// suit is a suit bit such as 0x8000, not an index from 0 to 3; rank runs from 0 (two) to 12 (ace).
int PokerEval::find_card(int rank, int suit, std::span<const int, 52> deck) {
    for (std::size_t i = 0; i < deck.size(); ++i)
        if ((deck[i] & suit) != 0 && card_rank(deck[i]) == rank) return static_cast<int>(i);
    return -1;
}

int PokerEval::findit(int product) {
    const auto& all = tables().products;
    const auto found = std::lower_bound(all.begin(), all.end(), product);
    if (found == all.end() || *found != product) {
        std::fprintf(stderr, "ERROR:  no match found; key = %d\n", product);
        return -1;
    }
    return static_cast<int>(found - all.begin());
}

int PokerEval::eval_5cards(int c1, int c2, int c3, int c4, int c5) {
    const int all = c1 | c2 | c3 | c4 | c5;
    // A negative card sets the sign bit of the combined value, so one test covers all five cards.
    if (all < 0) return kNoValue;
    const int pattern = all >> 16;
    if (pattern >= kRankPatterns) return kNoValue;
    const Tables& t = tables();
    // Flushes must be tested first: a suited ace-high straight has pattern 0x1F00, worth 1 here
    // but 1600 in unique5.
    if ((c1 & c2 & c3 & c4 & c5 & kSuitMask) != 0) return t.flushes[static_cast<std::size_t>(pattern)];
    // Paired hands set fewer than five rank bits and find 0 here. Two aces with king, queen and
    // jack give 0x1E00, go on to the product search and end at 3326.
    if (const short distinct = t.unique5[static_cast<std::size_t>(pattern)]; distinct != 0) return distinct;
    // Unsigned, so cards that are no evaluator cards wrap instead of overflowing; they match nothing.
    const unsigned product = static_cast<unsigned>(primeOf(c1)) * static_cast<unsigned>(primeOf(c2)) *
                             static_cast<unsigned>(primeOf(c3)) * static_cast<unsigned>(primeOf(c4)) *
                             static_cast<unsigned>(primeOf(c5));
    const int index = findit(static_cast<int>(product));
    return index < 0 ? kNoValue : t.values[static_cast<std::size_t>(index)];
}

int PokerEval::eval_5hand(std::span<const int, 5> hand) {
    return eval_5cards(hand[0], hand[1], hand[2], hand[3], hand[4]);
}

int PokerEval::eval_7hand(std::span<const int, 7> hand, std::span<int, 5> best) {
    int bestValue = kNoSubset;
    for (const auto& subset : perm7) {
        const auto at = [&](std::size_t i) { return hand[static_cast<std::size_t>(subset[i])]; };
        const int value = eval_5cards(at(0), at(1), at(2), at(3), at(4));
        // The strict comparison keeps the first of equally good subsets. If no subset has a value,
        // best is left untouched and kNoSubset is returned.
        if (value > 0 && value < bestValue) {
            bestValue = value;
            for (std::size_t i = 0; i < best.size(); ++i) best[i] = at(i);
        }
    }
    return bestValue;
}

// Takes the first bound not below the value: 2000 passes 1609, stops at 2467 and gives 6, the
// index of three of a kind in value_str. The value must be a class from 1 to 7462, as smaller ones
// also yield 1 and larger ones 9.
int PokerEval::hand_rank(int value) {
    constexpr std::array<std::pair<int, int>, 8> kUpperBounds{
        {{10, 1}, {166, 2}, {322, 3}, {1599, 4}, {1609, 5}, {2467, 6}, {3325, 7}, {6185, 8}}};
    for (const auto& [bound, category] : kUpperBounds)
        if (value <= bound) return category;
    return 9;
}

int PokerEval::card_rank(int card) {
    return (card >> 8) & 0xF;
}

std::string PokerEval::print_card(int card) {
    static constexpr char kRanks[] = "23456789TJQKA";
    const int rank = card_rank(card);
    // card_rank can return up to 15, so this check keeps the index inside kRanks.
    if (card < 0 || rank > 12) return {};
    char suit = 's';
    if ((card & 0x8000) != 0)
        suit = 'c';
    else if ((card & 0x4000) != 0)
        suit = 'd';
    else if ((card & 0x2000) != 0)
        suit = 'h';
    return {kRanks[rank], suit};
}

int PokerEval::evaluatorCard(cards::Card card) {
    if (!cards::isCard(card)) return kHiddenCard;
    // Indexed by the suit number of cards::Card: hearts, diamonds, clubs, spades. init_deck uses
    // another order (clubs first), but both build the same int for the same card.
    static constexpr std::array<int, 4> kSuitBits{0x2000, 0x4000, 0x8000, 0x1000};
    const int rank = cards::rankOf(card);
    return (1 << (16 + rank)) | kSuitBits[static_cast<std::size_t>(cards::suitOf(card))] | (rank << 8) |
           primes[static_cast<std::size_t>(rank)];
}

// This and the three accessors below return views into the static tables, so they stay valid
// without a copy; the first call may trigger the build.
std::span<const short, PokerEval::kRankPatterns> PokerEval::flushes() {
    return tables().flushes;
}
std::span<const short, PokerEval::kRankPatterns> PokerEval::unique5() {
    return tables().unique5;
}
std::span<const int, PokerEval::kProductCount> PokerEval::products() {
    return tables().products;
}
std::span<const short, PokerEval::kProductCount> PokerEval::values() {
    return tables().values;
}

}  // namespace Zelvaro
