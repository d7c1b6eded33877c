#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HandTranscript.h"
#include "gamesim/GameServerSimulator.h"
#include "gamesim/HandRanker.h"

/// The host's check of one hand: the client's table model after the win against the dealing
/// simulator's record of it. Main thread.
class HandCheck {
  public:
    /// The first difference, empty when the hand passes: every seat's serial and stack, the pot,
    /// the simulator's chip ledger, and after a showdown the winning value and cards under the
    /// client's rule (the weakest winner's value, the last winner's best five, compared by rank).
    static std::string firstDifference(const gamesim::HandRecord& hand, const HandTranscript::Outcome& model);

    /// The value and best five the client must show for the hand's winners; value 0 without a
    /// showdown of a complete board.
    struct Winning {
        int value = 0;
        std::vector<int> cards;
    };
    static Winning expectedWinning(const gamesim::HandRecord& hand, const HandTranscript::Outcome& model);

    /// The category of a hand value (1..7462) in the simulator's words ("Two Pair"); empty for none.
    static std::string categoryOfValue(int value);
    /// The category the simulator gives two to seven cards: before the flop a pair or the higher
    /// card, then the best five of the cards so far.
    static gamesim::HandRanker::Category categoryOf(const std::vector<int>& cards, int& highestRank);

    /// Maps a text key ("_one pair_") to the text the client shows for it.
    using Localizer = std::function<std::string(const std::string& key)>;
    /// The info line the client must show for a category: its name, and for a high card the name
    /// of the highest rank (0 a deuce, 12 an ace) after a space.
    static std::string expectedInfoLine(gamesim::HandRanker::Category category, int highestRank,
                                        const Localizer& localized);
    /// The difference between the info line shown at a stage and the expected one; empty when equal.
    static std::string infoLineDifference(const std::string& stage, const std::string& shown,
                                          const std::string& expected);

  private:
    static std::string stackDifference(const gamesim::HandRecord& hand, const HandTranscript::Outcome& model);
    static std::string winningDifference(const gamesim::HandRecord& hand,
                                         const HandTranscript::Outcome& model);
};
