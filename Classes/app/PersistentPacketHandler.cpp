#include "app/PersistentPacketHandler.h"

#include "chat/XMPPConnection.h"
#include "chat/XMPPConnectionHelper.h"
#include "chat/XMPPJoinMesMessage.h"
#include "chat/XMPPNotificationCenter.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/ProtectedStorage.h"
#include "engine/Scheduler.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "frame/SignalStrength.h"
#include "net/Packet.h"
#include "net/TCPCommunication.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPNotificationCenter.h"
#include "records/RestAuthToken.h"
#include "records/RestPokerServer.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"

namespace {
// A login the server answers with 409 is one it already knows: the stored keys still hold.
constexpr int kConflict = 409;
constexpr const char* kLoginScreen = "LoginScreen.ccbi";
}  // namespace

PersistentPacketHandler* PersistentPacketHandler::create() {
    auto* handler = new PersistentPacketHandler();
    handler->autorelease();
    return handler;
}

PersistentPacketHandler::PersistentPacketHandler() : m_signalReader(&SignalStrength::fetchBars) {
    // The reader is owned here: take over its pending release.
    m_signalStrength = SignalStrength::create();
}

PersistentPacketHandler::~PersistentPacketHandler() {
    unregisterObservers();
}

void PersistentPacketHandler::unregisterObservers() {
    if (!m_registered) return;
    m_registered = false;
    engine::Director::getInstance()->getScheduler()->unscheduleSelector(
        schedule_selector(PersistentPacketHandler::checkWifiConnection), this);
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

void PersistentPacketHandler::setSignalReader(std::function<int()> reader) {
    m_signalReader = reader ? std::move(reader) : std::function<int()>(&SignalStrength::fetchBars);
}

RestCommunication& PersistentPacketHandler::rest() {
    return m_rest ? *m_rest : *RestCommunication::sharedRestCommunication();
}

void PersistentPacketHandler::registerObservers() {
    if (m_registered) return;
    m_registered = true;
    auto* packets = TCPNotificationCenter::sharedNotificationCenter();
    packets->addObserverForPacket(this, callfuncO_selector(PersistentPacketHandler::receivedTCPSerial),
                                  packetType::Serial, nullptr);
    packets->addObserverForPacket(this, callfuncO_selector(PersistentPacketHandler::receivedTCPPing),
                                  packetType::Ping, nullptr);
    packets->addObserverForPacket(this, callfuncO_selector(PersistentPacketHandler::receivedTCPAuthRefused),
                                  packetType::AuthRefused, nullptr);
    packets->addObserverForPacket(this, callfuncO_selector(PersistentPacketHandler::receivedTCPAuthRequest),
                                  packetType::AuthRequest, nullptr);
    packets->addObserverForPacket(this, callfuncO_selector(PersistentPacketHandler::receivedTCPAuthOK),
                                  packetType::AuthOK, nullptr);

    auto* results = RestNotificationCenter::sharedNotificationCenter();
    results->addObserverForPostType(this, callfuncO_selector(PersistentPacketHandler::receivedRESTAuthToken),
                                    postType::Login, nullptr);
    results->addObserverForPostType(this, callfuncO_selector(PersistentPacketHandler::receivedRESTAuthToken),
                                    postType::RegisterGuest, nullptr);
    results->addObserverForGetType(this, callfuncO_selector(PersistentPacketHandler::receivedRESTAuthToken),
                                   getType::FacebookLogin, nullptr);
    results->addObserverForGetType(this, callfuncO_selector(PersistentPacketHandler::receivedJabberInfo),
                                   getType::JabberInfo, nullptr);
    results->addObserverForPostType(this, callfuncO_selector(PersistentPacketHandler::receivedPokerServer),
                                    postType::GetPokerServer, nullptr);

    engine::Director::getInstance()->getScheduler()->scheduleSelector(
        schedule_selector(PersistentPacketHandler::checkWifiConnection), this, kSignalCheckInterval,
        engine::kRepeatForever, 0.f, false);

    XMPPNotificationCenter::sharedNotificationCenter()->addObserverForPacket(
        this, callfuncO_selector(PersistentPacketHandler::handleJoinMeMessage), xmppType::JoinMe, nullptr);
}

void PersistentPacketHandler::receivedTCPSerial(engine::Ref* object) {
    auto* packet = dynamic_cast<PacketOf<packetType::Serial>*>(object);
    if (packet) SessionValues::sharedSessionValues()->userId = packet->get<0>();
    TCPConnectionHandler::sharedTCPConnectionHandler()->resetRetryCounter();
    if (auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen())
        screen->wantToHideNoConnectionPopup();
}

void PersistentPacketHandler::receivedTCPPing(engine::Ref*) {
    TCPCommunication::sharedTCPCommunication()->sendPing();
}

void PersistentPacketHandler::receivedTCPAuthRequest(engine::Ref*) {
    TCPCommunication::sharedTCPCommunication()->sendAuth();
}

void PersistentPacketHandler::receivedTCPAuthOK(engine::Ref*) {
    auto* communication = TCPCommunication::sharedTCPCommunication();
    communication->sendSetRole("PLAY");
    communication->resendLastMessage();
}

void PersistentPacketHandler::receivedTCPAuthRefused(engine::Ref*) {
    auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    if (!screen) return;
    if (engine::Ref* observer = screen->getObserverObject())
        engine::NotificationCenter::getInstance().removeAllObservers(observer);
    screen->replaceWithSceneFromCCBI(kLoginScreen);
}

void PersistentPacketHandler::receivedRESTAuthToken(engine::Ref* object) {
    auto* result = dynamic_cast<RestAuthToken*>(object);
    if (!result || !result->success) return;
    auto* session = SessionValues::sharedSessionValues();
    auto& storage = engine::ProtectedStorage::getInstance();
    if (result->error.code == kConflict) {
        session->authKey = storage.getStringForKey(kAuthKeyKey, "");
        session->sessionKey = storage.getStringForKey(kSessionKeyKey, "");
        session->userId = static_cast<std::uint32_t>(storage.getIntegerForKey(kSerialKeyKey, 0));
        session->welcomeText.clear();
    } else {
        session->sessionKey = result->token.session_id;
        session->authKey = result->token.auth_key;
        session->userId = static_cast<std::uint32_t>(result->token.user_id);
        session->welcomeText = result->token.welcome_text;
        storage.setStringForKey(kAuthKeyKey, session->authKey);
        storage.setStringForKey(kSessionKeyKey, session->sessionKey);
        storage.setIntegerForKey(kSerialKeyKey, static_cast<int>(session->userId));
        (void)storage.flush();  // a failed write is logged; the keys hold in memory for this session
    }
    rest().getJabberInfo();
    rest().sendGetPokerServer();
}

void PersistentPacketHandler::receivedJabberInfo(engine::Ref*) {
    XMPPConnectionHelper::sharedConnectionHelper()->cancelTryToConnect();
    XMPPConnection::sharedXMPPConnection()->connect();
}

void PersistentPacketHandler::receivedPokerServer(engine::Ref* object) {
    // The delivery that posted the result releases it afterwards; nothing to free here.
    auto* result = dynamic_cast<RestPokerServer*>(object);
    if (!result || !result->success) return;
    auto* session = SessionValues::sharedSessionValues();
    session->cashGameServers = result->cashGameServers;
    session->tourneyServers = result->tourneyServers;
}

void PersistentPacketHandler::handleJoinMeMessage(engine::Ref* object) {
    auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    auto* message = dynamic_cast<XMPPJoinMesMessage*>(object);
    if (screen && message) screen->handleJoinMeMessage(message);
}

void PersistentPacketHandler::checkWifiConnection(float) {
    const int bars = m_signalReader();
    SessionValues::sharedSessionValues()->signalBars = bars;
    auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    if (bars != 0) {
        if (m_noSignal && screen) screen->wantToHideNoConnectionPopup();
        m_noSignal = false;
    } else {
        if (m_noSignal && screen) screen->wantToShowNoConnectionPopup();
        m_noSignal = true;
    }
}
