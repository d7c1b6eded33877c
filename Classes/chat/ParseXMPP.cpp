/*
 * Turns the text of chat messages into typed notification objects and posts them. A push body goes
 * through readXMPPMessage, which checks the JSON envelope, picks a reader by its type and lets
 * readBody build the object; a table line goes through readChatMessage, which takes the sender
 * from the nick. In both, null means the text was not usable, and the calling parse function then
 * posts nothing.
 */
#include "chat/ParseXMPP.h"

#include <cctype>
#include <climits>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "chat/XMPPChatMessage.h"
#include "chat/XMPPFriendShipSuccess.h"
#include "chat/XMPPItemNotify.h"
#include "chat/XMPPJoinMesMessage.h"
#include "chat/XMPPMissionMessage.h"
#include "chat/XMPPMoneyUpdate.h"
#include "chat/XMPPNotificationCenter.h"
#include "chat/XMPPRewardMessage.h"
#include "chat/XMPPUserLevelMessage.h"
#include "frame/RestJson.h"

namespace json = boost::json;

namespace {

// Members of another JSON type than the field's (a string for a number, a real for an int, a
// number beyond 32 bits) leave the field at its default and do not count as present. Unlike the
// web API's reader, a push body's integer must fit: a money update is never cut to its low bits.
bool readInt(const json::object& o, std::string_view key, int& out) {
    const json::value* v = o.if_contains(key);
    if (!v) return false;
    if (const auto* i = v->if_int64()) {
        // 2147483647 is taken; 2147483648 is refused and out keeps its old value.
        if (*i < INT_MIN || *i > INT_MAX) return false;
        out = static_cast<int>(*i);
        return true;
    }
    // The parser picks uint64 only for numbers above the int64 range, so those from parsed text
    // all end in the refusal; smaller ones can come only from values built in code.
    if (const auto* u = v->if_uint64()) {
        if (*u > static_cast<std::uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(*u);
        return true;
    }
    return false;
}

constexpr auto readBool = &RestJson::readBool;
constexpr auto readString = &RestJson::readString;

// Creates the kind's object, fills it with its reader and keeps it when the deciding member was read.
template <class Message, class Reader>
engine::Ref* readBody(const json::object& content, Reader reader, xmppType::type& kind) {
    // The reference from create is released here when the deciding member is missing, and passes
    // to the caller otherwise. kind is written only on success, so it has a meaning only beside a
    // non-null result.
    Message* message = Message::create();
    if (!reader(message->body, content)) {
        message->release();
        return nullptr;
    }
    kind = Message::kind;
    return message;
}

}  // namespace

namespace parseXMPP {

bool parseFriendShipSuccess(XMPPStructDefinition::FriendShipSuccessBody& body, const json::object& content) {
    const bool present = readInt(content, "buddy_user_id", body.buddy_user_id);
    readString(content, "buddy_user_username", body.buddy_user_username);
    return present;
}

bool parseItem(XMPPStructDefinition::Item& item, const json::object& content) {
    const bool present = readInt(content, "id", item.id);
    readString(content, "name", item.name);
    return present;
}

bool parseItemNotify(XMPPStructDefinition::ItemNotifyBody& body, const json::object& content) {
    // Only the id inside the nested item decides. If item is missing or is not an object, the
    // message is dropped even when sender and receiver are there.
    bool present = false;
    if (const json::value* item = content.if_contains("item")) {
        if (const auto* itemObject = item->if_object()) present = parseItem(body.item, *itemObject);
    }
    readInt(content, "sender", body.sender);
    readInt(content, "receiver", body.receiver);
    readBool(content, "buyRound", body.buyRound);
    return present;
}

bool parseMissionMessage(XMPPStructDefinition::MissionMessageBody& body, const json::object& content) {
    const bool present = readInt(content, "id", body.id);
    readString(content, "name", body.name);
    readInt(content, "xp", body.xp);
    readInt(content, "gold", body.gold);
    readInt(content, "chips", body.chips);
    return present;
}

bool parseMoneyUpdate(XMPPStructDefinition::MoneyUpdateBody& body, const json::object& content) {
    readInt(content, "diamonds", body.diamonds);
    // The chips decide, so they are read last and their result is returned; an update with
    // diamonds alone is dropped.
    return readInt(content, "chips", body.chips);
}

bool parseRewardMessage(XMPPStructDefinition::RewardMessageBody& body, const json::object& content) {
    const bool present = readInt(content, "id", body.id);
    readString(content, "name", body.name);
    readInt(content, "xp", body.xp);
    readInt(content, "diamonds", body.diamonds);
    readInt(content, "chips", body.chips);
    readString(content, "image", body.image);
    return present;
}

bool parseUserLevelMessage(XMPPStructDefinition::UserLevel& body, const json::object& content) {
    const bool present = readInt(content, "user_id", body.user_id);
    readInt(content, "user_xp", body.user_xp);
    readInt(content, "level", body.level);
    readInt(content, "xp", body.xp);
    readInt(content, "prev_level_xp", body.prev_level_xp);
    readString(content, "name", body.name);
    return present;
}

bool parseJoinMeMessage(XMPPStructDefinition::JoinMeMessageBody& body, const json::object& content) {
    readInt(content, "table", body.table);
    readString(content, "buddyname", body.buddyname);
    readInt(content, "buddyId", body.buddyId);
    // No member decides here, so even an empty content object gives a message, with its fields at
    // their defaults.
    return true;
}

engine::Ref* readXMPPMessage(const std::string& body, xmppType::type& kind) {
    if (body.empty()) return nullptr;
    boost::system::error_code ec;
    // With the error code, malformed text is reported in ec instead of thrown; further text after
    // the JSON value counts as malformed too.
    const json::value root = json::parse(body, ec);
    if (ec) return nullptr;
    const json::object* message = root.if_object();
    if (!message) return nullptr;
    const json::value* typeValue = message->if_contains("type");
    const json::value* contentValue = message->if_contains("content");
    // The kinds are checked first because get_string and get_object below need a value of that
    // kind.
    if (!typeValue || !contentValue || !typeValue->is_string() || !contentValue->is_object()) return nullptr;
    const json::string& type = typeValue->get_string();
    const json::object& content = contentValue->get_object();

    // Types compare exactly, case included. For type money_update with chips 500, parseMoneyUpdate
    // reads the 500 and kind becomes that of XMPPMoneyUpdate; an unknown type falls through to
    // null.
    if (type == "friendship_success")
        return readBody<XMPPFriendShipSuccess>(content, parseFriendShipSuccess, kind);
    if (type == "item_notify") return readBody<XMPPItemNotify>(content, parseItemNotify, kind);
    if (type == "mission") return readBody<XMPPMissionMessage>(content, parseMissionMessage, kind);
    if (type == "money_update") return readBody<XMPPMoneyUpdate>(content, parseMoneyUpdate, kind);
    if (type == "reward") return readBody<XMPPRewardMessage>(content, parseRewardMessage, kind);
    if (type == "user_level") return readBody<XMPPUserLevelMessage>(content, parseUserLevelMessage, kind);
    if (type == "joinMe") return readBody<XMPPJoinMesMessage>(content, parseJoinMeMessage, kind);
    return nullptr;
}

void parseXMPPMessage(const std::string& body) {
    // A starting value only: readXMPPMessage overwrites it whenever it returns a message.
    xmppType::type kind = xmppType::FriendshipSuccess;
    if (engine::Ref* message = readXMPPMessage(body, kind))
        XMPPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(message, kind);
}

// Keeps empty pieces, so n separators give n + 1 pieces: 7%Ann% gives 7, Ann and an empty piece,
// and empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type begin = 0;
    for (;;) {
        const auto end = text.find(separator, begin);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(begin));
            return pieces;
        }
        pieces.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// Reads a number at the start and ignores what follows it: -42abc gives -42. Text without leading
// digits and values outside int give 0, so a caller cannot tell these from a real 0.
int readLeadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The limit is one above INT_MAX so that -2147483648 gets through; a positive 2147483648
        // is refused after the loop. Returning here also keeps a long run of digits from
        // overflowing value.
        if (value > static_cast<long long>(INT_MAX) + 1) return 0;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return 0;
    return static_cast<int>(value);
}

void parseTableMessage(XMPPStructDefinition::ChatMessageBody& body, const std::vector<std::string>& nickParts,
                       const std::string& text) {
    body.userId = nickParts.size() > 0 ? readLeadingInt(nickParts[0]) : 0;
    body.name = nickParts.size() > 1 ? nickParts[1] : std::string();
    body.text = text;
}

XMPPChatMessage* readChatMessage(const std::string& nick, const std::string& text) {
    const std::vector<std::string> pieces = split(nick, '%');
    // Exactly three pieces are needed, though the third is not read. 17%Ann%x gives user 17 named
    // Ann; a name containing % makes four pieces, and the line is dropped.
    if (pieces.size() != 3) return nullptr;
    XMPPChatMessage* message = XMPPChatMessage::create();
    parseTableMessage(message->body, pieces, text);
    return message;
}

void parseChatMessage(const std::string& nick, const std::string& text) {
    if (XMPPChatMessage* message = readChatMessage(nick, text))
        XMPPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(message,
                                                                                   xmppType::TableChat);
}

}  // namespace parseXMPP
