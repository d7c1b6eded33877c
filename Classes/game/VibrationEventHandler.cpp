/*
 * Passes a turn start on to the registered game callback, ignoring null players, other players'
 * turns and users with vibration switched off; without a callback nothing happens.
 */
#include "game/VibrationEventHandler.h"

#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"

void VibrationEventHandler::playersTurnStarted(BasePlayer* player) {
    if (!player || !player->isLocalPlayer() || !SessionValues::sharedSessionValues()->vibrationEnabled)
        return;
    if (Zelvaro::GameCallback* callback =
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback())
        callback->vibrate();
}
