/*
 * Deals card numbers from a randomly permuted deck, where m_top marks the next undealt card and
 * dealing past the end reshuffles the whole deck.
 */
#include "gamesim/DeckShuffle.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace gamesim {

void DeckShuffle::shuffle() {
    std::iota(m_cards.begin(), m_cards.end(), 0);
    for (std::uint32_t i = 51; i > 0; --i) std::swap(m_cards[i], m_cards[m_random.below(i + 1)]);
    m_top = 0;
}

void DeckShuffle::putOnTop(const std::vector<int>& cards) {
    for (std::size_t k = 0; k < cards.size() && m_top + k < m_cards.size(); ++k)
        for (std::size_t i = m_top + k; i < m_cards.size(); ++i)
            if (m_cards[i] == cards[k]) {
                // Swapping keeps each card in the deck once; an already dealt card is not found
                // and changes nothing.
                std::swap(m_cards[i], m_cards[m_top + k]);
                break;
            }
}

int DeckShuffle::next() {
    if (m_top >= m_cards.size()) shuffle();
    return m_cards[m_top++];
}

}  // namespace gamesim
