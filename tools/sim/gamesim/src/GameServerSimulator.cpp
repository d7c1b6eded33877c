/*
 * Simulates a poker server on a loopback port, with connections, tables and timers all run by one
 * io thread. A session cuts received bytes into greetings and frames, checks table requests
 * against its seating state and hands them to the table's dealer. The dealer's events come back
 * through dispatch(), which updates the hand records, tells the sessions at that table and then
 * flushes them. Callers on other threads post tasks to m_io to act on this state, and read the
 * recorded events and hands under m_mutex.
 */
#include "gamesim/GameServerSimulator.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include "PacketFrames.h"
#include "loopback/LoopbackListener.h"
#include "net/Packet.h"
#include "net/PacketCodec.h"
#include "net/TCPPacketFactory.h"

namespace gamesim {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Must be the length of kGreeting, since process() compares and erases this many bytes.
constexpr std::size_t kGreetingSize = 12;
using frames::emptyFrame;
using frames::frameOf;
using frames::makePacket;

}  // namespace

const char* kindName(SimEvent::Kind kind) {
    switch (kind) {
        case SimEvent::Kind::Connected:
            return "Connected";
        case SimEvent::Kind::GreetingAnswered:
            return "GreetingAnswered";
        case SimEvent::Kind::GreetingRepeated:
            return "GreetingRepeated";
        case SimEvent::Kind::AuthAccepted:
            return "AuthAccepted";
        case SimEvent::Kind::AuthRefused:
            return "AuthRefused";
        case SimEvent::Kind::RoleSet:
            return "RoleSet";
        case SimEvent::Kind::PingSent:
            return "PingSent";
        case SimEvent::Kind::PingAnswered:
            return "PingAnswered";
        case SimEvent::Kind::FrameReceived:
            return "FrameReceived";
        case SimEvent::Kind::TablesListed:
            return "TablesListed";
        case SimEvent::Kind::TableJoined:
            return "TableJoined";
        case SimEvent::Kind::SeatTaken:
            return "SeatTaken";
        case SimEvent::Kind::BoughtIn:
            return "BoughtIn";
        case SimEvent::Kind::SatDown:
            return "SatDown";
        case SimEvent::Kind::Acted:
            return "Acted";
        case SimEvent::Kind::Left:
            return "Left";
        case SimEvent::Kind::TableQuit:
            return "TableQuit";
        case SimEvent::Kind::QuitRepeated:
            return "QuitRepeated";
        case SimEvent::Kind::RepeatIgnored:
            return "RepeatIgnored";
        case SimEvent::Kind::Refused:
            return "Refused";
        case SimEvent::Kind::ClientFault:
            return "ClientFault";
        case SimEvent::Kind::HandStarted:
            return "HandStarted";
        case SimEvent::Kind::HandEnded:
            return "HandEnded";
        case SimEvent::Kind::DealerFault:
            return "DealerFault";
        case SimEvent::Kind::ProtocolError:
            return "ProtocolError";
        case SimEvent::Kind::TimedOut:
            return "TimedOut";
        case SimEvent::Kind::Closed:
            return "Closed";
        case SimEvent::Kind::Suspended:
            return "Suspended";
        case SimEvent::Kind::Resumed:
            return "Resumed";
        case SimEvent::Kind::PlaceRestored:
            return "PlaceRestored";
    }
    return "?";
}

/// One client connection and its place in the session sequence. Simulator thread only.
class GameServerSimulator::Session : public std::enable_shared_from_this<GameServerSimulator::Session> {
  public:
    // Goes forward only: the greeting answer leads to AwaitAuth, an accepted key to Authenticated.
    // Closed can follow any of them and is final; handlers that still arrive afterwards test for
    // it and return.
    enum class State { AwaitGreeting, AwaitAuth, Authenticated, Closed };

    Session(GameServerSimulator& owner, tcp::socket socket, int id)
        : m_owner(owner),
          m_socket(std::move(socket)),
          m_deadline(m_socket.get_executor()),
          m_pingTimer(m_socket.get_executor()),
          m_id(id) {}

    void start() {
        // The connection's player is settled here, before the client has said anything; the auth
        // key is later checked against this serial. start() needs a shared_ptr owner already,
        // because read() and expectWithin() call shared_from_this().
        m_serial = m_owner.m_options.serialForConnection ? m_owner.m_options.serialForConnection() : 1;
        event(SimEvent::Kind::Connected);
        send(kGreeting);
        expectWithin("the greeting answer");
        read();
    }

    void close() {
        // A second call does nothing, so the seat is released and Closed recorded once. The state
        // is set before the timers and the socket are cancelled, so their aborted handlers find
        // the session closed.
        if (m_state == State::Closed) return;
        m_state = State::Closed;
        m_deadline.cancel();
        m_pingTimer.cancel();
        boost::system::error_code ignored;
        // An outage ends the connection with a reset: nothing of it stays on the server's port.
        if (m_outage)
            m_socket.set_option(asio::socket_base::linger(true, 0), ignored);
        else
            m_socket.shutdown(tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
        // An Arrived seat is only reserved, so it is given back unless kept for an outage. A
        // player who has bought in stays seated with the dealer, where onJoin() finds the seat
        // again through seatOf().
        if (m_seating == Seating::Arrived && !m_placeKept)
            if (SimTable* t = table()) t->dealer().release(m_seat);
        event(SimEvent::Kind::Closed);
        m_owner.forget(this);
    }

    /// The server goes down: the connection closes, and an authenticated player's place at a table
    /// is kept for the player's next connection.
    void closeForOutage() {
        if (m_state == State::Authenticated && m_tableId != 0) {
            m_owner.m_keptPlaces[m_serial] = {m_tableId,          m_seat,   static_cast<int>(m_seating),
                                              m_expectProcessing, m_onTurn, m_sawHandStart,
                                              m_misreported};
            m_placeKept = true;
        }
        // Set before close() runs, which reads it to choose the reset. With writes still queued,
        // the handler of the last one closes the connection instead.
        m_outage = true;
        // What the table was told goes out first: the client's model must not miss it.
        if (m_outgoing.empty())
            close();
        else
            m_closeAfterWrite = true;
    }

  private:
    /// After an outage: the player's place at its table, as the last connection left it.
    void restoreKeptPlace() {
        // Called once the key is accepted. The entry is taken out, so it serves one connection;
        // when the last one goes, the tables start again without waiting for the timer set by
        // resume(). With two players kept, the first to return leaves the tables waiting and the
        // second releases them.
        const auto it = m_owner.m_keptPlaces.find(m_serial);
        if (it == m_owner.m_keptPlaces.end()) return;
        const KeptPlace place = it->second;
        m_owner.m_keptPlaces.erase(it);
        m_tableId = place.tableId;
        m_seat = place.seat;
        m_seating = static_cast<Seating>(place.seating);
        m_expectProcessing = place.expectProcessing;
        m_onTurn = place.onTurn;
        m_sawHandStart = place.sawHandStart;
        m_misreported = place.misreported;
        m_joinCompleted = true;
        tableEvent(SimEvent::Kind::PlaceRestored, m_seat);
        if (m_owner.m_keptPlaces.empty()) m_owner.releaseTables();
    }

    void event(SimEvent::Kind kind, int count = 0, std::string text = {}) {
        m_owner.record({kind, m_id, m_serial, count, std::move(text)});
    }

    void fail(SimEvent::Kind kind, std::string why) {
        event(kind, 0, std::move(why));
        close();
    }

    void read() {
        auto self = shared_from_this();
        // One read is outstanding at a time, and the captured self keeps the session and m_chunk
        // alive until it ends. A frame may span several reads, so the bytes gather in m_input.
        m_socket.async_read_some(asio::buffer(m_chunk),
                                 [self](const boost::system::error_code& error, std::size_t n) {
                                     if (self->m_state == State::Closed) return;
                                     if (error) {
                                         self->close();
                                         return;
                                     }
                                     self->m_input.append(self->m_chunk.data(), n);
                                     self->process();
                                     if (self->m_state != State::Closed) self->read();
                                 });
    }

    /// Cuts the input into greetings and frames, as far as it is complete.
    void process() {
        while (!m_input.empty() && m_state != State::Closed) {
            // The greeting has no frame header, so it is matched first. If 5 bytes have come and
            // equal the first 5 of kGreeting, the loop waits for the other 7; one differing byte
            // makes the input a frame, or a protocol error while the greeting is still awaited.
            const std::size_t prefix = std::min(m_input.size(), kGreetingSize);
            if (m_input.compare(0, prefix, kGreeting, prefix) == 0) {
                if (prefix < kGreetingSize) return;
                m_input.erase(0, kGreetingSize);
                onGreeting();
                continue;
            }
            if (m_state == State::AwaitGreeting) {
                fail(SimEvent::Kind::ProtocolError, "expected the greeting answer");
                return;
            }
            if (m_input.size() < wire::kFrameHeaderSize) return;
            const wire::FrameHeader header = wire::readFrameHeader(m_input.data());
            if (m_input.size() < header.frameSize()) return;
            // The payload is copied before the frame is erased, as the handler needs it after
            // m_input has moved on. Several frames received together are handled in order by the
            // loop.
            const std::string payload = m_input.substr(wire::kFrameHeaderSize, header.length);
            m_input.erase(0, header.frameSize());
            onFrame(header.type, payload);
        }
    }

    void onGreeting() {
        if (m_state != State::AwaitGreeting) {
            event(SimEvent::Kind::GreetingRepeated);
            return;
        }
        m_state = State::AwaitAuth;
        event(SimEvent::Kind::GreetingAnswered);
        // Both frames go out in one write, the serial ahead of the auth request. The deadline
        // below replaces the one for the greeting.
        send(frameOf<packetType::Serial>([this](auto& p) { p.template get<0>() = m_serial; }) +
             emptyFrame<packetType::AuthRequest>());
        expectWithin("the auth key");
    }

  public:
    /// Tells the connection what happened at its table (sent with `flush`) and follows the hand.
    void tell(const DealerEvent& e, const TableDealer& table) {
        // Only in a hand told from its start: a joining client is not told the earlier bets.
        if (e.kind == DealerEvent::Kind::HandStarted) m_sawHandStart = true;
        // With misreportOneStack, the first pot share of a hand followed from its start is told
        // with a stack one too high: 500 goes out as 501, in place of the event's usual frames.
        // m_misreported limits this to once, also across an outage, since it is kept with the
        // place.
        if (e.kind == DealerEvent::Kind::PotShare && m_owner.m_options.misreportOneStack && m_sawHandStart &&
            !m_misreported) {
            m_misreported = true;
            m_pending += TableFrames::chips(e.serial, table.config().id, 0, e.stack + 1);
        } else {
            m_pending += TableFrames::forEvent(e, table, m_serial);
        }
        const bool own = e.serial == m_serial && m_serial != 0;
        switch (e.kind) {
            case DealerEvent::Kind::HandStarted:
                // The client owes one ProcessingHand for this start; onProcessing() clears the
                // flag.
                m_expectProcessing = true;
                m_onTurn = false;
                break;
            case DealerEvent::Kind::TurnStarted:
                m_onTurn = own;
                break;
            case DealerEvent::Kind::Action:
            case DealerEvent::Kind::TimedOut:
                if (own) m_onTurn = false;
                break;
            case DealerEvent::Kind::Left:
                if (own) leftSeat();
                break;
            default:
                break;
        }
    }

    void queue(const std::string& frames) { m_pending += frames; }

    // Sends what was queued as one write. After a join, the running byte total marks the end of
    // its answer: with 300 bytes queued earlier and an answer of 200, the mark is 500, and
    // written() completes the join when 500 bytes have gone out.
    void flush() {
        if (!m_pending.empty()) send(std::exchange(m_pending, {}));
        if (m_joinAnswerQueued) {
            m_joinAnswerQueued = false;
            m_joinAnswerEnd = m_bytesQueued;
        }
    }

    std::uint32_t tableId() const { return m_tableId; }

  private:
    void onFrame(unsigned char type, const std::string& payload) {
        // The client resends its last message after the role that follows the authentication.
        if (m_state == State::Authenticated && type != packetType::Ping && type != packetType::SetRole) {
            // Kept in the owner by serial, so it outlives the connection. If the player's last
            // frame was a fold and the first one after a new authentication is the same fold,
            // m_maybeRepeat is set until the next such frame. It matters only in fault(): a repeat
            // that is still valid is carried out as usual.
            std::string& last = m_owner.m_lastFrame[m_serial];
            m_maybeRepeat = m_firstAfterAuth && last == std::string(1, static_cast<char>(type)) + payload;
            m_firstAfterAuth = false;
            last = std::string(1, static_cast<char>(type)) + payload;
        }
        // Table frames are taken only after authentication; before it they fall to the switch and
        // are just recorded. The flush sends whatever the handler queued as its answer.
        if (m_state == State::Authenticated && onTableFrame(type, payload)) {
            flush();
            return;
        }
        switch (type) {
            case packetType::Auth:
                return onAuth(payload);
            case packetType::SetRole:
                return onRole(payload);
            case packetType::Ping:
                // An answer stops the deadline. A ping that was not awaited is the client's own
                // and is recorded like any other frame.
                if (m_pingOutstanding) {
                    m_pingOutstanding = false;
                    m_deadline.cancel();
                    event(SimEvent::Kind::PingAnswered, m_pingsSent);
                    return;
                }
                [[fallthrough]];
            default:
                event(SimEvent::Kind::FrameReceived, type);
        }
    }

    void onAuth(const std::string& payload) {
        if (m_state != State::AwaitAuth) {
            event(SimEvent::Kind::FrameReceived, packetType::Auth);
            return;
        }
        auto packet = makePacket<packetType::Auth>(payload);
        const std::string key = packet ? packet->template get<0>().second : std::string();
        const auto& check = m_owner.m_options.checkAuthKey;
        m_deadline.cancel();
        // With no checkAuthKey set, no key is accepted.
        if (!check || !check(m_serial, key)) {
            event(SimEvent::Kind::AuthRefused);
            send(frameOf<packetType::AuthRefused>(
                [](auto& p) { p.template setText<0>("authentication refused"); }));
            // Closing waits for the write handler; calling close() here would cut off the refusal.
            m_closeAfterWrite = true;
            return;
        }
        m_state = State::Authenticated;
        m_firstAfterAuth = true;
        event(SimEvent::Kind::AuthAccepted);
        send(emptyFrame<packetType::AuthOK>());
        restoreKeptPlace();
        schedulePing();
    }

    void onRole(const std::string& payload) {
        if (m_state != State::Authenticated) {
            send(frameOf<packetType::CommonError>(
                [](auto& p) { p.template setText<0>("not authenticated"); }));
            event(SimEvent::Kind::FrameReceived, packetType::SetRole, "before authentication");
            return;
        }
        auto packet = makePacket<packetType::SetRole>(payload);
        const std::string role = packet ? packet->template get<1>().second : std::string();
        const std::uint32_t serial = packet ? packet->template get<0>() : 0;
        event(SimEvent::Kind::RoleSet, 0, role);
        send(frameOf<packetType::Type124>([&](auto& p) {
            p.template get<0>() = serial;
            p.template setText<1>(role);
        }));
    }

    // Steps a player goes through: Arrived has a reserved seat, BoughtIn has chips at the dealer,
    // AutoBlind has answered about the blinds, Seated has sat down. onSeat(), onBuyIn(),
    // onAutoBlind() and onSit() lead from one to the next. Leaving goes back to None, and a join
    // that finds the player still seated enters at AutoBlind.
    enum class Seating { None, Arrived, BoughtIn, AutoBlind, Seated };

    void tableEvent(SimEvent::Kind kind, int count = 0, std::string text = {}) {
        m_owner.record({kind, m_id, m_serial, count, std::move(text), m_tableId});
    }

    /// A broken rule of the client: recorded and answered with an error, as a server would. A frame
    /// resent right after re-authentication is the client's repeat, not a fault.
    void fault(int type, const std::string& why) {
        if (m_maybeRepeat) {
            tableEvent(SimEvent::Kind::RepeatIgnored, type, why);
            return;
        }
        tableEvent(SimEvent::Kind::ClientFault, type, "packet " + std::to_string(type) + ": " + why);
        queue(TableFrames::error(m_serial, m_tableId, why, 1, type));
    }

    /// A correct request the server cannot grant.
    void refuse(int type, const std::string& why) {
        // Kept out of faults(), which returns ClientFault and DealerFault only.
        tableEvent(SimEvent::Kind::Refused, type, why);
        queue(TableFrames::error(m_serial, m_tableId, why, 2, type));
    }

    bool ownSerial(std::uint32_t serial, int type) {
        if (serial == m_serial) return true;
        fault(type, "serial " + std::to_string(serial) + " is not the connection's");
        return false;
    }

    /// The packet names the joined table and comes from the connection's player.
    bool atTable(std::uint32_t serial, std::uint32_t tableId, int type) {
        if (!ownSerial(serial, type)) return false;
        // The test for 0 keeps a packet naming table 0 from passing while no table is joined. Past
        // this check table() finds its table, since m_tableId was taken from one in m_tables.
        if (m_tableId != 0 && tableId == m_tableId) return true;
        fault(type, m_tableId == 0 ? "no table joined"
                                   : "table " + std::to_string(tableId) + " is not the joined one");
        return false;
    }

    SimTable* table() { return m_owner.tableById(m_tableId); }

    template <packetType::type T>
    engine::RefPtr<PacketOf<T>> read(const std::string& payload) {
        return makePacket<T>(payload);
    }

    /// The table packets; false for the others.
    bool onTableFrame(unsigned char type, const std::string& payload) {
        switch (type) {
            case packetType::TableSelect:
                // The comma runs the handler and then yields true, so a frame that was faulted or
                // refused still counts as handled.
                return onTableSelect(), true;
            case packetType::TourneySelect:
                return queue(TableFrames::tourneyList(m_owner.m_options.tourneys)), true;
            case packetType::TourneyRegister:
                return onTourney<packetType::TourneyRegister>(payload), true;
            case packetType::TourneyUnregister:
                return onTourney<packetType::TourneyUnregister>(payload), true;
            case packetType::TableJoin:
                return onJoin(payload), true;
            case packetType::Seat:
                return onSeat(payload), true;
            case packetType::BuyIn:
                return onBuyIn(payload), true;
            case packetType::AutoBlindAnte:
                return onAutoBlind<packetType::AutoBlindAnte>(payload), true;
            case packetType::NoAutoBlindAnte:
                return onAutoBlind<packetType::NoAutoBlindAnte>(payload), true;
            case packetType::Sit:
                return onSit(payload), true;
            case packetType::SitOut:
                return onSitOut(payload), true;
            case packetType::ProcessingHand:
                return onProcessing(payload), true;
            case packetType::Fold:
                return onAction<packetType::Fold>(payload, ActionKind::Fold), true;
            case packetType::Check:
                return onAction<packetType::Check>(payload, ActionKind::Check), true;
            case packetType::Call:
                return onAction<packetType::Call>(payload, ActionKind::Call), true;
            case packetType::Raise:
                return onAction<packetType::Raise>(payload, ActionKind::Raise), true;
            case packetType::PlayerLeave:
                return onLeave(payload), true;
            case packetType::TableQuit:
                return onQuit(payload), true;
            case packetType::Rebuy:
                return onRebuy(payload), true;
            default:
                return false;
        }
    }

    void onTableSelect() {
        std::vector<const TableDealer*> dealers;
        for (const auto& t : m_owner.m_tables) dealers.push_back(&t->dealer());
        queue(TableFrames::tableList(dealers));
        tableEvent(SimEvent::Kind::TablesListed, static_cast<int>(dealers.size()));
    }

    // Registering and unregistering are answered alike, by sending the packet type back with the
    // tourney id in the table's place. No registration is kept, so a repeat gets the same answer.
    template <packetType::type T>
    void onTourney(const std::string& payload) {
        auto p = read<T>(payload);
        if (!p || !ownSerial(p->template get<0>(), T)) return;
        const std::uint32_t id = p->template get<1>();
        const auto& tourneys = m_owner.m_options.tourneys;
        if (std::none_of(tourneys.begin(), tourneys.end(),
                         [id](const TourneyConfig& t) { return t.id == id; }))
            return refuse(T, "no such tourney");
        queue(TableFrames::serialAndTable(T, m_serial, id));
    }

    void onJoin(const std::string& payload) {
        auto p = read<packetType::TableJoin>(payload);
        if (!p || !ownSerial(p->get<0>(), packetType::TableJoin)) return;
        SimTable* t = m_owner.tableById(p->get<1>());
        if (!t) return fault(packetType::TableJoin, "no table " + std::to_string(p->get<1>()));
        m_tableId = t->id();
        const TableDealer& dealer = t->dealer();
        queue(TableFrames::joining(dealer, m_serial));
        // The join completes once its answer is written; what the client sends before then was
        // sent before it could have seen the answer.
        m_joinCompleted = false;
        m_joinAnswerQueued = true;
        // A client that joins during a hand owes a ProcessingHand for it too.
        m_expectProcessing = dealer.handRunning();
        m_onTurn = false;
        m_seat = dealer.seatOf(m_serial);
        m_seating = Seating::None;
        if (m_seat >= 0) {
            // Seated still (the connection came back): the client is told it sits with its chips.
            m_seating = Seating::AutoBlind;
            queue(TableFrames::serialAndTable(packetType::AutoBlindAnte, m_serial, m_tableId));
            // Without this, a player returning during its own turn could not act, as the
            // TurnStarted event is already past.
            m_onTurn = dealer.turnSeat() == m_seat;
        }
        tableEvent(SimEvent::Kind::TableJoined, static_cast<int>(m_tableId));
    }

    void onSeat(const std::string& payload) {
        auto p = read<packetType::Seat>(payload);
        if (!p || !atTable(p->get<0>(), p->get<1>(), packetType::Seat)) return;
        if (!m_joinCompleted) return fault(packetType::Seat, "seat before the join completed");
        if (m_seating != Seating::None) return fault(packetType::Seat, "already seated");
        TableDealer& dealer = table()->dealer();
        int seat = p->get<2>();
        // 255 asks for any seat. The first of seats 0 to 8 with neither a player nor a reservation
        // is taken: with 0 and 1 occupied and 2 reserved, that is seat 3.
        if (seat == 255) {
            seat = -1;
            for (int i = 0; i < 9 && seat < 0; ++i)
                if (dealer.seat(i).serial == 0 && dealer.reservedBy(i) == 0) seat = i;
            if (seat < 0) return refuse(packetType::Seat, "no free seat");
        }
        if (seat > 8) return fault(packetType::Seat, "no seat " + std::to_string(seat));
        // Losing a seat to another player is refused, not faulted, so it does not show up in
        // faults().
        if (!dealer.reserve(seat, m_serial)) return refuse(packetType::Seat, "seat taken");
        m_seat = seat;
        m_seating = Seating::Arrived;
        m_owner.broadcast(m_tableId, TableFrames::arrival(dealer, seat, m_serial, name(), false, false));
        tableEvent(SimEvent::Kind::SeatTaken, seat);
    }

    void onBuyIn(const std::string& payload) {
        auto p = read<packetType::BuyIn>(payload);
        if (!p || !atTable(p->get<0>(), p->get<1>(), packetType::BuyIn)) return;
        if (m_seating != Seating::Arrived)
            return fault(packetType::BuyIn, "buy-in without an arrival to buy in for");
        const std::uint32_t amount = p->get<2>();
        const auto& bankroll = m_owner.m_options.bankrollOf;
        if (bankroll && amount > bankroll(m_serial))
            return fault(packetType::BuyIn, "buy-in above the bankroll");
        SimTable* t = table();
        const std::string error = t->dealer().sit(m_seat, m_serial, name(), amount, true);
        // An empty text means the dealer took the player. On an error the seating stays Arrived,
        // and a further buy-in may be tried.
        if (!error.empty()) return fault(packetType::BuyIn, error);
        m_seating = Seating::BoughtIn;
        tableEvent(SimEvent::Kind::BoughtIn, static_cast<int>(amount));
        m_owner.dispatch(*t, t->takeEvents());
    }

    template <packetType::type T>
    void onAutoBlind(const std::string& payload) {
        auto p = read<T>(payload);
        if (!p || !atTable(p->template get<0>(), p->template get<1>(), T)) return;
        if (m_seating != Seating::BoughtIn) return fault(T, "automatic blinds before the buy-in answer");
        // Choosing or declining automatic blinds leads to the same step; only the packet type sent
        // back differs.
        m_seating = Seating::AutoBlind;
        queue(TableFrames::serialAndTable(T, m_serial, m_tableId));
    }

    void onSit(const std::string& payload) {
        auto p = read<packetType::Sit>(payload);
        if (!p || !atTable(p->get<0>(), p->get<1>(), packetType::Sit)) return;
        SimTable* t = table();
        const bool out = m_seat >= 0 && t->dealer().seat(m_seat).sittingOut;
        // Sit has two uses: the last step after the blinds answer, and the return from sitting
        // out. Only when the dealer shows the player sitting out is it told, and its events reach
        // the table; otherwise the packet is just sent back to this client.
        if (m_seating != Seating::AutoBlind && !(m_seating == Seating::Seated && out))
            return fault(packetType::Sit, "sit before the automatic-blind answer and not sitting out");
        m_seating = Seating::Seated;
        tableEvent(SimEvent::Kind::SatDown, m_seat);
        if (!out) return queue(TableFrames::serialAndTable(packetType::Sit, m_serial, m_tableId));
        t->dealer().sitIn(m_seat);
        m_owner.dispatch(*t, t->takeEvents());
    }

    void onSitOut(const std::string& payload) {
        auto p = read<packetType::SitOut>(payload);
        if (!p || !atTable(p->get<0>(), p->get<1>(), packetType::SitOut)) return;
        if (m_seating != Seating::Seated) return fault(packetType::SitOut, "sit out while not seated");
        SimTable* t = table();
        // The seating stays Seated, so that a later Sit is taken as the return from sitting out.
        t->dealer().sitOut(m_seat);
        m_owner.dispatch(*t, t->takeEvents());
    }

    void onProcessing(const std::string& payload) {
        auto p = read<packetType::ProcessingHand>(payload);
        if (!p || !atTable(p->get<0>(), p->get<1>(), packetType::ProcessingHand)) return;
        // Each hand start, or join during a hand, allows one answer; a second one is a fault.
        if (!m_expectProcessing) return fault(packetType::ProcessingHand, "no hand start to answer");
        m_expectProcessing = false;
    }

    template <packetType::type T>
    void onAction(const std::string& payload, ActionKind kind) {
        auto p = read<T>(payload);
        if (!p || !atTable(p->template get<0>(), p->template get<1>(), T)) return;
        SimTable* t = table();
        // Both must agree: m_onTurn follows what this client has been told, turnSeat() where the
        // dealer stands now.
        if (m_seat < 0 || !m_onTurn || t->dealer().turnSeat() != m_seat) return fault(T, "not on turn");
        std::uint32_t amount = 0;
        // Only the raise packet is asked for an amount; if constexpr keeps get<2>() from being
        // compiled for the others, which are recorded with amount 0.
        if constexpr (T == packetType::Raise) amount = p->template get<2>();
        const std::string error = t->dealer().act(m_seat, kind, amount, m_owner.now());
        if (!error.empty()) return fault(T, error);
        // Cleared before the dispatch, which can bring a TurnStarted for this same player;
        // clearing it afterwards would wipe out the new turn.
        m_onTurn = false;
        tableEvent(SimEvent::Kind::Acted, static_cast<int>(amount), actionName(kind));
        m_owner.dispatch(*t, t->takeEvents());
    }

    void onLeave(const std::string& payload) {
        auto p = read<packetType::PlayerLeave>(payload);
        if (!p || !atTable(p->get<0>(), p->get<1>(), packetType::PlayerLeave)) return;
        if (m_seating == Seating::None) return fault(packetType::PlayerLeave, "leave while not seated");
        standUp();
    }

    /// Frees the seat: a seated player leaves the dealer's table, a held seat is given back.
    void standUp() {
        SimTable* t = table();
        if (!t || m_seat < 0) return leftSeat();
        // A player known to the dealer leaves through it, and its events tell the table. For a
        // reservation no events are dispatched, so the PlayerLeave frame is built here, before
        // leftSeat() resets m_seat.
        if (t->dealer().seatOf(m_serial) >= 0) {
            t->dealer().leave(m_seat, m_owner.now());
            m_owner.dispatch(*t, t->takeEvents());
        } else {
            t->dealer().release(m_seat);
            m_owner.broadcast(m_tableId, frameOf<packetType::PlayerLeave>([&](auto& leave) {
                                  leave.template get<0>() = m_serial;
                                  leave.template get<1>() = m_tableId;
                                  leave.template get<2>() = static_cast<wire::u8>(m_seat);
                              }));
        }
        leftSeat();
    }

    // Can run twice for one departure, from tell() on the dealer's Left event and again from
    // standUp(); the seating test lets Left be recorded once.
    void leftSeat() {
        if (m_seating != Seating::None) tableEvent(SimEvent::Kind::Left, m_seat);
        m_seating = Seating::None;
        m_seat = -1;
        m_onTurn = false;
    }

    void onQuit(const std::string& payload) {
        auto p = read<packetType::TableQuit>(payload);
        if (!p || !ownSerial(p->get<0>(), packetType::TableQuit)) return;
        const std::uint32_t id = p->get<1>();
        // After a quit m_tableId is 0, so a second quit for the same table would otherwise be
        // faulted as having no table joined. The test of id for 0 is needed because m_quitTable
        // starts at 0.
        if (m_tableId == 0 && id != 0 && id == m_quitTable)
            return tableEvent(SimEvent::Kind::QuitRepeated, 0);
        if (!atTable(p->get<0>(), id, packetType::TableQuit)) return;
        standUp();
        tableEvent(SimEvent::Kind::TableQuit, static_cast<int>(id));
        m_quitTable = id;
        // Cleared only now, as standUp() and tableEvent() still need the table, and so that the
        // player's own departure is still sent to this client.
        m_tableId = 0;
        m_expectProcessing = false;
    }

    void onRebuy(const std::string& payload) {
        auto p = read<packetType::Rebuy>(payload);
        if (!p || !atTable(p->get<0>(), p->get<1>(), packetType::Rebuy)) return;
        if (m_seating != Seating::Seated) return fault(packetType::Rebuy, "rebuy while not seated");
        const auto& bankroll = m_owner.m_options.bankrollOf;
        if (bankroll && p->get<2>() > bankroll(m_serial))
            return fault(packetType::Rebuy, "rebuy above the bankroll");
        SimTable* t = table();
        const std::string error = t->dealer().rebuy(m_seat, p->get<2>());
        if (!error.empty()) return fault(packetType::Rebuy, error);
        m_owner.dispatch(*t, t->takeEvents());
    }

    std::string name() const {
        const auto& nameOf = m_owner.m_options.nameOf;
        return nameOf ? nameOf(m_serial) : "Player " + std::to_string(m_serial);
    }

    void schedulePing() {
        // The timer is re-armed even while an answer is outstanding, but then no ping is sent; the
        // missed ones are not made up. The ping deadline can share m_deadline, since the greeting
        // and auth waits are over by then.
        m_pingTimer.expires_after(m_owner.m_options.pingInterval);
        auto self = shared_from_this();
        m_pingTimer.async_wait([self](const boost::system::error_code& error) {
            if (error || self->m_state != State::Authenticated) return;
            // One ping at a time: the next goes out once the last was answered.
            if (!self->m_pingOutstanding) {
                self->m_pingOutstanding = true;
                ++self->m_pingsSent;
                self->event(SimEvent::Kind::PingSent, self->m_pingsSent);
                self->send(emptyFrame<packetType::Ping>());
                self->expectWithin("the answer to a ping");
            }
            self->schedulePing();
        });
    }

    /// Closes the connection unless the awaited answer comes (and cancels the deadline) in time.
    void expectWithin(const char* what) {
        // One timer serves all waits: setting a new time aborts the earlier wait, whose handler
        // returns on the error. The text is kept as a pointer until the handler runs, so it must
        // be a string literal or live as long.
        m_deadline.expires_after(m_owner.m_options.answerTimeout);
        auto self = shared_from_this();
        m_deadline.async_wait([self, what](const boost::system::error_code& error) {
            if (error || self->m_state == State::Closed) return;
            self->fail(SimEvent::Kind::TimedOut, what);
        });
    }

    // Only one write runs at a time. With a write under way the bytes wait in m_outgoing; the
    // count is 1 only when nothing was pending, and then writing starts here. After that the write
    // handler carries the queue on.
    void send(std::string bytes) {
        if (bytes.empty() || m_state == State::Closed) return;
        m_bytesQueued += bytes.size();
        m_outgoing.push_back(std::move(bytes));
        if (m_outgoing.size() == 1) writeNext();
    }

    void writeNext() {
        auto self = shared_from_this();
        // The buffer refers to the string at the front, so it stays there until the write has
        // ended; adding to the back of a deque does not move it.
        asio::async_write(m_socket, asio::buffer(m_outgoing.front()),
                          [self](const boost::system::error_code& error, std::size_t) {
                              if (self->m_state == State::Closed) return;
                              if (error) {
                                  self->close();
                                  return;
                              }
                              self->written(self->m_outgoing.front().size());
                              self->m_outgoing.pop_front();
                              if (!self->m_outgoing.empty())
                                  self->writeNext();
                              else if (self->m_closeAfterWrite)
                                  self->close();
                          });
    }

    // m_bytesWritten and m_bytesQueued count the same stream, so reaching the mark means the whole
    // join answer was handed to the socket. While m_joinAnswerQueued is set, the mark still
    // belongs to an earlier join and is not used.
    void written(std::size_t n) {
        m_bytesWritten += n;
        if (m_tableId != 0 && !m_joinAnswerQueued && m_bytesWritten >= m_joinAnswerEnd)
            m_joinCompleted = true;
    }

    GameServerSimulator& m_owner;
    tcp::socket m_socket;
    // The timers take the socket's executor in the constructor, so m_socket must be declared
    // before them.
    asio::steady_timer m_deadline;
    asio::steady_timer m_pingTimer;
    const int m_id;
    std::uint32_t m_serial = 0;
    State m_state = State::AwaitGreeting;
    std::array<char, 4096> m_chunk{};
    // Received bytes not yet cut into greetings or frames; may end in the middle of one.
    std::string m_input;
    std::deque<std::string> m_outgoing;
    bool m_closeAfterWrite = false;
    bool m_pingOutstanding = false;
    int m_pingsSent = 0;
    // Frames waiting for flush(); not yet counted in m_bytesQueued.
    std::string m_pending;
    bool m_firstAfterAuth = false;
    bool m_maybeRepeat = false;
    std::uint32_t m_tableId = 0;
    // The table last quit, for telling a repeated quit from a fault; 0 before the first.
    std::uint32_t m_quitTable = 0;
    // -1 without a seat; a reserved seat counts as one.
    int m_seat = -1;
    Seating m_seating = Seating::None;
    bool m_expectProcessing = false;
    bool m_onTurn = false;
    bool m_misreported = false;
    bool m_sawHandStart = false;
    std::uint64_t m_bytesQueued = 0;
    std::uint64_t m_bytesWritten = 0;
    std::uint64_t m_joinAnswerEnd = 0;
    bool m_joinAnswerQueued = false;
    bool m_joinCompleted = false;
    /// Closed by an outage with the player's place kept: its seat is not given up.
    bool m_placeKept = false;
    bool m_outage = false;
};

GameServerSimulator::GameServerSimulator(Options options) : m_options(std::move(options)), m_tick(m_io) {
    for (const TableConfig& config : m_options.tables)
        m_tables.push_back(std::make_unique<SimTable>(config, m_options.seed, m_options.bots));
}

GameServerSimulator::~GameServerSimulator() {
    stop();
}

bool GameServerSimulator::start() {
    if (m_started) return true;
    auto acceptor = simloopback::listenOnLoopback(m_io, m_options.port,
                                                  asio::socket_base::max_listen_connections, &m_lastError);
    if (!acceptor) return false;
    boost::system::error_code ec;
    // Read back from the socket, so it is the port really bound; resume() listens on it again.
    m_port = acceptor->local_endpoint(ec).port();
    m_acceptor = std::move(acceptor);
    m_startedAt = Clock::now();
    // The accept and the tick give m_io work before the thread starts; run() returns at once when
    // there is none. Until then nothing else uses this state, so no post is needed.
    doAccept();
    if (!m_tables.empty()) scheduleTick();
    try {
        m_thread = std::thread([this] { m_io.run(); });
    } catch (const std::system_error& e) {
        m_lastError = std::string("cannot start the simulator thread: ") + e.what();
        m_acceptor.reset();
        return false;
    }
    m_started = true;
    return true;
}

void GameServerSimulator::stop() {
    if (!m_started) return;
    m_started = false;
    // Sessions and the acceptor belong to the simulator thread, so they are closed there. stop()
    // then joins that thread and must not be called on it; after the join the members can be
    // cleared without a post.
    asio::post(m_io, [this] {
        boost::system::error_code ignored;
        if (m_acceptor) m_acceptor->close(ignored);
        m_tick.cancel();
        // A copy, because close() takes each session out of m_sessions through forget().
        const auto sessions = m_sessions;
        for (const auto& s : sessions) s->close();
        m_io.stop();
    });
    if (m_thread.joinable()) m_thread.join();
    m_sessions.clear();
    m_acceptor.reset();
}

// Drops the connections but goes on accepting, and the tables play on. No place is kept as in
// suspend(): a reserved seat is given back, while a bought-in player stays with the dealer.
void GameServerSimulator::closeClients() {
    if (!m_started) return;
    std::promise<void> done;
    asio::post(m_io, [this, &done] {
        const auto sessions = m_sessions;
        for (const auto& s : sessions) s->close();
        done.set_value();
    });
    done.get_future().wait_for(std::chrono::seconds(5));
}

bool GameServerSimulator::suspend() {
    if (!m_started) return false;
    std::promise<bool> done;
    asio::post(m_io, [this, &done] {
        if (m_suspended) return done.set_value(false);
        // A listening socket that is shut down stops listening but stays bound: a connect is
        // refused, and no other socket (a client's own end of a connect included) takes the port.
        boost::system::error_code ignored;
        // Ends the pending accept, whose handler returns on operation_aborted without starting
        // another. If the shutdown then fails, doAccept() starts a single new one and the server
        // goes on as before.
        m_acceptor->cancel(ignored);
        if (::shutdown(m_acceptor->native_handle(), SHUT_RDWR) != 0) {
            m_lastError = std::string("the port could not be held: ") + std::strerror(errno);
            doAccept();
            return done.set_value(false);
        }
        m_suspended = true;
        // No table moves on while the server is away. The timer then only keeps the thread's loop
        // running while nothing else is pending.
        m_tick.expires_after(std::chrono::hours(24));
        // Setting the new time has also aborted the wait of scheduleTick(), which therefore does
        // not schedule itself again.
        m_tick.async_wait([](const boost::system::error_code&) {});
        m_suspendedAt = Clock::now();
        const auto sessions = m_sessions;
        for (const auto& s : sessions) s->closeForOutage();
        record({SimEvent::Kind::Suspended, 0, 0, static_cast<int>(sessions.size()), {}});
        done.set_value(true);
    });
    auto answer = done.get_future();
    return answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready && answer.get();
}

bool GameServerSimulator::resume() {
    if (!m_started) return false;
    std::promise<bool> done;
    asio::post(m_io, [this, &done] {
        if (!m_suspended) return done.set_value(false);
        boost::system::error_code ignored;
        // The held socket must let go of the port before a new one can listen on it. If listening
        // fails, m_suspended stays set and resume() can be tried again.
        m_acceptor->close(ignored);
        auto acceptor = simloopback::listenOnLoopback(m_io, m_port, asio::socket_base::max_listen_connections,
                                                      &m_lastError);
        if (!acceptor) return done.set_value(false);
        m_acceptor = std::move(acceptor);
        m_suspended = false;
        doAccept();
        record({SimEvent::Kind::Resumed, 0, 0, 0, {}});
        // The tables wait for the players kept at them (bounded by the answer time-out): a hand
        // started before a player is back would not reach that player.
        if (m_keptPlaces.empty()) return done.set_value(releaseTables());
        // If all kept players return sooner, releaseTables() cancels this wait and the handler
        // does nothing.
        m_tick.expires_after(m_options.answerTimeout);
        m_tick.async_wait([this](const boost::system::error_code& error) {
            if (!error) releaseTables();
        });
        done.set_value(true);
    });
    auto answer = done.get_future();
    return answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready && answer.get();
}

bool GameServerSimulator::releaseTables() {
    // A zero m_suspendedAt means no time is held back, so whichever of the time-out and the last
    // returning player comes second changes nothing.
    if (m_suspended || m_suspendedAt == Clock::time_point{}) return false;
    // The tables' time goes on from where it stopped.
    m_startedAt += Clock::now() - m_suspendedAt;
    // With a start at 0 s, a suspension at 100 s and the release at 130 s, m_startedAt is now 30 s
    // and now() gives 100 s again.
    m_suspendedAt = {};
    m_tick.cancel();
    if (!m_tables.empty()) scheduleTick();
    return true;
}

int GameServerSimulator::openConnections() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

void GameServerSimulator::doAccept() {
    m_acceptor->async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        if (error) {
            // A cancelled or closed acceptor ends the loop; after any other error accepting goes
            // on.
            if (error == asio::error::operation_aborted || !m_acceptor->is_open()) return;
        } else {
            auto session = std::make_shared<Session>(*this, std::move(socket), m_nextConnection++);
            // Listed and counted before start(), as forget() looks the session up and lowers the
            // count when it closes.
            m_sessions.push_back(session);
            {
                std::lock_guard lock(m_mutex);
                ++m_open;
            }
            session->start();
        }
        doAccept();
    });
}

void GameServerSimulator::forget(const Session* session) {
    auto it = std::find_if(m_sessions.begin(), m_sessions.end(),
                           [session](const std::shared_ptr<Session>& s) { return s.get() == session; });
    if (it == m_sessions.end()) return;
    // Keep the session alive until the handler that closed it has returned.
    asio::post(m_io, [keep = *it] {});
    m_sessions.erase(it);
    std::lock_guard lock(m_mutex);
    --m_open;
}

TableDealer::Millis GameServerSimulator::now() const {
    return std::chrono::duration_cast<TableDealer::Millis>(Clock::now() - m_startedAt);
}

void GameServerSimulator::scheduleTick() {
    m_tick.expires_after(m_options.tick);
    m_tick.async_wait([this](const boost::system::error_code& error) {
        if (error) return;
        for (const auto& table : m_tables) dispatch(*table, table->step(now()));
        scheduleTick();
    });
}

SimTable* GameServerSimulator::tableById(std::uint32_t id) {
    for (const auto& table : m_tables)
        if (table->id() == id) return table.get();
    return nullptr;
}

// Carries one batch of dealer events to the records and the clients, in order. Each session at the
// table collects the frames of the whole batch, and the flush at the end sends them as one write.
void GameServerSimulator::dispatch(SimTable& table, const std::vector<DealerEvent>& events) {
    if (events.empty()) return;
    const auto sessions = m_sessions;
    for (const DealerEvent& e : events) {
        if (e.kind == DealerEvent::Kind::Fault)
            record({SimEvent::Kind::DealerFault, 0, 0, 0, e.text, table.id()});
        else if (e.kind == DealerEvent::Kind::HandStarted)
            record({SimEvent::Kind::HandStarted, 0, 0, static_cast<int>(e.handId), {}, table.id()});
        noteHand(table, e);
        for (const auto& s : sessions)
            if (s->tableId() == table.id()) s->tell(e, table.dealer());
        // Recorded after noteHand() has stored the hand, so a thread woken by HandEnded finds it
        // through handsSince(). The text lists the winners' serials, so two winners 12 and 7 give
        // "12 7".
        if (e.kind == DealerEvent::Kind::Winners) {
            std::string winners;
            for (int seat : e.seats)
                winners += (winners.empty() ? "" : " ") + std::to_string(table.dealer().seat(seat).serial);
            record({SimEvent::Kind::HandEnded, 0, 0, static_cast<int>(table.dealer().handId()), winners,
                    table.id()});
        }
    }
    for (const auto& s : sessions) s->flush();
}

void GameServerSimulator::noteHand(const SimTable& table, const DealerEvent& e) {
    using Kind = DealerEvent::Kind;
    // The table's current hand, used here on the simulator thread without the lock. HandStarted
    // resets it; the later events fill it in until Winners copies it to m_hands.
    HandRecord& hand = m_handsUnderWay[table.id()];
    const TableDealer& dealer = table.dealer();
    switch (e.kind) {
        case Kind::HandStarted:
            hand = HandRecord{};
            hand.table = table.id();
            hand.handId = e.handId;
            break;
        case Kind::Shows:
            if (e.cards.size() == 2) hand.shown[e.serial] = {e.cards[0], e.cards[1]};
            break;
        case Kind::PotShare:
            hand.shares.push_back({e.pot, e.serial, e.amount, e.value});
            break;
        case Kind::Winners: {
            for (int seat : e.seats) hand.winners.push_back(dealer.seat(seat).serial);
            // The dealer stands where the hand ended: the next deal waits for another step.
            // A seat held for a player who has not bought in yet shows that player with no chips.
            for (int i = 0; i < 9; ++i)
                if (dealer.seat(i).occupied())
                    hand.stacks[static_cast<std::size_t>(i)] = {dealer.seat(i).serial, dealer.seat(i).stack};
                else if (dealer.reservedBy(i) != 0)
                    hand.stacks[static_cast<std::size_t>(i)] = {dealer.reservedBy(i), 0};
            hand.board = dealer.board();
            hand.ledgerBalanced = dealer.ledgerActual() == dealer.ledgerExpected();
            std::lock_guard lock(m_mutex);
            m_hands.push_back(hand);
            break;
        }
        default:
            break;
    }
}

std::vector<HandRecord> GameServerSimulator::handsSince(std::size_t from) const {
    std::lock_guard lock(m_mutex);
    // The argument is the number of hands already seen: with 5 recorded, 3 gives the last two, and
    // 5 or more gives an empty list.
    if (from >= m_hands.size()) return {};
    return {m_hands.begin() + static_cast<std::ptrdiff_t>(from), m_hands.end()};
}

void GameServerSimulator::broadcast(std::uint32_t tableId, const std::string& frames) {
    const auto sessions = m_sessions;
    for (const auto& s : sessions)
        if (s->tableId() == tableId) {
            s->queue(frames);
            s->flush();
        }
}

// Runs inspect on the simulator thread with pointers to the live tables, so no step or request can
// change them meanwhile. Calling it on that thread, for example from within inspect, would block
// for ever, as the posted task could not run.
bool GameServerSimulator::withTables(const std::function<void(std::vector<SimTable*>&)>& inspect) {
    if (!m_started) return false;
    std::promise<void> done;
    asio::post(m_io, [this, &inspect, &done] {
        std::vector<SimTable*> tables;
        for (const auto& t : m_tables) tables.push_back(t.get());
        inspect(tables);
        done.set_value();
    });
    // Waited for to the end: the task refers to the caller's state.
    done.get_future().wait();
    return true;
}

std::vector<SimEvent> GameServerSimulator::faults() const {
    std::lock_guard lock(m_mutex);
    std::vector<SimEvent> out;
    // Refusals and ignored repeats are left out, since they do not count as a broken rule.
    for (const SimEvent& e : m_events)
        if (e.kind == SimEvent::Kind::ClientFault || e.kind == SimEvent::Kind::DealerFault) out.push_back(e);
    return out;
}

// Events are only added at the end here, so an index taken earlier still points at the same event
// in eventsSince() and waitForEvent().
void GameServerSimulator::record(SimEvent event) {
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
    m_changed.notify_all();
}

std::vector<SimEvent> GameServerSimulator::events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<SimEvent> GameServerSimulator::eventsSince(std::size_t from) const {
    std::lock_guard lock(m_mutex);
    if (from >= m_events.size()) return {};
    return {m_events.begin() + static_cast<std::ptrdiff_t>(from), m_events.end()};
}

// Events already recorded at or after the given index are looked at first, so one that came before
// the call is found at once. match runs with m_mutex held, and again for the same events after
// each wake-up, so it must not call the methods here that lock and should have no side effects. A
// time-out gives an empty optional.
std::optional<SimEvent> GameServerSimulator::waitForEvent(const std::function<bool(const SimEvent&)>& match,
                                                          std::chrono::milliseconds timeout,
                                                          std::size_t from) const {
    std::unique_lock lock(m_mutex);
    std::optional<SimEvent> found;
    m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < m_events.size(); ++i)
            if (match(m_events[i])) {
                // Copied, since the vector may grow and move once the lock is released.
                found = m_events[i];
                return true;
            }
        return false;
    });
    return found;
}

}  // namespace gamesim
