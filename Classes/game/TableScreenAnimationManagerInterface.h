#pragma once

#include "engine/Ref.h"
#include "game/Card.h"
#include "records/RestStructDefinition.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {
class Node;
}
class BasePlayer;
class FlipCard;
class PlayerVisualWrapperInterface;

/// What the screen listener asks of the table screen's animation manager, which plays everything
/// that moves on the table. The table screen implements it; the game layer cannot include the table
/// layer. Every operation looks the current table screen up itself and does nothing without one.
class TableScreenAnimationManagerInterface : public engine::Ref {
  public:
    /// Turns the contents of the seats `steps` seats clockwise (queued); `visuals` is a copy of the
    /// screen's map from seat key to seat visual.
    virtual void rotateSeatsClockwise(std::map<int, PlayerVisualWrapperInterface*> visuals,
                                      std::uint8_t steps) = 0;
    /// Removes the seat's highlight and gives its gift sprite the placeholder picture again (queued).
    virtual void cleanupPlayerFrame(PlayerVisualWrapperInterface* visual) = 0;

    /// Chips going from the seat onto the table (queued).
    virtual void playerPlaceBet(PlayerVisualWrapperInterface* visual, std::int32_t amount) = 0;
    /// A bet going from the seat into the pot (queued).
    virtual void playerMoveBetToPot(PlayerVisualWrapperInterface* visual, std::int32_t amount) = 0;
    /// A pot going to the seat (queued, after setting the next side pot at once).
    virtual void playerWinsPot(PlayerVisualWrapperInterface* visual, std::int32_t amount) = 0;

    /// The seat's mini cards fade out.
    virtual void foldPlayerCards(PlayerVisualWrapperInterface* visual) = 0;
    /// Removes the highlight of every seat at once.
    virtual void hideAnimatedPlayerFrames() = 0;
    /// Marks the player's seat as a winner at once and queues its winner tint.
    virtual void highlightWinner(BasePlayer* player) = 0;
    /// The turn countdown ring on the seat (queued); `elapsed` seconds of `turnTime` have passed.
    virtual void runTurnCountdownAnimation(float turnTime, PlayerVisualWrapperInterface* visual,
                                           float elapsed) = 0;

    /// A gift flying from one seat to another once its picture has loaded; either may be null.
    virtual void animateGift(PlayerVisualWrapperInterface* from, PlayerVisualWrapperInterface* to,
                             RestStructDefinition::ShopItem item) = 0;
    virtual void animateGiftToAll(PlayerVisualWrapperInterface* from,
                                  RestStructDefinition::ShopItem item) = 0;

    /// Removes the five board cards from the screen.
    virtual void removeFlipCardsCommunity() = 0;
    /// Removes the face-up cards of every seat.
    virtual void removeFlipCardsOfCompetingPlayers() = 0;
    /// Moves the table's dealer button to the player's seat (placed at once in batch mode); false
    /// without a table screen or a seat visual of the player.
    [[nodiscard]] virtual bool passDealerButtonToPlayer(BasePlayer* player) = 0;
    /// The deal from the dealer's seat to `players`, over about `duration` seconds (queued as one
    /// sequence); makes the user's two face-down cards at once.
    virtual void handOutCards(BasePlayer* dealer, std::vector<BasePlayer*> players, float duration) = 0;
    /// The table's dealer button pulses once.
    virtual void highlightCurrentDealerButton() = 0;
    /// Shows the card and turns it over; `node` is not used.
    virtual void flipCard(engine::Node* node, FlipCard* card) = 0;

    /// The board cards; `faceDown` cards fade in and turn over, the others fade in face up.
    virtual void showFlop(cards::Card card1, cards::Card card2, cards::Card card3, bool faceDown) = 0;
    virtual void showTurn(cards::Card card, bool faceDown) = 0;
    virtual void showRiver(cards::Card card, bool faceDown) = 0;
    /// The best hand at the end of a hand: with `showBest` its cards are brought to full opacity;
    /// then another player's known cards are turned face up.
    virtual void playerShowBestHand(PlayerVisualWrapperInterface* visual, std::vector<cards::Card> best,
                                    bool showBest) = 0;

    /// The owner is about to let the manager go: it stops waiting for what it no longer shows.
    virtual void detachFromOwner() {}

  protected:
    TableScreenAnimationManagerInterface() = default;
    ~TableScreenAnimationManagerInterface() override = default;
};
