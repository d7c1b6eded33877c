/*
 * Checks how the one shared SessionValues object takes over server results and what a flush wipes
 * or leaves alone. The session outlives each test, so the fixture flushes it before and after and
 * sets userId to 77, the id a record must carry to be accepted. Records are built locally, handed
 * over as raw pointers and compared field by field with the session afterwards. What a flush keeps
 * has to be cleared by the test that set it.
 */
#include <gtest/gtest.h>

#include "frame/SessionValues.h"
#include "records/RestUser.h"
#include "records/RestUserStats.h"

namespace {

class SessionValuesTest : public testing::Test {
  protected:
    void SetUp() override {
        session->flushAllUserSettings();
        // Must follow the flush, which puts userId back to 0. With 0 the records for player 77
        // would not count as the player's own.
        session->userId = 77;
    }
    void TearDown() override { session->flushAllUserSettings(); }

    static engine::RefPtr<RestUser> user(int id, double chipsWf) {
        // adopt takes over the creation reference without adding one, so the count is 1 here. The
        // retain checks further down rely on that.
        auto result = engine::RefPtr<RestUser>::adopt(RestUser::create());
        result->success = true;
        result->user.id = id;
        result->user.username = "alice";
        result->user.chips = "1.5K";
        // This number becomes session->chips, while the text "1.5K" above goes to chipsText
        // unchanged. Neither is computed from the other.
        result->user.chips_wf = chipsWf;
        result->user.diamonds = 12;
        result->user.table = 3;
        // By position the session reads 500 as userXp, 4 as level, 800 as nextLevelXp, 300 as
        // prevLevelXp and "Shark" as levelName.
        result->user.level = {id, 500, 4, 800, 300, "Shark"};
        result->user.country = "DE";
        result->user.buddies = 2;
        result->user.achievements = 9;
        return result;
    }

    SessionValues* session = SessionValues::sharedSessionValues();
};

TEST_F(SessionValuesTest, FlushedSessionHasItsResetValues) {
    // The reset values of seatIndex and seenLevel are 255 and -1, not 0, so a check for "not set"
    // has to compare with these.
    EXPECT_EQ(session->seatIndex, 255);
    EXPECT_EQ(session->seenLevel, -1);
    EXPECT_TRUE(session->friends.empty());
    EXPECT_FALSE(session->loggedIn);
}

TEST_F(SessionValuesTest, UpdateUserInfoTakesOnlyThePlayersSuccessfulRecord) {
    // The temporary RefPtr lives until the end of the full statement, so the raw pointer stays
    // valid during the call.
    session->updateUserInfo(user(78, 1500).get());
    EXPECT_EQ(session->userName, "");
    auto failed = user(77, 1500);
    failed->success = false;
    session->updateUserInfo(failed.get());
    EXPECT_EQ(session->userName, "");

    session->updateUserInfo(user(77, 1500).get());
    EXPECT_EQ(session->userName, "alice");
    EXPECT_EQ(session->chipsText, "1.5K");
    EXPECT_DOUBLE_EQ(session->chips, 1500.0);
    EXPECT_EQ(session->gold, 12u);
    // The record holds table 3. The session keeps just the fact that there is a table, not its
    // number.
    EXPECT_TRUE(session->atTable);
    EXPECT_EQ(session->userXp, 500u);
    EXPECT_EQ(session->level, 4u);
    EXPECT_EQ(session->nextLevelXp, 800u);
    EXPECT_EQ(session->prevLevelXp, 300u);
    EXPECT_EQ(session->levelName, "Shark");
    EXPECT_EQ(session->country, "DE");
    EXPECT_EQ(session->buddies, 2u);
    EXPECT_EQ(session->achievements, 9);

    // A second record replaces the first, and the fraction .75 survives because chips is a double.
    session->updateUserInfo(user(77, 1500.75).get());
    EXPECT_DOUBLE_EQ(session->chips, 1500.75);
}

TEST_F(SessionValuesTest, BestHandAcesOfDiamondsAreNormalised) {
    auto stats = engine::RefPtr<RestUserStats>::adopt(RestUserStats::create());
    stats->success = true;
    stats->stats.user_id = 77;
    stats->stats.hand_played = 10;
    // The entry at index 0 keeps "Ax", while the "Ax" at indexes 1 and 3 turn into "Ad". The other
    // texts pass through as they are.
    stats->stats.hand_best.texts = {"Ax", "Ax", "Kd", "Ax", "Qs", "Jh"};
    session->updateUserStats(stats.get());
    EXPECT_EQ(session->handsPlayed, 10u);
    EXPECT_EQ(session->bestHand.texts, (std::array<std::string, 6>{"Ax", "Ad", "Kd", "Ad", "Qs", "Jh"}));

    // Stats of user 5 are dropped as a whole, so handsPlayed stays at 10 instead of going to 99.
    stats->stats.user_id = 5;
    stats->stats.hand_played = 99;
    session->updateUserStats(stats.get());
    EXPECT_EQ(session->handsPlayed, 10u);
}

TEST_F(SessionValuesTest, FlushKeepsKeysServersAndResults) {
    session->authKey = "A";
    session->sessionKey = "S";
    session->cashGameServers.push_back({1, "h", 2});
    session->friends.push_back({});
    session->loggedIn = true;
    auto jabber = engine::RefPtr<RestJabberInfo>::adopt(RestJabberInfo::create());
    session->jabberInfo = jabber.get();
    session->flushAllUserSettings();
    EXPECT_EQ(session->authKey, "A");
    EXPECT_EQ(session->sessionKey, "S");
    EXPECT_EQ(session->cashGameServers.size(), 1u);
    EXPECT_EQ(session->jabberInfo.get(), jabber.get());
    EXPECT_EQ(session->userId, 0u);
    EXPECT_TRUE(session->friends.empty());
    EXPECT_FALSE(session->loggedIn);
    // The flush leaves these four in place, so without this clean-up they would leak into later
    // tests through the shared session.
    session->authKey.clear();
    session->sessionKey.clear();
    session->cashGameServers.clear();
    session->jabberInfo.reset();
}

TEST_F(SessionValuesTest, KeptResultsAreRetainedAndReleasedWhenReplaced) {
    auto first = engine::RefPtr<RestJabberInfo>::adopt(RestJabberInfo::create());
    auto second = engine::RefPtr<RestJabberInfo>::adopt(RestJabberInfo::create());
    session->jabberInfo = first.get();
    // One reference is held by the local RefPtr and one by the session. Assigning the second
    // result gives the session's reference to the first one back, so its count drops to 1.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    session->jabberInfo = second.get();
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    session->jabberInfo.reset();
}

TEST_F(SessionValuesTest, RemovePendingFriendRemovesOnlyTheFirstMatch) {
    // Two entries share id 5 and differ in the second number. After one removal {6, 2} and {5, 3}
    // are left in their old order; an unknown id such as 42 changes nothing.
    session->pendingFriendsIn = {{5, 1}, {6, 2}, {5, 3}};
    session->removePendingFriend(5);
    ASSERT_EQ(session->pendingFriendsIn.size(), 2u);
    EXPECT_EQ(session->pendingFriendsIn[0].modified, 2);
    EXPECT_EQ(session->pendingFriendsIn[1].modified, 3);
    session->removePendingFriend(42);
    EXPECT_EQ(session->pendingFriendsIn.size(), 2u);
}

TEST_F(SessionValuesTest, RewardDescriptionByFirstMatchingId) {
    RestStructDefinition::Reward a, b;
    a.id = 3;
    a.desc = "first";
    b.id = 3;
    b.desc = "second";
    // Both rewards carry id 3, so the answer depends on list order. An id without a reward gives
    // an empty text.
    session->rewards = {a, b};
    EXPECT_EQ(session->getDescriptionForReward(3), "first");
    EXPECT_EQ(session->getDescriptionForReward(4), "");
}

}  // namespace
