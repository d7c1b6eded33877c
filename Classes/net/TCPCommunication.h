#pragma once

#include <string>

/// The one entry point through which the app talks to the game server: connecting to a server
/// from the session's lists, disconnecting, resending the last message, and one send operation per
/// outgoing packet type. A send builds the packet from its arguments and the session values (user
/// id as serial, current table and tourney, seat), queues the frame on the writer and returns at
/// once; replies arrive as packet notifications. Main thread only.
class TCPCommunication {
  public:
    static TCPCommunication* sharedTCPCommunication();

    /// Connects to the first server of the session's cash-game list; nothing when it is empty.
    void connectToCashGameServer();
    /// Connects to the first server of the session's tourney list; nothing when it is empty.
    void connectToTourneyServer();
    /// Connects to the first cash-game server; the id is not used.
    void connectToServerWithId(int id);
    void disconnect();
    void resendLastMessage();

    void sendPing();
    void sendQuit();
    void sendLogin(const std::string& a, const std::string& b);
    /// The session's auth key.
    void sendAuth();
    void sendFold();
    void sendCheck();
    void sendCall();
    void sendRaise(unsigned amount);
    void sendTableJoin(unsigned tableId);
    void sendTableSelect(const std::string& filter);
    void sendSit();
    void sendSeat(signed char seat);
    /// With the session's seat byte (255 when not seated).
    void sendPlayerLeave();
    void sendSitOut();
    void sendTableQuit();
    void sendBuyIn(unsigned amount);
    void sendRebuy(unsigned amount);
    void sendChat(const std::string& message);
    /// Writes a, c, b in that order.
    void sendPlayerInfo(const std::string& a, const std::string& b, const std::string& c);
    void sendHandSelect(const std::string& a, unsigned b, signed char c);
    void sendHandSelectAll(const std::string& a);
    void sendGetUserInfo(unsigned a);
    void sendAnte(unsigned amount);
    void sendBlind(unsigned a, unsigned b);
    void sendWaitBigBlind();
    void sendAutoBlindAnte();
    void sendNoAutoBlindAnte();
    void sendLookCards();
    void sendTableRequestPlayersList();
    void sendGetPersonalInfo(unsigned a);
    void sendTourneySelect(const std::string& filter);
    void sendTourneyRequestPlayersList(unsigned tourneyId);
    void sendTourneyRegister(unsigned tourneyId);
    /// For the session's current tourney.
    void sendTourneyUnregister();
    void sendGetPlayerInfo();
    void sendSetRole(const std::string& role);
    void sendReadyToPlay();
    void sendProcessingHand();
    void sendAutoMuck(unsigned char a);
    void sendMuckAccept();
    void sendMuckDeny();
    void sendCahsIn(const std::string& a, const std::string& b, const std::string& c, unsigned d, unsigned e);
    void sendGetPlayerImage(unsigned a);
    /// Written as a u32 of 1 or 0.
    void sendPokerExplain(bool a);
    void sendGetTourneyManager(unsigned a);
    /// Written as a u8 of 1 or 0.
    void sendPokerAutoPlay(bool a);
    void sendSetLocale(const std::string& a);
    /// Serial, tourney, then table.
    void sendTourneyStart();
    void sendGetTourneyPlayerStats(unsigned a, unsigned b);
    void sendTourneyCancel();
    /// Serial, table, then tourney.
    void sendTourneyRebuy();
    /// Serial, 0, a, b, c, d, and e as a u8 of 1 or 0.
    void sendTablePicker(unsigned a, unsigned b, const std::string& c, const std::string& d, bool e);

  private:
    TCPCommunication() = default;
};
