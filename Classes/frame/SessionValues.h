#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "records/RestJabberInfo.h"
#include "records/RestShopCategories.h"
#include "records/RestShopItemList.h"
#include "records/RestStructDefinition.h"

class RestUser;
class RestUserStats;

/// Everything the client knows about the logged-in player and the current session. A plain record
/// with public fields that many screens read and write, plus the operations that fill it from
/// web-API results and reset it at logout. Memory only. Main thread only: web-API results reach it
/// through their notifications, which are delivered on the main thread.
///
/// The four result fields hold a reference on the result they keep and drop it when the next
/// result replaces it, so observers may keep using the one they were handed.
class SessionValues : public engine::Ref {
  public:
    static SessionValues* sharedSessionValues();

    std::vector<RestStructDefinition::Friend> friends;
    /// Friend requests received ("relationsIn") and sent ("relationsOut").
    std::vector<RestStructDefinition::PendingFriend> pendingFriendsIn;
    std::vector<RestStructDefinition::PendingFriend> pendingFriendsOut;
    /// Invitations sent by mail ("invites").
    std::vector<RestStructDefinition::InvitedFriend> invitedFriends;
    std::vector<RestStructDefinition::Mission> missions;
    std::vector<RestStructDefinition::Reward> rewards;
    std::vector<RestStructDefinition::PokerServer> cashGameServers;
    std::vector<RestStructDefinition::PokerServer> tourneyServers;
    engine::RefPtr<RestShopCategories> shopCategories;
    engine::RefPtr<RestShopCategories> tableCategories;
    engine::RefPtr<RestShopItemList> equippedItems;
    /// The chat login data.
    engine::RefPtr<RestJabberInfo> jabberInfo;
    /// Authenticates the client at the game server.
    std::string authKey;
    /// The web-API session id, sent as "PHPSESSID".
    std::string sessionKey;
    /// Non-empty makes the lobby show the welcome-bonus popup.
    std::string welcomeText;
    bool facebookLoginPending = false;
    std::uint32_t currentTableId = 0;
    std::uint32_t currentTourneyId = 0;
    std::uint32_t userId = 0;
    /// 0..8 at the current table, 255 when not seated.
    std::uint8_t seatIndex = 0;
    bool loggedIn = false;
    bool isGuest = false;
    std::string userName;
    /// "chips" of the user record, as sent.
    std::string chipsText;
    double chips = 0.0;
    std::uint32_t gold = 0;
    bool atTable = false;
    std::uint32_t prevLevelXp = 0;
    std::uint32_t nextLevelXp = 0;
    std::uint32_t userXp = 0;
    std::uint32_t level = 0;
    /// The last level for which the lobby reloaded the shop lists, -1 for none.
    std::int32_t seenLevel = 0;
    std::string levelName;
    std::string country;
    std::uint32_t buddies = 0;
    std::int32_t achievements = 0;
    std::uint32_t handsPlayed = 0;
    std::uint32_t handsWon = 0;
    std::uint32_t biggestPot = 0;
    std::uint32_t highestMoney = 0;
    RestStructDefinition::BestHand bestHand;
    std::int32_t signalBars = 0;
    bool vibrationEnabled = false;
    std::string pushDeviceToken;
    /// One-shot notice for the lobby ("timeoutPopup").
    std::string lobbyNotice;

    /// How fetchData reaches the web API, which lies above the session: start-up installs the
    /// web-API client's two requests. Each takes the player's user id.
    struct UserRecordRequests {
        std::function<void(int userId)> getInfo;
        std::function<void(int userId)> getStats;
    };
    void setUserRecordRequests(UserRecordRequests requests);

    /// Asks the web API for the player's user record, then for the player's statistics (nothing
    /// until start-up has installed the requests).
    void fetchData();
    /// Takes a user result in when it succeeded and describes this player.
    void updateUserInfo(RestUser* result);
    /// Takes a statistics result in when it succeeded and describes this player; card codes "Ax"
    /// become "Ad".
    void updateUserStats(RestUserStats* result);
    /// Resets the session at logout (keys, server lists and result pointers stay).
    void flushAllUserSettings();
    /// Removes the first received request of that user.
    void removePendingFriend(int id);
    /// The "desc" of the first reward with that id; empty when none.
    std::string getDescriptionForReward(int id) const;

  protected:
    ~SessionValues() override = default;

  private:
    SessionValues();

    UserRecordRequests m_userRecordRequests;
};
