/*
 * Turns game events into sound effects: nearly every handler ends in one helper that asks the
 * shared sound player for an effect, and no state is kept between events. The player and amount
 * arguments are ignored, so the user's own actions sound like everyone else's.
 */
#include "game/SoundEventHandler.h"

#include "frame/SoundPlayer.h"

namespace {

void play(SoundEffects::Sound sound) {
    SoundPlayer::sharedSoundPlayer()->playEffect(sound);
}

}  // namespace

void SoundEventHandler::gameStateChanged(gameState::GameState state) {
    // The flop's three cards come with the deal of the hand; the turn and the river are dealt alone.
    if (state == gameState::Turn || state == gameState::River) play(SoundEffects::Deal);
}

void SoundEventHandler::playerCalled(BasePlayer*) {
    play(SoundEffects::Call);
}

void SoundEventHandler::playerChecked(BasePlayer*) {
    play(SoundEffects::Check);
}

void SoundEventHandler::playerRaised(BasePlayer*, std::uint32_t) {
    play(SoundEffects::Raise);
}

void SoundEventHandler::playerFolded(BasePlayer*) {
    play(SoundEffects::Fold);
}

void SoundEventHandler::playerPayedBlind(BasePlayer*, std::uint32_t, std::uint32_t) {
    play(SoundEffects::Call);
}

void SoundEventHandler::handOutCard() {
    play(SoundEffects::Deal);
}

void SoundEventHandler::gameEnded() {
    play(SoundEffects::Win);
}

void SoundEventHandler::localPlayerSitsOutDueToidle() {
    play(SoundEffects::Leave);
}

void SoundEventHandler::localPlayersTimerGoesRed() {
    play(SoundEffects::Clock);
}

// Stops playback without naming an effect, since nothing here remembers which sound the red timer
// started.
void SoundEventHandler::localPlayersTimerCanceled() {
    SoundPlayer::sharedSoundPlayer()->stopEffect();
}
