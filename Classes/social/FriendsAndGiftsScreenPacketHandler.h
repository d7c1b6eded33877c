#pragma once

#include <map>

#include "records/RestUser.h"

/// The mix-in through which list data sources that show players receive user-info replies. An
/// implementation first records the reply (`recordUserInfo`) and then updates its own rows.
class FriendsAndGiftsScreenPacketHandler {
  public:
    FriendsAndGiftsScreenPacketHandler() = default;
    FriendsAndGiftsScreenPacketHandler(const FriendsAndGiftsScreenPacketHandler&) = delete;
    FriendsAndGiftsScreenPacketHandler& operator=(const FriendsAndGiftsScreenPacketHandler&) = delete;
    virtual ~FriendsAndGiftsScreenPacketHandler() {
        for (auto& entry : userInfoByPlayerId) entry.second->release();
    }

    /// One user-info reply; the handler keeps what it records.
    virtual void handleRestUserPacket(RestUser* user) = 0;

  protected:
    /// Replaces the reply recorded for the user's player id. The map holds a reference on each
    /// reply, since the delivery lets go of its own once the notification has been posted.
    void recordUserInfo(RestUser* user) {
        if (user == nullptr) return;
        user->retain();
        RestUser*& slot = userInfoByPlayerId[user->user.id];
        if (slot != nullptr) slot->release();
        slot = user;
    }

    /// The most recent reply per player id, each retained.
    std::map<int, RestUser*> userInfoByPlayerId;
};
