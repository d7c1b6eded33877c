/*
 * Plays effects through SoundPlayer and judges them by the calls that SoundEngine records. The
 * fixture makes a scratch folder with one small file per effect the only search path, so expected
 * paths are known exactly. Search paths, the engine's record and the scheduler are shared by the
 * process, so they are saved, cleared or unscheduled around each test. Time passes only when
 * frame() runs the main loop, which is how the delayed resume is measured.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "ScratchFolder.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scheduler.h"
#include "engine/SoundEngine.h"
#include "frame/SoundPlayer.h"

using engine::SoundEngine;
using Kind = SoundEngine::Call::Kind;

namespace {

class SoundPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = std::make_unique<zelvaro::test::ScratchFolder>("sfx");
        m_dir = m_folder->path();
        ASSERT_FALSE(m_dir.empty());
        // The content is no real audio; the files only need to exist under the names the player
        // looks up.
        for (const char* name : {"deal.ogg", "draw.ogg", "clock.ogg", "leave.ogg", "call.ogg", "raise.ogg",
                                 "check.ogg", "fold.ogg", "win.ogg"})
            std::ofstream(m_dir + "/" + name) << "ogg";
        m_savedSearchPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({m_dir});
        // The RefPtr adds its own reference, so the player survives the frames that drain the
        // pending releases.
        m_player = engine::RefPtr<SoundPlayer>(SoundPlayer::create());
        // end() is itself recorded, so the record is cleared after it. In the other order each
        // test would start with one End call.
        SoundEngine::end();
        SoundEngine::clearRecordedCalls();
    }
    void TearDown() override {
        // A resume timer may still be pending when a test ends. It has to go before
        // m_player.reset(), while the pointer is still at hand.
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(m_player.get());
        m_player.reset();
        frame();  // drains the pending releases
        engine::FileUtils::getInstance().setSearchPaths(m_savedSearchPaths);
        m_folder.reset();
    }

    // Keeps Play and Stop calls in their order and leaves out End, ResumeAll and the like, so
    // tests can compare exact sequences.
    std::vector<SoundEngine::Call> plays() const {
        std::vector<SoundEngine::Call> out;
        for (const auto& c : SoundEngine::recordedCalls())
            if (c.kind == Kind::Play || c.kind == Kind::Stop) out.push_back(c);
        return out;
    }
    std::size_t count(Kind kind) const {
        std::size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& c : SoundEngine::recordedCalls()) n += c.kind == kind;
        return n;
    }
    static void frame() { engine::Director::getInstance()->mainLoop(1 / 60.f); }
    std::string path(const char* file) const { return m_dir + "/" + file; }

    std::unique_ptr<zelvaro::test::ScratchFolder> m_folder;
    std::string m_dir;
    std::vector<std::string> m_savedSearchPaths;
    engine::RefPtr<SoundPlayer> m_player;
};

TEST_F(SoundPlayerTest, NothingPlaysBeforeTheEffectsOptionIsSet) {
    EXPECT_FALSE(m_player->getEffectsOption());
    EXPECT_TRUE(m_player->isEnabled());
    m_player->playEffect(SoundEffects::Deal);
    EXPECT_TRUE(plays().empty());
    // The last sound is noted even though the effects option kept it silent.
    EXPECT_EQ(m_player->getLastSound(), SoundEffects::Deal);
    EXPECT_FALSE(SoundPlayer::sharedSoundPlayer()->getEffectsOption());
}

TEST_F(SoundPlayerTest, EachEffectPlaysItsFileOnceFromTheSearchPath) {
    const struct {
        SoundEffects::Sound sound;
        const char* file;
    } table[] = {
        {SoundEffects::Deal, "deal.ogg"},   {SoundEffects::Draw, "draw.ogg"},
        {SoundEffects::Clock, "clock.ogg"}, {SoundEffects::Leave, "leave.ogg"},
        {SoundEffects::Call, "call.ogg"},   {SoundEffects::Raise, "raise.ogg"},
        {SoundEffects::Check, "check.ogg"}, {SoundEffects::Fold, "fold.ogg"},
        {SoundEffects::Win, "win.ogg"},
    };
    m_player->setEffectsOption(true);
    for (const auto& row : table) {
        SCOPED_TRACE(row.file);
        SoundEngine::clearRecordedCalls();
        m_player->playEffect(SoundEffects::Draw);  // a neutral last sound: nothing gets stopped
        // After the Clock row, Draw also causes a Stop. Clearing the record here drops both calls,
        // so exactly one Play is left for the row under test.
        SoundEngine::clearRecordedCalls();
        m_player->playEffect(row.sound);
        auto calls = plays();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].path, path(row.file));
        EXPECT_FALSE(calls[0].loop);
        // A nonzero id means that playing started; a missing file gives 0, as the test for it
        // shows.
        EXPECT_NE(calls[0].id, 0u);
        EXPECT_EQ(m_player->getLastEffectId(), calls[0].id);
        EXPECT_EQ(m_player->getLastSound(), row.sound);
    }
}

TEST_F(SoundPlayerTest, TheClockIsCutOffByTheNextEffectOnly) {
    m_player->setEffectsOption(true);
    m_player->playEffect(SoundEffects::Clock);
    // Read now, because playing Fold replaces the last effect id.
    std::uint32_t clock = m_player->getLastEffectId();
    m_player->playEffect(SoundEffects::Fold);
    m_player->playEffect(SoundEffects::Call);
    auto calls = plays();
    // The four calls are play clock, stop clock, play fold and play call.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].path, path("clock.ogg"));
    EXPECT_EQ(calls[1].kind, Kind::Stop);
    EXPECT_EQ(calls[1].id, clock);
    EXPECT_EQ(calls[2].path, path("fold.ogg"));
    EXPECT_EQ(calls[3].path, path("call.ogg")) << "fold is not stopped by call";
}

TEST_F(SoundPlayerTest, ValueOutsideTheTablePlaysNothingAndKeepsTheLastSound) {
    m_player->setEffectsOption(true);
    m_player->playEffect(SoundEffects::Clock);
    SoundEngine::clearRecordedCalls();
    // 9 and -1 lie just outside the table at either end. Since plays() also lists stops, the empty
    // result shows that the running clock is not cut off either.
    m_player->playEffect(static_cast<SoundEffects::Sound>(9));
    m_player->playEffect(static_cast<SoundEffects::Sound>(-1));
    EXPECT_TRUE(plays().empty());
    EXPECT_EQ(m_player->getLastSound(), SoundEffects::Clock);
}

TEST_F(SoundPlayerTest, MissingFilePlaysNothing) {
    m_player->setEffectsOption(true);
    std::filesystem::remove(path("win.ogg"));
    m_player->playEffect(SoundEffects::Win);
    // The attempt is still recorded, but with id 0, which then counts as not playing.
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].id, 0u);
    EXPECT_FALSE(SoundEngine::getInstance()->isPlaying(m_player->getLastEffectId()));
}

TEST_F(SoundPlayerTest, StopEffectStopsTheLastOne) {
    m_player->setEffectsOption(true);
    m_player->playEffect(SoundEffects::Win);
    auto id = m_player->getLastEffectId();
    EXPECT_TRUE(SoundEngine::getInstance()->isPlaying(id));
    m_player->stopEffect();
    EXPECT_FALSE(SoundEngine::getInstance()->isPlaying(id));
}

TEST_F(SoundPlayerTest, AfterEndNothingPlaysUntilTheResumeTimerFiresOneSecondLater) {
    m_player->setEffectsOption(true);
    m_player->endSoundPlayer();
    EXPECT_FALSE(m_player->isEnabled());
    // The end() call from SetUp was cleared, so this one comes from endSoundPlayer.
    EXPECT_EQ(count(Kind::End), 1u);
    m_player->playEffect(SoundEffects::Deal);
    EXPECT_TRUE(plays().empty());

    m_player->resumeSoundPlayer();
    int frames = 0;
    // The limit of 120 frames ends the loop if the timer does not fire; the range check below then
    // reports it.
    while (!m_player->isEnabled() && frames < 120) {
        frame();
        ++frames;
        if (!m_player->isEnabled()) {
            m_player->playEffect(SoundEffects::Deal);
            EXPECT_TRUE(plays().empty()) << "played while disabled, frame " << frames;
        }
    }
    // One second of 1/60 s frames; the float sum may land one frame either side.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 61);
    EXPECT_EQ(count(Kind::ResumeAll), 1u);
    m_player->playEffect(SoundEffects::Deal);
    // Exactly one, so none of the effects asked for while disabled was queued and played later.
    EXPECT_EQ(plays().size(), 1u);
}

TEST_F(SoundPlayerTest, AskingAgainWhileTheTimerRunsAddsNoSecondTimer) {
    m_player->endSoundPlayer();
    m_player->resumeSoundPlayer();
    for (int i = 0; i < 30; ++i) frame();
    m_player->resumeSoundPlayer();  // half a second later: the first timer's time holds
    int frames = 30;
    while (!m_player->isEnabled() && frames < 120) {
        frame();
        ++frames;
    }
    // Had the second request restarted the timer, it would have fired near frame 30 + 60 = 90.
    EXPECT_LE(frames, 61);
    EXPECT_EQ(count(Kind::ResumeAll), 1u) << "one timer, fired once";
}

TEST_F(SoundPlayerTest, ResumeResumesPausedEffects) {
    m_player->setEffectsOption(true);
    m_player->playEffect(SoundEffects::Clock);
    auto id = m_player->getLastEffectId();
    SoundEngine::getInstance()->pauseAllEffects();
    m_player->resumeSoundPlayer();
    // Resuming waits for the one-second timer, so the loop allows 61 frames and stops as soon as
    // the paused clock plays again.
    for (int i = 0; i < 61 && !SoundEngine::getInstance()->isPlaying(id); ++i) frame();
    EXPECT_TRUE(SoundEngine::getInstance()->isPlaying(id));
}

}  // namespace
