/*
 * Starts table effects through the shared sound engine and remembers the id and sound of the last
 * one, which is how a ticking clock can be cut off later.
 */
#include "frame/SoundPlayer.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scheduler.h"
#include "engine/SoundEngine.h"
#include "engine/Thread.h"

SoundPlayer* SoundPlayer::sharedSoundPlayer() {
    // Kept until the process ends.
    static SoundPlayer* const player = new SoundPlayer();
    return player;
}

SoundPlayer* SoundPlayer::create() {
    auto* player = new SoundPlayer();
    player->autorelease();
    return player;
}

void SoundPlayer::playEffect(SoundEffects::Sound sound) {
    ENGINE_ASSERT_MAIN_THREAD();
    // A suppressed sound returns before the clock is looked at, so it neither cuts off a ticking
    // clock nor changes the remembered id and sound.
    if (!m_enabled || !m_effectsOption) return;
    std::string file = SoundEffects::fileNameOf(sound);
    if (file.empty()) return;
    auto* engine = engine::SoundEngine::getInstance();
    // Must come before the next line, while m_lastEffectId still belongs to the clock. Other
    // effects are left to play out, so they can overlap.
    if (m_lastSound == SoundEffects::Clock) engine->stopEffect(m_lastEffectId);
    m_lastEffectId = engine->playEffect(engine::FileUtils::getInstance().fullPathForFilename(file), false);
    m_lastSound = sound;
}

void SoundPlayer::stopEffect() {
    engine::SoundEngine::getInstance()->stopEffect(m_lastEffectId);
}

void SoundPlayer::endSoundPlayer() {
    m_enabled = false;
    engine::SoundEngine::end();
}

void SoundPlayer::resumeSoundPlayer() {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    auto selector = schedule_selector(SoundPlayer::resumeTimerFired);
    // Scheduling the same timer again would only change its interval; the first request's timing holds.
    if (scheduler->isScheduled(selector, this)) return;
    scheduler->scheduleSelector(selector, this, 1.0f, engine::kRepeatForever, 0.0f, false);
}

void SoundPlayer::resumeTimerFired(float) {
    engine::SoundEngine::getInstance()->resumeAllEffects();
    m_enabled = true;
}
