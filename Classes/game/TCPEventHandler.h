#pragma once

#include "game/GameEventHandler.h"

/// The game server's place in the listener list; it reacts to nothing.
class TCPEventHandler : public GameEventHandler {
  public:
    TCPEventHandler() = default;

    void gameStateChanged(gameState::GameState) override {}
};
