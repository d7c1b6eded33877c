#pragma once

#include <functional>

#include "engine/Ref.h"

class RestCommunication;
class SignalStrength;

/// Keeps the game-server session alive for the whole run, whatever screen is shown: answers pings
/// and authentication requests, sets the role and resends the last message after each
/// authentication, returns to the login screen when authentication is refused, takes the keys of
/// a web-API login into the session (and the protected storage) and then asks for the chat login
/// data and the game-server lists, stores those lists, starts the chat connection, hands
/// invitations to the current screen, and asks for or withdraws the no-connection popup as the
/// network signal comes and goes. Main thread only.
class PersistentPacketHandler : public engine::Ref {
  public:
    static constexpr const char* kAuthKeyKey = "UserDefaultAuthKey";
    static constexpr const char* kSessionKeyKey = "UserDefaultSessionKey";
    static constexpr const char* kSerialKeyKey = "UserDefaultSerialKey";
    static constexpr float kSignalCheckInterval = 2.5f;

    /// A new handler, pending release.
    static PersistentPacketHandler* create();

    /// Registers with the packet, web-API and chat centres and schedules the signal check.
    void registerObservers();
    /// Undoes registerObservers (the scheduler holds the handler while it is scheduled).
    void unregisterObservers();

    void receivedTCPSerial(engine::Ref* packet);
    void receivedTCPPing(engine::Ref* packet);
    void receivedTCPAuthRequest(engine::Ref* packet);
    void receivedTCPAuthOK(engine::Ref* packet);
    void receivedTCPAuthRefused(engine::Ref* packet);
    void receivedRESTAuthToken(engine::Ref* result);
    void receivedJabberInfo(engine::Ref* result);
    void receivedPokerServer(engine::Ref* result);
    void handleJoinMeMessage(engine::Ref* message);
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
