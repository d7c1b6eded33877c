/*
 * Keeps a running record of what a session brings in, by registering callbacks with the web-API,
 * game-server and chat notification centers. All of them are registered under one target and write
 * into the same m_seen, which a caller polls through seen(). The callbacks hold this object or
 * references into m_seen, so they have to be removed before it goes away. Nothing here resets
 * m_seen, so its flags and counts run on across a new registration.
 */
#include "HostObservers.h"

#include <cstdint>

#include "chat/ChatManager.h"
#include "chat/XMPPChatMessage.h"
#include "chat/XMPPNotificationCenter.h"
#include "frame/SessionValues.h"
#include "net/TCPNotificationCenter.h"
#include "records/RestAuthToken.h"
#include "records/RestJabberInfo.h"
#include "records/RestPokerServer.h"
#include "records/RestUser.h"
#include "rest/RestNotificationCenter.h"

// Does nothing more when unregisterAll() was already called, since the flag is down by then.
HostObservers::~HostObservers() {
    unregisterAll();
}

// The flag keeps a second call from adding the same callbacks again, which could count one event
// twice.
void HostObservers::registerAll() {
    if (m_registered) return;
    m_registered = true;
    observeWebApi();
    observeGameServer();
    observeChatRoom();
}

// Removal goes by target and not by callback, so whatever else is registered under m_target in
// these three centers is addressed too.
void HostObservers::unregisterAll() {
    if (!m_registered) return;
    m_registered = false;
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_target);
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_target);
    XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_target);
}

void HostObservers::observeWebApi() {
    auto* rest = RestNotificationCenter::sharedNotificationCenter();
    // A later reply replaces the one held, so the field shows the latest.
    rest->observe<postType::Login>(m_target, [this](RestAuthToken* r) { m_seen.login = r; });
    rest->observe<postType::GetPokerServer>(m_target, [this](RestPokerServer* r) { m_seen.serverList = r; });
    rest->observe<getType::JabberInfo>(m_target, [this](RestJabberInfo* r) {
        m_seen.chatLogin = r;
        ++m_seen.chatLoginReplies;
    });
    rest->observe<getType::UserInfo>(m_target, [this](RestUser* r) {
        m_seen.userInfo = r;
        // A null reply counts as failed and is tested before it is read. A good reply about
        // another user raises neither count.
        if (r == nullptr || !r->success)
            ++m_seen.failedUserInfos;
        else if (static_cast<std::uint32_t>(r->user.id) == SessionValues::sharedSessionValues()->userId)
            ++m_seen.ownUserInfos;
    });
    rest->observe<getType::Friends>(m_target, [this](auto*) { m_seen.friendsArrived = true; });
}

void HostObservers::observeGameServer() {
    auto* packets = TCPNotificationCenter::sharedNotificationCenter();
    // The returned closures refer to the m_seen field passed in, not to a copy, so they stay valid
    // after this method returns.
    auto flag = [](bool& into) { return [&into](engine::Ref*) { into = true; }; };
    auto count = [](int& into) { return [&into](engine::Ref*) { ++into; }; };
    packets->addObserver(m_target, flag(m_seen.greeted), TCPNotificationCenter::kConnectNotification,
                         nullptr);
    packets->addObserver(m_target, count(m_seen.failedConnects),
                         TCPNotificationCenter::kFailedConnectNotification, nullptr);
    packets->addObserver(m_target, count(m_seen.disconnects), TCPNotificationCenter::kDisconnectNotification,
                         nullptr);
    auto seen = [](bool& into) { return [&into](auto*) { into = true; }; };
    packets->observe<packetType::Serial>(m_target, seen(m_seen.serialSeen));
    packets->observe<packetType::AuthRequest>(m_target, seen(m_seen.authRequested));
    packets->observe<packetType::AuthOK>(m_target, seen(m_seen.authAccepted));
    packets->observe<packetType::AuthRefused>(m_target, seen(m_seen.authRefused));
    packets->observe<packetType::Type124>(m_target, seen(m_seen.roleAnswered));
    packets->observe<packetType::Ping>(m_target, [this](auto*) {
        ++m_seen.pings;
        // Pings before the login are counted but not written: after two early ones, the first line
        // written says ping 3.
        if (m_seen.authAccepted)
            m_transcript.line("game server: ping " + std::to_string(m_seen.pings) + " answered");
    });
}

void HostObservers::observeChatRoom() {
    XMPPNotificationCenter::sharedNotificationCenter()->observe<xmppType::TableChat>(
        m_target, [this](XMPPChatMessage* line) {
            // The sign is tested before the cast, because -1 would turn into 4294967295, and an id
            // of 0 would match a session that has no user yet.
            if (line->body.userId > 0 &&
                static_cast<std::uint32_t>(line->body.userId) == SessionValues::sharedSessionValues()->userId)
                ++m_seen.ownLines;
            else
                ++m_seen.linesFromOthers;
        });
}

void HostObservers::sayOwnLine(const std::string& line) {
    ChatManager::sharedChatManager()->sendChatMessage(line);
}
