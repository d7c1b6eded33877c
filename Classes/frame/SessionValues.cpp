/*
 * Holds the logged-in user's data for the whole process and refreshes it from server replies.
 * fetchData starts two requests through callbacks installed beforehand, and the replies come back
 * through updateUserInfo and updateUserStats, which copy the record's fields. Both compare the
 * reply's user id with userId, so userId has to be set before the requests go out.
 */
#include "frame/SessionValues.h"

#include <algorithm>
#include <utility>

#include "records/RestUser.h"
#include "records/RestUserStats.h"

SessionValues* SessionValues::sharedSessionValues() {
    // Never destroyed while the app runs.
    static SessionValues* instance = new SessionValues();
    return instance;
}

SessionValues::SessionValues() {
    // Start values come from the same routine that clears a session, so a new default belongs
    // there.
    flushAllUserSettings();
}

void SessionValues::setUserRecordRequests(UserRecordRequests requests) {
    m_userRecordRequests = std::move(requests);
}

void SessionValues::fetchData() {
    const int id = static_cast<int>(userId);
    // Either callback may be unset; its request is then skipped and the other still goes out.
    if (m_userRecordRequests.getInfo) m_userRecordRequests.getInfo(id);
    if (m_userRecordRequests.getStats) m_userRecordRequests.getStats(id);
}

void SessionValues::updateUserInfo(RestUser* result) {
    if (!result || !result->success) return;
    const auto& u = result->user;
    // A late reply for another user is dropped here: if user 7 asked and userId is 9 by now,
    // nothing is copied.
    if (static_cast<std::uint32_t>(u.id) != userId) return;
    userName = u.username;
    chipsText = u.chips;
    gold = static_cast<std::uint32_t>(u.diamonds);
    atTable = u.table != 0;
    userXp = static_cast<std::uint32_t>(u.level.user_xp);
    prevLevelXp = static_cast<std::uint32_t>(u.level.prev_level_xp);
    nextLevelXp = static_cast<std::uint32_t>(u.level.xp);
    level = static_cast<std::uint32_t>(u.level.level);
    levelName = u.level.name;
    country = u.country;
    buddies = static_cast<std::uint32_t>(u.buddies);
    achievements = u.achievements;
    // The amount is kept twice, as the server's display text in chipsText and as a number here.
    chips = u.chips_wf;
}

void SessionValues::updateUserStats(RestUserStats* result) {
    if (!result || !result->success) return;
    const auto& s = result->stats;
    if (static_cast<std::uint32_t>(s.user_id) != userId) return;
    handsPlayed = static_cast<std::uint32_t>(s.hand_played);
    handsWon = static_cast<std::uint32_t>(s.hand_won);
    biggestPot = static_cast<std::uint32_t>(s.biggest_pot);
    highestMoney = static_cast<std::uint32_t>(s.highest_money);
    // The correction below works on this copy, so the reply record stays unchanged. It starts at
    // index 1 and leaves the first text alone: "Ax", "Ax", "Kd" becomes "Ax", "Ad", "Kd".
    bestHand = s.hand_best;
    // The server writes an ace of diamonds as "Ax" in best hands.
    for (std::size_t i = 1; i < bestHand.texts.size(); ++i)
        if (bestHand.texts[i] == "Ax") bestHand.texts[i] = "Ad";
}

// The request callbacks are not touched, so fetchData keeps working for the next user without
// installing them again.
void SessionValues::flushAllUserSettings() {
    friends.clear();
    pendingFriendsIn.clear();
    pendingFriendsOut.clear();
    invitedFriends.clear();
    missions.clear();
    rewards.clear();
    currentTableId = 0;
    currentTourneyId = 0;
    // With the id at 0, replies still under way for the previous user no longer match and are
    // ignored.
    userId = 0;
    loggedIn = false;
    isGuest = false;
    seatIndex = 255;
    userName.clear();
    welcomeText.clear();
    chipsText.clear();
    levelName.clear();
    country.clear();
    seenLevel = -1;
    gold = 0;
    atTable = false;
    userXp = 0;
    level = 0;
    chips = 0.0;
    buddies = 0;
    achievements = 0;
    handsPlayed = 0;
    handsWon = 0;
    biggestPot = 0;
    highestMoney = 0;
    bestHand = {};
}

void SessionValues::removePendingFriend(int id) {
    auto it = std::find_if(pendingFriendsIn.begin(), pendingFriendsIn.end(),
                           [id](const RestStructDefinition::PendingFriend& p) { return p.user_id == id; });
    // An unknown id changes nothing, and only the first match is erased. Erasing invalidates
    // iterators into the list, so callers must not hold one across this call.
    if (it != pendingFriendsIn.end()) pendingFriendsIn.erase(it);
}

std::string SessionValues::getDescriptionForReward(int id) const {
    for (const auto& reward : rewards)
        if (reward.id == id) return reward.desc;
    // An unknown reward id gives an empty text, the same result as a reward whose description is
    // empty.
    return {};
}
