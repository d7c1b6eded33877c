#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamesim {

/// The stages of a hand as the dealer plays them.
enum class Stage { Waiting, PreFlop, Flop, Turn, River, End };

/// What a player does on turn. A raise's amount is the chips the player adds with it.
enum class ActionKind { Fold, Check, Call, Raise };

/// One thing that happened at a table, in the order a server tells it: the network side turns each
/// into its packet. Where an event changes a stack, `stack` holds the stack afterwards (the chips
/// packet that follows the event).
struct DealerEvent {
    enum class Kind {
        Arrived,      ///< `serial` sat down on `seat` with `stack`
        Rebought,     ///< `seat` added `amount`
        Left,         ///< `serial` left `seat`, taking `amount`
        SatOut,       ///< `seat` sits out
        SatIn,        ///< `seat` plays again
        HandStarted,  ///< hand `handId`, dealer on `seat`, `seats` dealt in
        Blind,        ///< `seat` posted `amount` (`big` for the big blind)
        HoleCards,    ///< `seat` got `cards` (two)
        Board,        ///< the board so far, `cards`
        StageBegun,   ///< `stage` begins
        TurnStarted,  ///< `seat` is to act
        Action,       ///< `seat` did `action` for `amount` chips added
        TimedOut,     ///< `seat` let its turn run out and folds
        BetReturned,  ///< `amount` of `seat`'s bet nobody called goes back
        Shows,        ///< `seat` shows `cards` (two) at the showdown
        PotShare,     ///< `seat` wins `amount` of pot `pot` (0 the main pot), with `value`
        Winners,      ///< the hand's winners, `seats`
        Fault,        ///< something that must not happen; `text` says what
    };
    Kind kind = Kind::Fault;
    int seat = -1;
    std::uint32_t serial = 0;
    std::uint32_t amount = 0;
    std::uint32_t stack = 0;
    std::uint32_t bet = 0;  ///< with `stack`: the seat's bet in this round afterwards
    std::uint32_t handId = 0;
    int pot = 0;
    int value = 0;
    bool big = false;
    Stage stage = Stage::Waiting;
    ActionKind action = ActionKind::Fold;
    std::vector<int> cards{};
    std::vector<int> seats{};
    std::string text{};
};

const char* stageName(Stage stage);
const char* actionName(ActionKind action);

}  // namespace gamesim
