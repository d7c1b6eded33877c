/*
 * Recognises the local player by serial; the zero test keeps an empty seat from matching a session
 * whose user id is 0.
 */
#include "game/BasePlayer.h"

#include "frame/SessionValues.h"

bool BasePlayer::isLocalPlayer() const {
    return m_serial != 0 && m_serial == SessionValues::sharedSessionValues()->userId;
}
