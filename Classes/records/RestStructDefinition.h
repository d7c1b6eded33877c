#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The web API's records, one plain value type per JSON object. Each field bears the name of the
/// member it is read from; a member that is missing, or of another JSON type, leaves the default
/// (0, false, empty).
namespace RestStructDefinition {

struct Error {
    std::int32_t code = 0;
    std::string message;
};

struct AuthToken {
    std::string auth_key;
    std::string session_id;
    std::int32_t user_id = 0;
    std::string welcome_text;
};

struct UserLevel {
    std::int32_t user_id = 0;
    std::int32_t user_xp = 0;
    std::int32_t level = 0;
    std::int32_t xp = 0;
    std::int32_t prev_level_xp = 0;
    std::string name;
};

struct User {
    std::int32_t id = 0;
    std::string username;
    /// The balance as the server writes it.
    std::string chips;
    /// The balance as a number; whole or not.
    double chips_wf = 0.0;
    std::int32_t diamonds = 0;
    std::int32_t table = 0;
    bool online = false;
    UserLevel level;
    std::string country;
    std::int32_t buddies = 0;
    std::int32_t achievements = 0;
    bool booster_xp = false;
    bool booster_chips = false;
};

/// The first text of "hand_best", then the five card codes (rank letter, suit letter); an empty
/// text is a card not known.
struct BestHand {
    std::array<std::string, 6> texts;
    const std::string& operator[](std::size_t i) const { return texts[i]; }
    std::string& operator[](std::size_t i) { return texts[i]; }
    bool operator==(const BestHand&) const = default;
};

struct UserStats {
    std::int32_t user_id = 0;
    std::int32_t hand_played = 0;
    std::int32_t hand_won = 0;
    std::int32_t hand_best_value = 0;
    BestHand hand_best;
    std::int32_t biggest_pot = 0;
    std::int32_t highest_money = 0;
    std::int32_t tourney_top_9 = 0;
    std::int32_t tourney_win = 0;
    std::int32_t tourney_enter = 0;
    std::int32_t sng_win = 0;
    std::int32_t sng_enter = 0;
    std::int32_t win_all_in = 0;
    std::int32_t win_row_last = 0;
    std::int32_t win_row = 0;
};

/// The chat login data. The password stays in memory only.
struct JabberInfo {
    std::string username;
    std::string password;
    std::string jabberHost;
    std::string boshUrl;
    std::string resource;
};

struct Friend {
    std::string name;
    std::int32_t id = 0;
    std::string status;
    /// The friend's social-network id; empty for a JSON null.
    std::string fb_id;
    std::int32_t chips = 0;
    std::int32_t diamonds = 0;
};

struct PendingFriend {
    std::int32_t user_id = 0;
    std::int64_t modified = 0;
};

struct InvitedFriend {
    /// The invitation id that "user/removeInvite" and "user/resendInvite" take.
    std::int32_t id = 0;
    std::string email;
    std::int32_t invitee_user_id = 0;
    std::string status;
    std::int64_t modified = 0;
};

struct Mission {
    std::int32_t id = 0;
    std::string name;
    std::int32_t xp = 0;
    std::int32_t chips = 0;
    std::int32_t diamonds = 0;
    std::int32_t type = 0;
    std::string desc;
    bool done = false;
};

struct Reward {
    std::int32_t id = 0;
    std::string name;
    std::string image;
    std::int32_t xp = 0;
    std::int32_t chips = 0;
    std::int32_t diamonds = 0;
    std::int32_t type = 0;
    std::string desc;
    bool onetime = false;
    bool done = false;
};

struct ShopCategory {
    std::string lvl1;
    std::string lvl2;
    std::int32_t lvl1order = 0;
    std::int32_t lvl2order = 0;
    std::int32_t id = 0;
};

struct ShopItem {
    std::int32_t id = 0;
    std::int32_t shop_id = 0;
    std::int32_t item_category_id = 0;
    std::string name;
    /// The picture's path below the picture host.
    std::string picture;
    std::int32_t price = 0;
    std::int32_t diamonds = 0;
    std::int32_t status = 0;
    bool is_skinnable = false;
    bool undressable = false;
    std::string description;
};

/// One game server; a serial of 0 is never a valid server id.
struct PokerServer {
    std::int32_t serial = 0;
    std::string host;
    std::int32_t port = 0;
};

struct AvatarPreview {
    std::string avatarPath;
    /// From "conflict": its first member (by name) as item id to the conflicting item ids.
    std::map<std::int32_t, std::vector<std::int32_t>> conflicts;
    /// Not sent by the reader; stays empty.
    std::string wallpaper;
};

}  // namespace RestStructDefinition
