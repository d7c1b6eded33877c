#include "HostObservers.h"

#include "chat/ChatManager.h"
#include "chat/XMPPNotificationCenter.h"
#include "frame/SessionValues.h"
#include "net/TCPNotificationCenter.h"
#include "records/RestResult.h"
#include "rest/RestNotificationCenter.h"

namespace {
constexpr const char* kReplyLine = "Thanks Bob, may the river be kind to us both.";
}  // namespace

HostObservers::~HostObservers() {
    unregisterAll();
}

void HostObservers::registerAll() {
    if (m_registered) return;
    m_registered = true;
    observeWebApi();
    observeGameServer();
    ChatManager::sharedChatManager()->addDelegate(this);
}

void HostObservers::unregisterAll() {
    if (!m_registered) return;
    m_registered = false;
    ChatManager::sharedChatManager()->removeDelegate(this);
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_target);
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_target);
    XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_target);
}

void HostObservers::observeWebApi() {
    auto* rest = RestNotificationCenter::sharedNotificationCenter();
    auto keep = [](engine::RefPtr<RestResult>& into) {
        return [&into](engine::Ref* r) { into = dynamic_cast<RestResult*>(r); };
    };
    rest->addObserver(m_target, keep(m_seen.login), RestNotificationCenter::notificationName(postType::Login),
                      nullptr);
    rest->addObserver(m_target, keep(m_seen.serverList),
                      RestNotificationCenter::notificationName(postType::GetPokerServer), nullptr);
    rest->addObserver(m_target, keep(m_seen.chatLogin),
                      RestNotificationCenter::notificationName(getType::JabberInfo), nullptr);
    rest->addObserver(m_target, keep(m_seen.userInfo),
                      RestNotificationCenter::notificationName(getType::UserInfo), nullptr);
    rest->addObserver(
        m_target, [this](engine::Ref*) { m_seen.friendsArrived = true; },
        RestNotificationCenter::notificationName(getType::Friends), nullptr);
}

void HostObservers::observeGameServer() {
    auto* packets = TCPNotificationCenter::sharedNotificationCenter();
    auto flag = [](bool& into) { return [&into](engine::Ref*) { into = true; }; };
    auto count = [](int& into) { return [&into](engine::Ref*) { ++into; }; };
    packets->addObserver(m_target, flag(m_seen.greeted), TCPNotificationCenter::kConnectNotification,
                         nullptr);
    packets->addObserver(m_target, count(m_seen.failedConnects),
                         TCPNotificationCenter::kFailedConnectNotification, nullptr);
    packets->addObserver(m_target, count(m_seen.disconnects), TCPNotificationCenter::kDisconnectNotification,
                         nullptr);
    const std::pair<packetType::type, bool*> flags[] = {
        {packetType::Serial, &m_seen.serialSeen},    {packetType::AuthRequest, &m_seen.authRequested},
        {packetType::AuthOK, &m_seen.authAccepted},  {packetType::AuthRefused, &m_seen.authRefused},
        {packetType::Type124, &m_seen.roleAnswered},
    };
    for (const auto& [type, seen] : flags)
        packets->addObserver(m_target, flag(*seen), TCPNotificationCenter::packetNotificationName(type),
                             nullptr);
    packets->addObserver(
        m_target,
        [this](engine::Ref*) {
            ++m_seen.pings;
            if (m_seen.authAccepted)
                m_transcript.line("game server: ping " + std::to_string(m_seen.pings) + " answered");
        },
        TCPNotificationCenter::packetNotificationName(packetType::Ping), nullptr);
}

void HostObservers::onAddMessage(const SChatMessage& message) {
    const bool own = message.name == SessionValues::sharedSessionValues()->userName;
    m_transcript.line("chat: " + message.name + " says: " + message.text);
    if (own) {
        ++m_seen.ownLines;
        return;
    }
    ++m_seen.linesFromOthers;
    if (!m_seen.replied) sayOwnLine(kReplyLine);
}

void HostObservers::sayOwnLine(const std::string& line) {
    m_seen.replied = true;
    ChatManager::sharedChatManager()->sendChatMessage(line);
}
