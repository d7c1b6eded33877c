/*
 * Reacts to posts from three notification centres and to a repeating timer, and turns them into
 * replies, session writes and requests to the screen shown. Nothing runs until registerObservers
 * subscribes the handlers; unregisterObservers undoes this, and one flag keeps the pair balanced.
 * A web-API login fills SessionValues and then sends two further requests, whose answers come back
 * through the same centre to receivedJabberInfo and receivedPokerServer. The current screen is
 * looked up anew by each handler that needs it and may be null.
 */
#include "app/PersistentPacketHandler.h"

#include "chat/XMPPConnection.h"
#include "chat/XMPPConnectionHelper.h"
#include "chat/XMPPJoinMesMessage.h"
#include "chat/XMPPNotificationCenter.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Scheduler.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "frame/SignalStrength.h"
#include "frame/StoredKeys.h"
#include "net/PacketMembers.h"
#include "net/TCPCommunication.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPNotificationCenter.h"
#include "records/RestAuthToken.h"
#include "records/RestPokerServer.h"
#include "rest/RestCommunication.h"
#include "rest/RestLoginConflict.h"
#include "rest/RestNotificationCenter.h"

namespace {
constexpr const char* kLoginScreen = "LoginScreen.ccbi";
}  // namespace

// The creating reference goes to the autorelease pool, so the handler lasts only if something
// retains it; once registerObservers has run, the scheduler does.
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
    // Cleared before the removals, so a further call, such as the destructor's, returns at the
    // guard above.
    m_registered = false;
    engine::Director::getInstance()->getScheduler()->unscheduleSelector(
        schedule_selector(PersistentPacketHandler::checkWifiConnection), this);
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

void PersistentPacketHandler::setSignalReader(std::function<int()> reader) {
    // An empty function falls back to the platform reader, which lets checkWifiConnection call
    // m_signalReader without a test; calling an empty std::function would throw.
    m_signalReader = reader ? std::move(reader) : std::function<int()>(&SignalStrength::fetchBars);
}

RestCommunication& PersistentPacketHandler::rest() {
    // Chosen at each call, so a client set later, or reset to null, counts from the next request
    // on. The pointer is not owned and must stay valid while it is set.
    return m_rest ? *m_rest : *RestCommunication::sharedRestCommunication();
}

void PersistentPacketHandler::registerObservers() {
    // A second call does nothing, so no handler is subscribed twice and answers one packet two
    // times.
    if (m_registered) return;
    m_registered = true;
    using Self = PersistentPacketHandler;
    auto* packets = TCPNotificationCenter::sharedNotificationCenter();
    packets->observe<packetType::Serial>(this, &Self::receivedTCPSerial);
    packets->observe<packetType::Ping>(this, &Self::receivedTCPPing);
    packets->observe<packetType::AuthRefused>(this, &Self::receivedTCPAuthRefused);
    packets->observe<packetType::AuthRequest>(this, &Self::receivedTCPAuthRequest);
    packets->observe<packetType::AuthOK>(this, &Self::receivedTCPAuthOK);

    auto* results = RestNotificationCenter::sharedNotificationCenter();
    // Three ways to log in end in one handler, as they all deliver a RestAuthToken.
    results->observe<postType::Login>(this, &Self::receivedRESTAuthToken);
    results->observe<postType::RegisterGuest>(this, &Self::receivedRESTAuthToken);
    results->observe<getType::FacebookLogin>(this, &Self::receivedRESTAuthToken);
    results->observe<getType::JabberInfo>(this, &Self::receivedJabberInfo);
    results->observe<postType::GetPokerServer>(this, &Self::receivedPokerServer);

    engine::Director::getInstance()->getScheduler()->scheduleSelector(
        schedule_selector(PersistentPacketHandler::checkWifiConnection), this, kSignalCheckInterval,
        engine::kRepeatForever, 0.f, false);

    XMPPNotificationCenter::sharedNotificationCenter()->observe<xmppType::JoinMe>(this,
                                                                                  &Self::handleJoinMeMessage);
}

// A null packet leaves the user id alone but still counts as a working connection: the retry
// counter is reset and the popup withdrawn.
void PersistentPacketHandler::receivedTCPSerial(PacketOf<packetType::Serial>* packet) {
    if (packet) SessionValues::sharedSessionValues()->userId = packet->get<packetMember::Serial::kUserId>();
    TCPConnectionHandler::sharedTCPConnectionHandler()->resetRetryCounter();
    if (auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen())
        screen->wantToHideNoConnectionPopup();
}

void PersistentPacketHandler::receivedTCPPing(PacketOf<packetType::Ping>*) {
    TCPCommunication::sharedTCPCommunication()->sendPing();
}

void PersistentPacketHandler::receivedTCPAuthRequest(PacketOf<packetType::AuthRequest>*) {
    TCPCommunication::sharedTCPCommunication()->sendAuth();
}

void PersistentPacketHandler::receivedTCPAuthOK(PacketOf<packetType::AuthOK>*) {
    auto* communication = TCPCommunication::sharedTCPCommunication();
    // The resend is asked for first: the writer still puts the role packet on the wire before it,
    // and no frame held during the break can slip in between the two. Asked for after the role, the
    // old session's last message could follow frames the server must see after it.
    communication->resendLastMessage();
    communication->sendSetRole("PLAY");
}

void PersistentPacketHandler::receivedTCPAuthRefused(PacketOf<packetType::AuthRefused>*) {
    auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    if (!screen) return;
    // The old screen's observer is removed before the scene is replaced, so engine notifications
    // no longer reach it during the change.
    if (engine::Ref* observer = screen->getObserverObject())
        engine::NotificationCenter::getInstance().removeAllObservers(observer);
    screen->replaceWithSceneFromCCBI(kLoginScreen);
}

void PersistentPacketHandler::receivedRESTAuthToken(RestAuthToken* result) {
    if (!result || !result->success) return;
    auto* session = SessionValues::sharedSessionValues();
    // On a conflict the token's own fields are not used: the keys come back from the stored ones.
    // Both branches then go on to the follow-up requests below.
    if (RestLoginConflict::isConflict(*result)) {
        StoredKeys::restoreSessionKeys(*session);
        session->welcomeText.clear();
    } else {
        session->sessionKey = result->token.session_id;
        session->authKey = result->token.auth_key;
        session->userId = static_cast<std::uint32_t>(result->token.user_id);
        session->welcomeText = result->token.welcome_text;
        // A failed store is only logged: the session in memory already has the keys, so this run
        // goes on with them.
        if (!StoredKeys::storeSessionKeys(*session))
            engine::logPrint(engine::LogPriority::Error, "Session", "the session keys could not be stored");
    }
    rest().getJabberInfo();
    rest().sendGetPokerServer();
}

void PersistentPacketHandler::receivedJabberInfo(RestJabberInfo*) {
    // The helper's own try is cancelled before the direct connect, so that the two do not run side
    // by side. The payload is not read here.
    XMPPConnectionHelper::sharedConnectionHelper()->cancelTryToConnect();
    XMPPConnection::sharedXMPPConnection()->connect();
}

void PersistentPacketHandler::receivedPokerServer(RestPokerServer* result) {
    // The delivery that posted the result releases it afterwards; nothing to free here.
    if (!result || !result->success) return;
    // Both lists are replaced together; a failed answer has returned above and leaves the earlier
    // lists in place.
    auto* session = SessionValues::sharedSessionValues();
    session->cashGameServers = result->cashGameServers;
    session->tourneyServers = result->tourneyServers;
}

// An invitation that arrives while no screen is set is dropped, not kept for later.
void PersistentPacketHandler::handleJoinMeMessage(XMPPJoinMesMessage* message) {
    auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    if (screen && message) screen->handleJoinMeMessage(message);
}

void PersistentPacketHandler::checkWifiConnection(float) {
    const int bars = m_signalReader();
    SessionValues::sharedSessionValues()->signalBars = bars;
    auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    // One zero reading only sets the flag; the popup is asked for from the second zero in a row,
    // one interval later. Readings 3, 0, 0, 2 give nothing, flag set, show, hide. Each further
    // zero asks again, so a screen must accept repeated requests.
    if (bars != 0) {
        // Also runs after a single zero, so a hide can arrive with no show before it.
        if (m_noSignal && screen) screen->wantToHideNoConnectionPopup();
        m_noSignal = false;
    } else {
        if (m_noSignal && screen) screen->wantToShowNoConnectionPopup();
        m_noSignal = true;
    }
}
