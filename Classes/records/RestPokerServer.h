/*
 * Carries one reply's cash-game and tourney servers in separate lists, with the success flag and
 * error record beside them.
 */
#pragma once

#include <vector>

#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

/// The game-server lists, each in the reply's order.
class RestPokerServer : public RestResult {
  public:
    REST_RESULT_CREATE(RestPokerServer)

    bool success = false;
    RestStructDefinition::Error error;
    std::vector<RestStructDefinition::PokerServer> cashGameServers;
    std::vector<RestStructDefinition::PokerServer> tourneyServers;

  protected:
    // Protected, so outside code obtains instances through create().
    RestPokerServer() = default;
    ~RestPokerServer() override = default;
};
