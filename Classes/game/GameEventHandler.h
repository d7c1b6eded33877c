/*
 * Defines the events by which table play reaches its listeners, among them those for sound, the
 * server link, the table model and the screen. GameLogic holds the listeners in a list and calls
 * them one after another on the same thread of control, so a slow listener delays those behind it.
 * Since the bodies are empty, a listener overrides just the events it needs.
 */
#pragma once

#include "engine/Ref.h"
#include "game/Card.h"
#include "game/GameState.h"
#include "game/GameStateInformation.h"
#include "game/PlayerState.h"
#include "records/RestStructDefinition.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BasePlayer;

/// A listener of the table's events. The game logic calls each event on every listener in turn;
/// every operation does nothing unless a listener overrides it.
class GameEventHandler : public engine::Ref {
  public:
    // Overriding one of these two overloads hides the other in the derived class, though calls
    // through a GameEventHandler reference still find both.
    virtual void gameStateChanged(gameState::GameState, gameState::GameState) {}
    // The form GameLogic::setGameState sends, after it has stored the new state.
    virtual void gameStateChanged(gameState::GameState) {}
    virtual void gameStateInforamtionReceived(gameStateInformation::GameStateInformation) {}
    virtual void localPlayerStateChanged(playerState::PlayerState) {}
    virtual void playerSatDown(BasePlayer*, std::uint32_t) {}
    virtual void playerLeavesSeat(BasePlayer*, std::uint32_t) {}
    virtual void playerCalled(BasePlayer*) {}
    virtual void playerChecked(BasePlayer*) {}
    virtual void playerRaised(BasePlayer*, std::uint32_t) {}
    virtual void playerIsUnableToRaise(BasePlayer*) {}
    virtual void playerWentAllIn(BasePlayer*) {}
    virtual void playerFolded(BasePlayer*) {}
    // The cards arrive by value, so a listener may change its vector without affecting the next
    // listener.
    virtual void playerEndedShowdownWithCards(BasePlayer*, std::vector<cards::Card>, bool) {}
    // Unlike the other events, this one passes a modifiable reference: a change to the vector is
    // seen by the later listeners and by the caller.
    virtual void playersWins(std::vector<BasePlayer*>&) {}
    virtual void playerWinsPot(BasePlayer*, std::uint32_t) {}
    virtual void playersSplitPot(std::map<BasePlayer*, std::uint8_t>) {}
    virtual void playerPayedBlind(BasePlayer*, std::uint32_t, std::uint32_t) {}
    virtual void playerPlacedBet(BasePlayer*, std::uint32_t) {}
    virtual void playerDidRebuy(BasePlayer*) {}
    virtual void playerGaveGift(BasePlayer*, BasePlayer*, RestStructDefinition::ShopItem) {}
    virtual void playerGaveGiftToAll(BasePlayer*, RestStructDefinition::ShopItem) {}
    virtual void playerShowsCards(BasePlayer*) {}
    virtual void playerBecomesDealer(BasePlayer*) {}
    virtual void playersTurnStarted(BasePlayer*) {}
    virtual void playersTurnCancelled(BasePlayer*) {}
    virtual void playerHeadsUpStarted(BasePlayer*, BasePlayer*) {}
    virtual void handOutCard() {}
    virtual void gameEnded() {}
    virtual void localPlayerSitsOutDueToidle() {}
    virtual void localPlayersTimerGoesRed() {}
    virtual void localPlayersTimerCanceled() {}
    virtual void receivedChatMessage(BasePlayer*, const std::string&) {}

  protected:
    // Protected, so that only derived listeners can be created.
    GameEventHandler() = default;
};
