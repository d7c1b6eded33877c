#pragma once

#include <string>

/// The records carried by chat-link messages. Push records are filled field by field from the push
/// body's "content" object; a member that is absent (or of another JSON type) leaves its field at
/// the default.
namespace XMPPStructDefinition {

struct FriendShipSuccessBody {
    int buddy_user_id = 0;
    std::string buddy_user_username;
};

struct Item {
    int id = 0;
    std::string name;
};

/// A gift given at the table, from one seated player to another.
struct ItemNotifyBody {
    Item item;
    int sender = 0;    ///< user id of the giver
    int receiver = 0;  ///< user id of the receiver
    bool buyRound = false;
};

struct MissionMessageBody {
    int id = 0;
    std::string name;
    int xp = 0;
    int gold = 0;
    int chips = 0;
};

struct MoneyUpdateBody {
    int diamonds = 0;
    int chips = 0;
};

struct RewardMessageBody {
    int id = 0;
    std::string name;
    int xp = 0;
    int diamonds = 0;
    int chips = 0;
    std::string image;  ///< path of the reward picture on the picture host
};

struct UserLevel {
    int user_id = 0;
    int user_xp = 0;
    int level = 0;
    int xp = 0;
    int prev_level_xp = 0;
    std::string name;
};

/// An invitation from another player to join them at a table.
struct JoinMeMessageBody {
    int table = 0;  ///< table id
    std::string buddyname;
    int buddyId = 0;  ///< user id of the inviter
};

/// One line of the table's chat room, read from the sender's nick and the message text.
struct ChatMessageBody {
    std::string name;
    int userId = 0;
    std::string text;
};

}  // namespace XMPPStructDefinition
