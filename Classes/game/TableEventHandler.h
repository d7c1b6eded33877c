#pragma once

#include "game/GameEventHandler.h"

/// Keeps the table model in step with the events: the betting round's current bet and pot, the
/// seats' hand status, the dealer, and the session's table and seat on joining and leaving. It runs
/// before the screen listener, which reads what it has written.
class TableEventHandler : public GameEventHandler {
  public:
    TableEventHandler() = default;

    void gameStateChanged(gameState::GameState state) override;
    void gameStateInforamtionReceived(gameStateInformation::GameStateInformation) override {}
    void localPlayerStateChanged(playerState::PlayerState state) override;
    void playerRaised(BasePlayer* player, std::uint32_t amount) override;
    void playerPayedBlind(BasePlayer* player, std::uint32_t amount, std::uint32_t second) override;
    void playerBecomesDealer(BasePlayer* player) override;
    void playersTurnStarted(BasePlayer* player) override;
    void playerFolded(BasePlayer* player) override;

  private:
    static void startHand();
    static void collectBets();
};
