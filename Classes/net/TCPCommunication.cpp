/*
 * Turns client actions into game-server packets and queues their frames with the writer. The
 * sending methods all go through one template, which gets an empty packet from the factory, lets a
 * lambda fill its members by index, builds the frame and passes it on. User, table, tourney and
 * seat mostly come from the shared session values, so those must be up to date before a call.
 * Nothing is returned to the caller: a packet that was refused shows only in the log.
 */
#include "net/TCPCommunication.h"

#include "engine/Log.h"
#include "frame/SessionValues.h"
#include "net/Packet.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPPacketFactory.h"
#include "net/TCPWriter.h"

namespace {

SessionValues& session() {
    return *SessionValues::sharedSessionValues();
}
unsigned serial() {
    return session().userId;
}
// Read afresh for each packet, so a frame carries the table that is current when the method is
// called, even if it leaves the queue later.
unsigned table() {
    return session().currentTableId;
}
unsigned tourney() {
    return session().currentTourneyId;
}

// Builds a packet of type T, lets fill set its members (false refuses the send), and queues the
// frame. A packet that cannot be framed is logged and not sent.
template <packetType::type T, class Fill>
void send(Fill&& fill) {
    // The static_cast relies on the factory building the PacketOf class that belongs to T.
    TCPBasePacket* base = TCPPacketFactory::sharedTCPPacketFactory()->createEmptyPacketOfType(T);
    auto* packet = static_cast<PacketOf<T>*>(base);
    // The order matters: fill has to set the members before the frame is built from them, and a
    // false from fill skips the framing altogether.
    if (fill(*packet) && packet->createMessageFromStruct()) {
        TCPWriter::sharedTCPWriter()->addMessageToSend(packet->getRawBytes(), packet->getLength());
    } else {
        engine::logPrint(engine::LogPriority::Error, "TCP", "packet %d not sent", static_cast<int>(T));
    }
    // Runs on both paths, so a refused packet is given back too. It has to follow the queueing,
    // because the bytes handed to the writer belong to this packet.
    base->release();
}

template <packetType::type T>
void sendEmpty() {
    // There are no members to fill, so the lambda always agrees and only the framing can still
    // refuse the packet.
    send<T>([](auto&) { return true; });
}

// The many packets of the user serial and the current table.
template <packetType::type T>
void sendSerialAndTable() {
    // Fits only types whose layout starts with the user serial and then the table, since the
    // indexes are positions in the layout of T. The template keyword is needed because the type of
    // p is not known until the lambda is instantiated.
    send<T>([](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        return true;
    });
}

// Extends the serial and table pair with a third member, which takes the amount unchanged.
template <packetType::type T>
void sendSerialTableAmount(unsigned amount) {
    send<T>([amount](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        p.template get<2>() = amount;
        return true;
    });
}

template <packetType::type T>
void sendTextOnly(const std::string& text) {
    // The result of setText is passed on, so a text it refuses stops the whole packet.
    send<T>([&text](auto& p) { return p.template setText<0>(text); });
}

// Nothing from the session goes in here; the single member is the value the caller gives.
template <packetType::type T>
void sendU32Only(unsigned value) {
    send<T>([value](auto& p) {
        p.template get<0>() = value;
        return true;
    });
}

// Only the first server of a list is used. With an empty list the call returns without connecting
// or logging, so the session's server lists must be filled beforehand.
void connectToFirst(const std::vector<RestStructDefinition::PokerServer>& servers,
                    TCPConnectionHandler::HostType type) {
    if (servers.empty()) return;
    const auto& server = servers.front();
    TCPConnectionHandler::sharedTCPConnectionHandler()->connnectTo(server.host, server.port, server.serial,
                                                                   type);
}

}  // namespace

TCPCommunication* TCPCommunication::sharedTCPCommunication() {
    // Built on the first call and kept until the program ends; callers share it and must not
    // delete it.
    static TCPCommunication communication;
    return &communication;
}

void TCPCommunication::connectToCashGameServer() {
    connectToFirst(session().cashGameServers, TCPConnectionHandler::CashGame);
}

void TCPCommunication::connectToTourneyServer() {
    connectToFirst(session().tourneyServers, TCPConnectionHandler::Tourney);
}

void TCPCommunication::connectToServerWithId(int /*id*/) {
    connectToCashGameServer();
}

void TCPCommunication::disconnect() {
    TCPConnectionHandler::sharedTCPConnectionHandler()->publicDisconnect();
}

void TCPCommunication::resendLastMessage() {
    TCPWriter::sharedTCPWriter()->resendLastMessage();
}

void TCPCommunication::sendPing() {
    sendEmpty<packetType::Ping>();
}
void TCPCommunication::sendQuit() {
    sendEmpty<packetType::Quit>();
}

void TCPCommunication::sendLogin(const std::string& a, const std::string& b) {
    // The second text is tried only if the first was accepted, and a refusal of either one means
    // that no login is sent.
    send<packetType::Login>([&](auto& p) { return p.template setText<0>(a) && p.template setText<1>(b); });
}

// The key is taken from the session, so it has to be stored there before this call.
void TCPCommunication::sendAuth() {
    sendTextOnly<packetType::Auth>(session().authKey);
}
void TCPCommunication::sendFold() {
    sendSerialAndTable<packetType::Fold>();
}
void TCPCommunication::sendCheck() {
    sendSerialAndTable<packetType::Check>();
}
void TCPCommunication::sendCall() {
    sendSerialAndTable<packetType::Call>();
}
void TCPCommunication::sendRaise(unsigned amount) {
    sendSerialTableAmount<packetType::Raise>(amount);
}

// The table comes from the caller and is not written to the session. Later calls such as sendSit
// still use the session's current table, so that value must be updated separately.
void TCPCommunication::sendTableJoin(unsigned tableId) {
    send<packetType::TableJoin>([tableId](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = tableId;
        return true;
    });
}

void TCPCommunication::sendTableSelect(const std::string& filter) {
    sendTextOnly<packetType::TableSelect>(filter);
}
void TCPCommunication::sendSit() {
    sendSerialAndTable<packetType::Sit>();
}

void TCPCommunication::sendSeat(signed char seat) {
    send<packetType::Seat>([seat](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        // The cast maps negative seats to the top of the byte range: -1 is stored as 255.
        p.template get<2>() = static_cast<unsigned char>(seat);
        return true;
    });
}

// The seat is read from the session, so the session's seat and table must not be reset until after
// this call.
void TCPCommunication::sendPlayerLeave() {
    send<packetType::PlayerLeave>([](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        p.template get<2>() = session().seatIndex;
        return true;
    });
}

void TCPCommunication::sendSitOut() {
    sendSerialAndTable<packetType::SitOut>();
}
void TCPCommunication::sendTableQuit() {
    sendSerialAndTable<packetType::TableQuit>();
}
void TCPCommunication::sendBuyIn(unsigned amount) {
    sendSerialTableAmount<packetType::BuyIn>(amount);
}
void TCPCommunication::sendRebuy(unsigned amount) {
    sendSerialTableAmount<packetType::Rebuy>(amount);
}

// The message is the third member, behind serial and table; if setText refuses it, the packet is
// dropped.
void TCPCommunication::sendChat(const std::string& message) {
    send<packetType::Chat>([&](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        return p.template setText<2>(message);
    });
}

// Called with "x", "y", "z", it fills members 2, 3 and 4 with "x", "z", "y".
void TCPCommunication::sendPlayerInfo(const std::string& a, const std::string& b, const std::string& c) {
    send<packetType::PlayerInfo>([&](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        // The server expects the second and third texts the other way round.
        return p.template setText<2>(a) && p.template setText<3>(c) && p.template setText<4>(b);
    });
}

// This packet carries neither serial nor table. The text is member 0 but is set last, so that its
// result can be returned; the order of the assignments does not matter, as each member has its own
// index. A c of -1 is stored as 255.
void TCPCommunication::sendHandSelect(const std::string& a, unsigned b, signed char c) {
    send<packetType::HandSelect>([&](auto& p) {
        p.template get<1>() = b;
        p.template get<2>() = static_cast<unsigned char>(c);
        return p.template setText<0>(a);
    });
}

void TCPCommunication::sendHandSelectAll(const std::string& a) {
    sendTextOnly<packetType::HandSelectAll>(a);
}
void TCPCommunication::sendGetUserInfo(unsigned a) {
    sendU32Only<packetType::GetUserInfo>(a);
}
void TCPCommunication::sendAnte(unsigned amount) {
    sendSerialTableAmount<packetType::Ante>(amount);
}

// Two values follow the serial and table, so the three-member helper does not fit; a goes to
// member 2 and b to member 3.
void TCPCommunication::sendBlind(unsigned a, unsigned b) {
    send<packetType::Blind>([a, b](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        p.template get<2>() = a;
        p.template get<3>() = b;
        return true;
    });
}

void TCPCommunication::sendWaitBigBlind() {
    sendSerialAndTable<packetType::WaitBigBlind>();
}
void TCPCommunication::sendAutoBlindAnte() {
    sendSerialAndTable<packetType::AutoBlindAnte>();
}
void TCPCommunication::sendNoAutoBlindAnte() {
    sendSerialAndTable<packetType::NoAutoBlindAnte>();
}
void TCPCommunication::sendLookCards() {
    sendSerialAndTable<packetType::LookCards>();
}
void TCPCommunication::sendTableRequestPlayersList() {
    sendSerialAndTable<packetType::TableRequestPlayersList>();
}
void TCPCommunication::sendGetPersonalInfo(unsigned a) {
    sendU32Only<packetType::GetPersonalInfo>(a);
}
void TCPCommunication::sendTourneySelect(const std::string& filter) {
    sendTextOnly<packetType::TourneySelect>(filter);
}

// Asks about the tourney the caller names, which need not be the session's current one.
void TCPCommunication::sendTourneyRequestPlayersList(unsigned tourneyId) {
    send<packetType::TourneyRequestPlayersList>([tourneyId](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = tourneyId;
        return true;
    });
}

// Registering does not change the session's current tourney, which sendTourneyUnregister reads.
void TCPCommunication::sendTourneyRegister(unsigned tourneyId) {
    send<packetType::TourneyRegister>([tourneyId](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = tourneyId;
        return true;
    });
}

// Takes the tourney from the session, not from an argument, so the current tourney must be the one
// to leave.
void TCPCommunication::sendTourneyUnregister() {
    send<packetType::TourneyUnregister>([](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = tourney();
        return true;
    });
}

void TCPCommunication::sendGetPlayerInfo() {
    sendEmpty<packetType::GetPlayerInfo>();
}

// The role is member 1, directly after the serial, where many other packets have the table.
void TCPCommunication::sendSetRole(const std::string& role) {
    send<packetType::SetRole>([&](auto& p) {
        p.template get<0>() = serial();
        return p.template setText<1>(role);
    });
}

void TCPCommunication::sendReadyToPlay() {
    sendSerialAndTable<packetType::ReadyToPlay>();
}
void TCPCommunication::sendProcessingHand() {
    sendSerialAndTable<packetType::ProcessingHand>();
}

// The byte is passed on as it is, not reduced to 0 or 1 as the flag in sendPokerAutoPlay is.
void TCPCommunication::sendAutoMuck(unsigned char a) {
    send<packetType::AutoMuck>([a](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        p.template get<2>() = a;
        return true;
    });
}

void TCPCommunication::sendMuckAccept() {
    sendSerialAndTable<packetType::MuckAccept>();
}
void TCPCommunication::sendMuckDeny() {
    sendSerialAndTable<packetType::MuckDeny>();
}

// The numbers d and e go to members 4 and 5, behind the three texts. If any text is refused, the
// packet is dropped whole, so a partly filled one is not queued.
void TCPCommunication::sendCahsIn(const std::string& a, const std::string& b, const std::string& c,
                                  unsigned d, unsigned e) {
    send<packetType::CashIn>([&](auto& p) {
        p.template get<0>() = serial();
        p.template get<4>() = d;
        p.template get<5>() = e;
        return p.template setText<1>(a) && p.template setText<2>(b) && p.template setText<3>(c);
    });
}

void TCPCommunication::sendGetPlayerImage(unsigned a) {
    sendU32Only<packetType::GetPlayerImage>(a);
}
// The flag travels as a full u32, 1 for true and 0 for false, without the user serial.
void TCPCommunication::sendPokerExplain(bool a) {
    sendU32Only<packetType::PokerExplain>(a ? 1u : 0u);
}
void TCPCommunication::sendGetTourneyManager(unsigned a) {
    sendU32Only<packetType::GetTourneyManager>(a);
}

void TCPCommunication::sendPokerAutoPlay(bool a) {
    send<packetType::PokerAutoPlay>([a](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        p.template get<2>() = a ? 1 : 0;
        return true;
    });
}

void TCPCommunication::sendSetLocale(const std::string& a) {
    send<packetType::SetLocale>([&](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        return p.template setText<2>(a);
    });
}

// The tourney comes before the table here, while sendTourneyRebuy has the table first. The two
// must not be merged into one helper, or one of them would send its ids swapped.
void TCPCommunication::sendTourneyStart() {
    send<packetType::TourneyStart>([](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = tourney();
        p.template get<2>() = table();
        return true;
    });
}

// Both members come from the caller; the session's user and tourney are not consulted.
void TCPCommunication::sendGetTourneyPlayerStats(unsigned a, unsigned b) {
    send<packetType::GetTourneyPlayerStats>([a, b](auto& p) {
        p.template get<0>() = a;
        p.template get<1>() = b;
        return true;
    });
}

void TCPCommunication::sendTourneyCancel() {
    send<packetType::TourneyCancel>([](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = tourney();
        return true;
    });
}

// The table is member 1 and the tourney member 2, the reverse of sendTourneyStart.
void TCPCommunication::sendTourneyRebuy() {
    send<packetType::TourneyRebuy>([](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = table();
        p.template get<2>() = tourney();
        return true;
    });
}

// Member 1 is a fixed 0, not the session's table. The flag e is member 6, behind both texts, yet
// can be set before them because members are reached by index.
void TCPCommunication::sendTablePicker(unsigned a, unsigned b, const std::string& c, const std::string& d,
                                       bool e) {
    send<packetType::TablePicker>([&](auto& p) {
        p.template get<0>() = serial();
        p.template get<1>() = 0;
        p.template get<2>() = a;
        p.template get<3>() = b;
        p.template get<6>() = e ? 1 : 0;
        return p.template setText<4>(c) && p.template setText<5>(d);
    });
}
