#pragma once

#include <string>
#include <vector>

#include <boost/json/fwd.hpp>

#include "chat/XMPPStructDefinition.h"
#include "chat/XMPPType.h"

namespace engine {
class Ref;
}
class XMPPChatMessage;

/// Readers of what the chat link receives: push messages (JSON bodies of one-to-one messages from
/// the push sender) and lines of the table's chat room. They run on the connection thread and never
/// throw; input they cannot read is dropped.
namespace parseXMPP {

/// Reads a push body and posts its message object on the XMPP notification centre. Empty text,
/// text that is not a JSON object, a missing or mistyped "type" or "content", an unknown type or a
/// missing deciding member: nothing is posted.
void parseXMPPMessage(const std::string& body);
/// Reads a room line (sender's nick, message text) and posts it as kind 8, unless the nick does not
/// split into exactly three "%"-separated pieces.
void parseChatMessage(const std::string& nick, const std::string& text);

/// The reading step of parseXMPPMessage: the message object with its birth reference, or null.
/// `kind` is set when an object is returned.
engine::Ref* readXMPPMessage(const std::string& body, xmppType::type& kind);
/// The reading step of parseChatMessage: the message object with its birth reference, or null.
XMPPChatMessage* readChatMessage(const std::string& nick, const std::string& text);

/// Fills a chat body from the three nick pieces (user id, name, random number) and the text.
void parseTableMessage(XMPPStructDefinition::ChatMessageBody& body, const std::vector<std::string>& nickParts,
                       const std::string& text);
/// The pieces of text between separators, in order; a trailing separator gives an empty last piece.
std::vector<std::string> split(const std::string& text, char separator);
/// A decimal integer read as the C library's atoi reads it (leading blanks and a sign, reading stops
/// at the first other character, 0 when there is no number); 0 as well when it does not fit an int.
int readLeadingInt(const std::string& text);

/// Record readers: each fills the fields whose members are present with the expected JSON type
/// and returns whether its deciding member was read.
bool parseFriendShipSuccess(XMPPStructDefinition::FriendShipSuccessBody& body,
                            const boost::json::object& content);
bool parseItem(XMPPStructDefinition::Item& item, const boost::json::object& content);
bool parseItemNotify(XMPPStructDefinition::ItemNotifyBody& body, const boost::json::object& content);
bool parseMissionMessage(XMPPStructDefinition::MissionMessageBody& body, const boost::json::object& content);
bool parseMoneyUpdate(XMPPStructDefinition::MoneyUpdateBody& body, const boost::json::object& content);
bool parseRewardMessage(XMPPStructDefinition::RewardMessageBody& body, const boost::json::object& content);
bool parseUserLevelMessage(XMPPStructDefinition::UserLevel& body, const boost::json::object& content);
/// Always true: an invitation needs no member.
bool parseJoinMeMessage(XMPPStructDefinition::JoinMeMessageBody& body, const boost::json::object& content);

}  // namespace parseXMPP
