/*
 * Scores poker hands by their position in a sorted table of every distinct five-card class, 1
 * being the best. Cards are reduced to counts per rank and a flush flag, and readCounts turns
 * these into a Reading both for real hands and for the table's own entries, so a lookup finds an
 * exact match. Seven cards are cut down to their best five by comparing readings, and the table is
 * searched once at the end.
 */
#include "gamesim/HandRanker.h"

#include <algorithm>
#include <vector>

namespace gamesim {
namespace {

// Rank 12 is the ace and rank 0 the deuce, and the counts must add up to five. The flush flag
// matters only for five distinct ranks; the paired branches ignore it.
HandRanker::Reading readCounts(const std::array<int, 13>& counts, bool flush) {
    HandRanker::Reading reading;
    // Rank groups, largest first, then the higher rank first.
    std::array<std::pair<int, int>, 5> groups{};
    std::size_t size = 0;
    for (int rank = 12; rank >= 0; --rank)
        if (counts[static_cast<std::size_t>(rank)] > 0) groups[size++] = {counts[static_cast<std::size_t>(rank)], rank};
    // Stability keeps the descending rank order within groups of one size: K-9-9-4-4 comes in as
    // (1,11), (2,7), (2,2) and leaves as (2,7), (2,2), (1,11).
    std::stable_sort(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(size),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < size; ++i) reading.ranks[i] = groups[i].second;

    if (size == 5) {
        int top = -1;
        // Five distinct ranks are consecutive exactly when they span 4. The ace-low straight spans
        // 12 and fails here; in the next test 12 followed by 3 leaves only 2, 1 and 0 for the
        // rest.
        if (groups[0].second - groups[4].second == 4) top = groups[0].second;
        if (groups[0].second == 12 && groups[1].second == 3) top = 3;  // A-2-3-4-5 plays five high
        if (top >= 0) {
            reading.category = flush ? HandRanker::StraightFlush : HandRanker::Straight;
            reading.ranks = {top, -1, -1, -1, -1};
        } else {
            reading.category = flush ? HandRanker::Flush : HandRanker::HighCard;
        }
    } else if (groups[0].first == 4) {
        reading.category = HandRanker::Quads;
    } else if (groups[0].first == 3) {
        reading.category = groups[1].first == 2 ? HandRanker::FullHouse : HandRanker::Trips;
    } else if (groups[1].first == 2) {
        reading.category = HandRanker::TwoPair;
    } else {
        reading.category = HandRanker::OnePair;
    }
    return reading;
}

// Every class once, best first: every multiset of five ranks (at most four of one), and for five
// distinct ranks a flush and a plain variant.
std::vector<HandRanker::Reading> buildClasses() {
    std::vector<HandRanker::Reading> classes;
    std::array<int, 13> counts{};
    // Chooses how many cards of each rank to take, from rank 0 upwards; a path that ends with
    // cards still to place is dropped. This gives 6175 rank multisets, and the 1287 with distinct
    // ranks count twice, 7462 classes in all.
    auto visit = [&](auto& self, int rank, int left) -> void {
        if (rank == 13) {
            if (left != 0) return;
            const bool distinct = std::all_of(counts.begin(), counts.end(), [](int c) { return c <= 1; });
            classes.push_back(readCounts(counts, false));
            if (distinct) classes.push_back(readCounts(counts, true));
            return;
        }
        for (int n = 0; n <= std::min(left, 4); ++n) {
            counts[static_cast<std::size_t>(rank)] = n;
            self(self, rank + 1, left - n);
        }
        counts[static_cast<std::size_t>(rank)] = 0;
    };
    visit(visit, 0, 5);
    std::sort(classes.begin(), classes.end(), [](const auto& a, const auto& b) { return a > b; });
    return classes;
}

// Built on the first call and shared by later ones.
const std::vector<HandRanker::Reading>& classes() {
    static const std::vector<HandRanker::Reading> all = buildClasses();
    return all;
}

}  // namespace

// A card is suit * 13 + rank, so 25 is rank 12 of suit 1. Negative cards must not get here, since
// the remainder is used as an index.
HandRanker::Reading HandRanker::read(std::span<const int, 5> cards) {
    std::array<int, 13> counts{};
    bool flush = true;
    for (int card : cards) {
        ++counts[static_cast<std::size_t>(card % 13)];
        flush = flush && card / 13 == cards[0] / 13;
    }
    return readCounts(counts, flush);
}

// The search must use the same descending order as the sort in buildClasses. The index is
// zero-based, hence the 1 added.
int HandRanker::valueOf(const Reading& reading) {
    const auto& all = classes();
    const auto it = std::lower_bound(all.begin(), all.end(), reading, [](const auto& a, const auto& b) { return a > b; });
    return static_cast<int>(it - all.begin()) + 1;
}

int HandRanker::rankFive(std::span<const int, 5> cards) {
    return valueOf(read(cards));
}

// Tries all 21 ways to pick five of seven. On a tie the first combination found stays, as only a
// strictly better reading replaces it.
HandRanker::Best HandRanker::bestOfSeven(std::span<const int, 7> cards) {
    Best best;
    bool found = false;
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b)
            for (int c = b + 1; c < 7; ++c)
                for (int d = c + 1; d < 7; ++d)
                    for (int e = d + 1; e < 7; ++e) {
                        const std::array<int, 5> five{cards[static_cast<std::size_t>(a)], cards[static_cast<std::size_t>(b)],
                                                      cards[static_cast<std::size_t>(c)], cards[static_cast<std::size_t>(d)],
                                                      cards[static_cast<std::size_t>(e)]};
                        const Reading reading = read(five);
                        if (!found || reading > best.reading) {
                            found = true;
                            best.reading = reading;
                            best.cards = five;
                        }
                    }
    best.value = valueOf(best.reading);
    return best;
}

const char* HandRanker::categoryName(Category category) {
    // Indexed by the numeric value of the category, so the names must stay in the order of the
    // enum.
    static constexpr const char* kNames[] = {"High Card", "One Pair",   "Two Pair",   "Three of a Kind", "Straight",
                                             "Flush",     "Full House", "Four of a Kind", "Straight Flush"};
    return kNames[static_cast<int>(category)];
}

}  // namespace gamesim
