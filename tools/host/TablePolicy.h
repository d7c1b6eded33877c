#pragma once

#include <cstdint>

/// The player's seeded choices at the table: what to do on a turn, whether to set an auto-action
/// toggle during another player's turn. The same seed and the same table give the same choices.
class TablePolicy {
  public:
    enum class Move { Fold, CheckOrCall, Call, Raise };
    struct Choice {
        Move move = Move::CheckOrCall;
        /// For a raise: where the slider is dragged to (0 the minimum raise, 1 all in).
        float slider = 0.f;
    };

    explicit TablePolicy(std::uint64_t seed) : m_state(seed) {}

    /// The move for a turn; `facingBet`: there is something to call; `raiseOffered`: the raise
    /// button can be used. The first turn that offers a raise raises, so that every run drags the
    /// slider at least once.
    Choice onTurn(bool facingBet, bool raiseOffered);
    /// Whether to set an auto-action toggle during this turn of another player (now and then).
    bool setToggle();
    /// A number below `n`, drawn without bias.
    std::uint32_t below(std::uint32_t n);

  private:
    std::uint64_t next();
    Choice draw(bool facingBet);
    std::uint64_t m_state;
    bool m_raised = false;
};
