#pragma once

#include "game/GameEventHandler.h"

/// Vibrates the device when the user's own turn starts, if the user wants it.
class VibrationEventHandler : public GameEventHandler {
  public:
    VibrationEventHandler() = default;

    void gameStateChanged(gameState::GameState) override {}
    void playersTurnStarted(BasePlayer* player) override;
    void localPlayersTimerGoesRed() override {}
    void localPlayersTimerCanceled() override {}
};
