#include "TablePolicy.h"

std::uint64_t TablePolicy::next() {
    // splitmix64: the same numbers on every platform and library.
    std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint32_t TablePolicy::below(std::uint32_t n) {
    if (n == 0) return 0;
    // Rejection of the top partial range keeps every result equally likely.
    const std::uint64_t limit = ~0ULL - (~0ULL % n);
    std::uint64_t value = next();
    while (value >= limit) value = next();
    return static_cast<std::uint32_t>(value % n);
}

TablePolicy::Choice TablePolicy::onTurn(bool facingBet, bool raiseOffered) {
    Choice choice = draw(facingBet);
    if (!raiseOffered) return choice;
    if (!m_raised && choice.move != Move::Raise)
        choice = {Move::Raise, static_cast<float>(below(101)) / 100.f};
    m_raised = m_raised || choice.move == Move::Raise;
    return choice;
}

TablePolicy::Choice TablePolicy::draw(bool facingBet) {
    const std::uint32_t roll = below(1000);
    if (roll < 150) return {facingBet ? Move::Fold : Move::CheckOrCall, 0.f};
    if (roll < 600) return {Move::CheckOrCall, 0.f};
    if (roll < 780) return {facingBet ? Move::Call : Move::CheckOrCall, 0.f};
    // A fifth of the raises go all in, so that side pots come about.
    const float slider = below(5) == 0 ? 1.f : static_cast<float>(below(101)) / 100.f;
    return {Move::Raise, slider};
}

bool TablePolicy::setToggle() {
    return below(6) == 0;
}
