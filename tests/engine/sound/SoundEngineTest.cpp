/*
 * Checks SoundEngine through the ids and states it returns and through its static record of calls.
 * A test plays files from a scratch folder, drives the effects by id or all together, then
 * compares recordedCalls() with the expected list. The record lives apart from the instance: it
 * can still be read after end(), and end() itself is entered in it. That is why the fixture ends
 * the engine and clears the record before each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "ScratchFolder.h"
#include "engine/SoundEngine.h"

using engine::SoundEngine;
using Kind = SoundEngine::Call::Kind;

namespace {

class SoundEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = std::make_unique<zelvaro::test::ScratchFolder>("sound");
        m_dir = m_folder->path();
        // Stops here if there is no folder; otherwise the files below would be written to the root
        // of the file system.
        ASSERT_FALSE(m_dir.empty());
        for (const char* name : {"deal.ogg", "clock.ogg", "a.ogg", "b.ogg"})
            std::ofstream(m_dir + "/" + name) << "x";
        // The engine is ended first, as end() can add a call of its own to the record; clearing
        // afterwards leaves it empty.
        SoundEngine::end();
        SoundEngine::clearRecordedCalls();
    }
    void TearDown() override { m_folder.reset(); }
    std::string file(const char* name) const { return m_dir + "/" + name; }

    std::unique_ptr<zelvaro::test::ScratchFolder> m_folder;
    std::string m_dir;
};

TEST_F(SoundEngineTest, PlayReturnsDistinctIdsAndRecordsEveryCall) {
    auto* e = SoundEngine::getInstance();
    auto a = e->playEffect(file("deal.ogg"));
    auto b = e->playEffect(file("clock.ogg"), true);
    // Id 0 is what playEffect returns when nothing plays, so a real effect may not have it.
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    e->stopEffect(a);
    e->pauseAllEffects();
    e->resumeAllEffects();
    e->stopAllEffects();
    SoundEngine::end();

    // The fields are the kind, the path, the second argument of playEffect and the effect id.
    // Calls that address all effects carry an empty path and id 0.
    const std::vector<SoundEngine::Call> expected = {
        {Kind::Play, file("deal.ogg"), false, a},
        {Kind::Play, file("clock.ogg"), true, b},
        {Kind::Stop, "", false, a},
        {Kind::PauseAll, "", false, 0},
        {Kind::ResumeAll, "", false, 0},
        {Kind::StopAll, "", false, 0},
        {Kind::End, "", false, 0},
    };
    EXPECT_EQ(SoundEngine::recordedCalls(), expected);
}

TEST_F(SoundEngineTest, PauseAndResumeAffectOnlyPlayingEffects) {
    auto* e = SoundEngine::getInstance();
    auto a = e->playEffect(file("a.ogg"));
    auto b = e->playEffect(file("b.ogg"));
    // Stopped before the pause, so the pause must not mark it as paused and the resume must not
    // bring it back.
    e->stopEffect(b);
    e->pauseAllEffects();
    EXPECT_TRUE(e->isPaused(a));
    EXPECT_FALSE(e->isPlaying(a));
    EXPECT_FALSE(e->isPaused(b));
    e->resumeAllEffects();
    EXPECT_TRUE(e->isPlaying(a));
    EXPECT_FALSE(e->isPlaying(b));
    e->stopEffect(12345);  // unknown ids are ignored
    EXPECT_TRUE(e->isPlaying(a));
}

TEST_F(SoundEngineTest, MissingFilePlaysNothing) {
    // The last path names a file that does exist in the scratch folder, but without that folder it
    // must not be found.
    for (std::string path : {std::string(), file("missing.ogg"), std::string("deal.ogg")}) {
        SCOPED_TRACE(path);
        SoundEngine::clearRecordedCalls();
        EXPECT_EQ(SoundEngine::getInstance()->playEffect(path), 0u);
        // A failed play is recorded too, with id 0. The size check also guards the index below.
        ASSERT_EQ(SoundEngine::recordedCalls().size(), 1u);
        EXPECT_EQ(SoundEngine::recordedCalls()[0].id, 0u);
    }
}

TEST_F(SoundEngineTest, EndStopsEverythingAndTheNextUseStartsAfresh) {
    // Played with the same flag as the looping "clock.ogg" above; two calls are then expected,
    // this play and the end, so asking isPlaying leaves no entry.
    auto a = SoundEngine::getInstance()->playEffect(file("a.ogg"), true);
    SoundEngine::end();
    EXPECT_FALSE(SoundEngine::getInstance()->isPlaying(a));
    auto calls = SoundEngine::recordedCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, Kind::End);
}

TEST_F(SoundEngineTest, TheRecordKeepsOnlyTheLatestCallsHoweverLongTheEngineRuns) {
    // A running app resumes its effects every second, for hours: the record must not grow with it.
    auto* e = SoundEngine::getInstance();
    // Each round makes two calls, so the engine gets 6 x kRecordLimit + 10 of them, far more than
    // the record holds.
    const std::size_t calls = 3 * SoundEngine::kRecordLimit + 5;
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < calls; ++i) {
        ids.push_back(e->playEffect(file("a.ogg")));
        e->resumeAllEffects();
    }
    const auto recorded = SoundEngine::recordedCalls();
    ASSERT_EQ(recorded.size(), SoundEngine::kRecordLimit);
    // The limit is even, so the record starts at a play and alternates, ending at the last call.
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(i);
        // The record covers the last kRecordLimit / 2 rounds, two entries each. With a limit of 4,
        // say, there would be 17 rounds: entries 0 and 1 belong to round 17 - 2 + 0 = 15, entries
        // 2 and 3 to round 16, the last.
        const std::size_t play = calls - SoundEngine::kRecordLimit / 2 + i / 2;
        const SoundEngine::Call expected =
            i % 2 == 0 ? SoundEngine::Call{Kind::Play, file("a.ogg"), false, ids[play]}
                       : SoundEngine::Call{Kind::ResumeAll, "", false, 0};
        ASSERT_EQ(recorded[i], expected);
    }
    // A full record must start again from nothing, so one more call gives a size of exactly one.
    SoundEngine::clearRecordedCalls();
    e->stopAllEffects();
    ASSERT_EQ(SoundEngine::recordedCalls().size(), 1u);
}

}  // namespace
