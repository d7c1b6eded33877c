#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "frame/SoundEffects.h"

/// Plays the table's sound effects through the engine's sound-effect engine.
///
/// An effect plays only while the player is enabled (it is not while the app is in the background)
/// and the effects option is on (the table screen sets it from "options_sfx" on each entry). The
/// ticking clock is cut off by the next effect. Main thread only.
class SoundPlayer : public engine::Ref {
  public:
    static SoundPlayer* sharedSoundPlayer();
    /// A player of its own, pending release (tests).
    static SoundPlayer* create();

    void playEffect(SoundEffects::Sound sound);
    /// Stops the effect started last.
    void stopEffect();
    /// Disables the player and shuts the sound-effect engine down (it starts again at the next use).
    void endSoundPlayer();
    /// Within a second, on a one-second timer of the player: resumes the paused effects and enables
    /// the player. Asking again while the timer runs adds no second timer.
    void resumeSoundPlayer();

    void setEffectsOption(bool on) { m_effectsOption = on; }
    bool getEffectsOption() const { return m_effectsOption; }
    bool isEnabled() const { return m_enabled; }
    std::uint32_t getLastEffectId() const { return m_lastEffectId; }
    SoundEffects::Sound getLastSound() const { return m_lastSound; }

  private:
    SoundPlayer() = default;
    void resumeTimerFired(float elapsed);

    std::uint32_t m_lastEffectId = 0;
    SoundEffects::Sound m_lastSound = SoundEffects::Deal;
    bool m_effectsOption = false;
    bool m_enabled = true;
};
