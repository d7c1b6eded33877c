#pragma once

#include <functional>

#include "engine/Ref.h"
#include "net/Packet.h"
#include "net/PacketCatalogue.h"

class RestAuthToken;
class RestCommunication;
class RestJabberInfo;
class RestPokerServer;
class SignalStrength;
class XMPPJoinMesMessage;

/// Keeps the game-server session alive for the whole run, whatever screen is shown: answers pings
/// and authentication requests, sets the role and resends the last message after each
/// authentication, returns to the login screen when authentication is refused, takes the keys of
/// a web-API login into the session (and the protected storage) and then asks for the chat login
/// data and the game-server lists, stores those lists, starts the chat connection, hands
/// invitations to the current screen, and asks for or withdraws the no-connection popup as the
/// network signal comes and goes. Main thread only.
class PersistentPacketHandler : public engine::Ref {
  public:
    static constexpr float kSignalCheckInterval = 2.5f;

    /// A new handler, pending release.
    static PersistentPacketHandler* create();

    /// Registers with the packet, web-API and chat centres and schedules the signal check.
    void registerObservers();
    /// Undoes registerObservers (the scheduler holds the handler while it is scheduled).
    void unregisterObservers();

    void receivedTCPSerial(PacketOf<packetType::Serial>* packet);
    void receivedTCPPing(PacketOf<packetType::Ping>* packet);
    void receivedTCPAuthRequest(PacketOf<packetType::AuthRequest>* packet);
    void receivedTCPAuthOK(PacketOf<packetType::AuthOK>* packet);
    void receivedTCPAuthRefused(PacketOf<packetType::AuthRefused>* packet);
    void receivedRESTAuthToken(RestAuthToken* result);
    void receivedJabberInfo(RestJabberInfo* result);
    void receivedPokerServer(RestPokerServer* result);
    void handleJoinMeMessage(XMPPJoinMesMessage* message);
    void checkWifiConnection(float dt);

    bool isNoSignal() const { return m_noSignal; }
    /// Where signal bars are read from (the platform's signal strength unless set).
    void setSignalReader(std::function<int()> reader);
    /// The web-API client its follow-up requests go to (the shared one unless set).
    void setRestCommunication(RestCommunication* rest) { m_rest = rest; }

  protected:
    ~PersistentPacketHandler() override;

  private:
    PersistentPacketHandler();
    RestCommunication& rest();

    engine::RefPtr<SignalStrength> m_signalStrength;
    bool m_noSignal = false;
    std::function<int()> m_signalReader;
    RestCommunication* m_rest = nullptr;
    bool m_registered = false;
};
