#pragma once

#include <map>

#include "records/RestUser.h"

/// The mix-in through which list data sources that show players receive user-info replies. An
/// implementation first records the reply (`recordUserInfo`) and then updates its own rows.
class FriendsAndGiftsScreenPacketHandler {
  public:
    virtual ~FriendsAndGiftsScreenPacketHandler() = default;

    /// One user-info reply; valid only while the notification that delivered it is handled.
    virtual void handleRestUserPacket(RestUser* user) = 0;

  protected:
    /// Replaces the reply recorded for the user's player id.
    void recordUserInfo(RestUser* user) {
        if (user != nullptr) userInfoByPlayerId[user->user.id] = user;
    }

    /// The most recent reply per player id. Not owned: an entry is only valid while the reply that
    /// put it there is being handled.
    std::map<int, RestUser*> userInfoByPlayerId;
};
