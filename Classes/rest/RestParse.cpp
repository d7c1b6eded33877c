/*
 * Copies the members of decoded JSON objects into plain server records. The RestJson readers write
 * straight into the caller's record, so an absent member leaves its field as it was and the record
 * has to arrive at its defaults. A nested object or array goes to the reader for its own kind, as
 * a user's level and the best hand do. The readers that return a bool test one deciding member,
 * and the reply readers in preParse turn that answer into success or into reading an error. The
 * functions share no state.
 */
#include "rest/RestParse.h"

#include "frame/RestJson.h"

namespace parse {

namespace {

// Leading decimal digits of a text as an integer (wrapping like the server's own conversion);
// 0 when it starts with none.
std::int32_t leadingNumber(std::string_view text) {
    // Unsigned, because overflow then wraps by definition, where a signed integer would be
    // undefined. "12ab" gives 12, "-5" gives 0 as the minus sign is no digit, and "4294967297"
    // wraps to 1.
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
    }
    // Values above 2147483647 come out negative: "4294967295" gives -1.
    return static_cast<std::int32_t>(value);
}

}  // namespace

// Also called on replies that succeeded, so a filled error does not by itself mean failure; the
// caller decides what the code means.
void parseErrorCode(RestStructDefinition::Error& error, const boost::json::object& o) {
    RestJson::readInt(o, "code", error.code);
    RestJson::readString(o, "message", error.message);
}

bool parseAuthToken(RestStructDefinition::AuthToken& t, const boost::json::object& o) {
    // Presence is asked separately from the read below, so an empty key text still counts as a
    // token reply.
    const bool hasKey = RestJson::has(o, "auth_key");
    RestJson::readString(o, "auth_key", t.auth_key);
    RestJson::readString(o, "session_id", t.session_id);
    RestJson::readInt(o, "user_id", t.user_id);
    RestJson::readString(o, "welcome_text", t.welcome_text);
    return hasKey;
}

bool parseUserLevel(RestStructDefinition::UserLevel& l, const boost::json::object& o) {
    RestJson::readInt(o, "user_id", l.user_id);
    RestJson::readInt(o, "user_xp", l.user_xp);
    RestJson::readInt(o, "level", l.level);
    RestJson::readInt(o, "xp", l.xp);
    RestJson::readInt(o, "prev_level_xp", l.prev_level_xp);
    RestJson::readString(o, "name", l.name);
    // The level member decides, not user_id: a reply with only a user_id is not taken as a level
    // record.
    return RestJson::has(o, "level");
}

bool parseUser(RestStructDefinition::User& u, const boost::json::object& o) {
    RestJson::readInt(o, "id", u.id);
    RestJson::readString(o, "username", u.username);
    // Chips are read as text here, while a friend's chips are read as an integer. The two fields
    // can't be swapped without changing the reader too.
    RestJson::readString(o, "chips", u.chips);
    RestJson::readNumber(o, "chips_wf", u.chips_wf);
    RestJson::readInt(o, "diamonds", u.diamonds);
    RestJson::readInt(o, "table", u.table);
    RestJson::readBool(o, "online", u.online);
    // The nested reader's answer is dropped on purpose of the flow here: only "id" decides about
    // the user, so a user with no level, or a partial one, is still accepted and keeps default
    // level fields.
    if (const auto* level = RestJson::findObject(o, "level")) parseUserLevel(u.level, *level);
    RestJson::readString(o, "country", u.country);
    RestJson::readInt(o, "buddies", u.buddies);
    RestJson::readInt(o, "achievements", u.achievements);
    RestJson::readBool(o, "booster_xp", u.booster_xp);
    RestJson::readBool(o, "booster_chips", u.booster_chips);
    return RestJson::has(o, "id");
}

void parseBestHand(RestStructDefinition::BestHand& hand, const boost::json::array& a) {
    // The record has a set number of slots, so extra elements are dropped. With fewer elements the
    // remaining slots keep what they held.
    const std::size_t n = std::min<std::size_t>(a.size(), hand.texts.size());
    for (std::size_t i = 0; i < n; ++i) {
        // An element that is not a string leaves its own slot untouched and does not shift the
        // later ones: for ["a", null, "b"], slot 0 gets a, slot 2 gets b and slot 1 keeps its
        // value.
        if (const auto* s = a[i].if_string()) hand.texts[i].assign(s->data(), s->size());
    }
}

bool parseUserStats(RestStructDefinition::UserStats& s, const boost::json::object& o) {
    RestJson::readInt(o, "user_id", s.user_id);
    RestJson::readInt(o, "hand_played", s.hand_played);
    RestJson::readInt(o, "hand_won", s.hand_won);
    RestJson::readInt(o, "hand_best_value", s.hand_best_value);
    if (const auto* hand = RestJson::findArray(o, "hand_best")) parseBestHand(s.hand_best, *hand);
    RestJson::readInt(o, "biggest_pot", s.biggest_pot);
    RestJson::readInt(o, "highest_money", s.highest_money);
    RestJson::readInt(o, "tourney_top_9", s.tourney_top_9);
    RestJson::readInt(o, "tourney_win", s.tourney_win);
    RestJson::readInt(o, "tourney_enter", s.tourney_enter);
    RestJson::readInt(o, "sng_win", s.sng_win);
    RestJson::readInt(o, "sng_enter", s.sng_enter);
    RestJson::readInt(o, "win_all_in", s.win_all_in);
    RestJson::readInt(o, "win_row_last", s.win_row_last);
    RestJson::readInt(o, "win_row", s.win_row);
    // Only user_id decides; a missing counter just stays at its default.
    return RestJson::has(o, "user_id");
}

bool parseJabberInfo(RestStructDefinition::JabberInfo& j, const boost::json::object& o) {
    RestJson::readString(o, "username", j.username);
    RestJson::readString(o, "password", j.password);
    RestJson::readString(o, "jabberHost", j.jabberHost);
    RestJson::readString(o, "boshUrl", j.boshUrl);
    RestJson::readString(o, "resource", j.resource);
    return RestJson::has(o, "jabberHost");
}

void parseFriends(RestStructDefinition::Friend& f, const boost::json::object& o) {
    RestJson::readString(o, "name", f.name);
    RestJson::readInt(o, "id", f.id);
    RestJson::readString(o, "status", f.status);
    RestJson::readString(o, "fb_id", f.fb_id);  // null is another type and keeps it empty
    RestJson::readInt(o, "chips", f.chips);
    RestJson::readInt(o, "diamonds", f.diamonds);
}

void parsePendingFriend(RestStructDefinition::PendingFriend& p, const boost::json::object& o) {
    RestJson::readInt(o, "user_id", p.user_id);
    // Read as 64 bits, as in parseInvitedFriends; the int reader would not fit this field.
    RestJson::readInt64(o, "modified", p.modified);
}

void parseInvitedFriends(RestStructDefinition::InvitedFriend& f, const boost::json::object& o) {
    RestJson::readInt(o, "id", f.id);
    RestJson::readString(o, "email", f.email);
    RestJson::readInt(o, "invitee_user_id", f.invitee_user_id);
    RestJson::readString(o, "status", f.status);
    RestJson::readInt64(o, "modified", f.modified);
}

void parseMission(RestStructDefinition::Mission& m, const boost::json::object& o) {
    RestJson::readInt(o, "id", m.id);
    RestJson::readString(o, "name", m.name);
    RestJson::readInt(o, "xp", m.xp);
    RestJson::readInt(o, "chips", m.chips);
    RestJson::readInt(o, "diamonds", m.diamonds);
    RestJson::readInt(o, "type", m.type);
    RestJson::readString(o, "desc", m.desc);
    RestJson::readBool(o, "done", m.done);
}

void parseReward(RestStructDefinition::Reward& r, const boost::json::object& o) {
    RestJson::readInt(o, "id", r.id);
    RestJson::readString(o, "name", r.name);
    RestJson::readString(o, "image", r.image);
    RestJson::readInt(o, "xp", r.xp);
    RestJson::readInt(o, "chips", r.chips);
    RestJson::readInt(o, "diamonds", r.diamonds);
    RestJson::readInt(o, "type", r.type);
    RestJson::readString(o, "desc", r.desc);
    RestJson::readBool(o, "onetime", r.onetime);
    RestJson::readBool(o, "done", r.done);
}

bool parseShopCategory(RestStructDefinition::ShopCategory& c, const boost::json::object& o) {
    RestJson::readString(o, "lvl1", c.lvl1);
    RestJson::readString(o, "lvl2", c.lvl2);
    RestJson::readInt(o, "lvl1order", c.lvl1order);
    RestJson::readInt(o, "lvl2order", c.lvl2order);
    RestJson::readInt(o, "id", c.id);
    // The answer matters only to a caller that checks it: preParseShopCategories ignores it and
    // keeps categories without an id.
    return RestJson::has(o, "id");
}

void parseShopItem(RestStructDefinition::ShopItem& i, const boost::json::object& o) {
    RestJson::readInt(o, "id", i.id);
    RestJson::readInt(o, "shop_id", i.shop_id);
    RestJson::readInt(o, "item_category_id", i.item_category_id);
    RestJson::readString(o, "name", i.name);
    RestJson::readString(o, "picture", i.picture);
    RestJson::readInt(o, "price", i.price);
    RestJson::readInt(o, "diamonds", i.diamonds);
    RestJson::readInt(o, "status", i.status);
    RestJson::readBool(o, "is_skinnable", i.is_skinnable);
    RestJson::readBool(o, "undressable", i.undressable);
    RestJson::readString(o, "description", i.description);
}

void parsePokerServer(RestStructDefinition::PokerServer& s, const boost::json::object& o) {
    RestJson::readInt(o, "serial", s.serial);
    RestJson::readString(o, "host", s.host);
    RestJson::readInt(o, "port", s.port);
}

bool parseUserAvatar(RestStructDefinition::AvatarPreview& p, const boost::json::object& o) {
    RestJson::readString(o, "avatarPath", p.avatarPath);
    // An empty conflict object is skipped, because the code below dereferences the first member it
    // finds.
    if (const auto* conflict = RestJson::findObject(o, "conflict"); conflict && !conflict->empty()) {
        // The first member by name, not by position.
        const boost::json::key_value_pair* first = nullptr;
        // Finds the smallest key in text order, which is not number order: of "9" and "10", "10"
        // is taken. The other members are ignored.
        for (const auto& member : *conflict)
            if (!first || member.key() < first->key()) first = &member;
        // Indexed before the value's type is checked, so a member whose value is not an array
        // still reaches conflicts, with no ids added.
        std::vector<std::int32_t>& ids = p.conflicts[leadingNumber(first->key())];
        if (const auto* list = first->value().if_array()) {
            // Ids are expected as strings. {"12": ["3", "x", 7]} adds 3 and 0 under key 12: "x"
            // has no leading digits, and the bare number 7 is skipped.
            for (const auto& element : *list)
                if (const auto* s = element.if_string()) ids.push_back(leadingNumber(*s));
        }
    }
    // A reply with a conflict but no avatarPath returns false, although the conflict has already
    // been stored in the record.
    return RestJson::has(o, "avatarPath");
}

}  // namespace parse
