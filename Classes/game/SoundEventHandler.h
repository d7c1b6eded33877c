#pragma once

#include "game/GameEventHandler.h"

/// Plays the table's sound effects for every player's actions, the deal, the win, the idle sit-out
/// and the user's running-out clock, through the shared sound player (which honours the option).
class SoundEventHandler : public GameEventHandler {
  public:
    SoundEventHandler() = default;

    void gameStateChanged(gameState::GameState state) override;
    void playerCalled(BasePlayer* player) override;
    void playerChecked(BasePlayer* player) override;
    void playerRaised(BasePlayer* player, std::uint32_t amount) override;
    void playerFolded(BasePlayer* player) override;
    void playerPayedBlind(BasePlayer* player, std::uint32_t amount, std::uint32_t second) override;
    void playersTurnStarted(BasePlayer*) override {}
    void handOutCard() override;
    void gameEnded() override;
    void localPlayerSitsOutDueToidle() override;
    void localPlayersTimerGoesRed() override;
    void localPlayersTimerCanceled() override;
};
