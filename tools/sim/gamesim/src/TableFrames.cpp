/*
 * Turns a poker dealer's events and current state into the binary frames a client reads, returned
 * as byte strings in which several frames may follow one another. A live event goes through
 * forEvent, which picks the frames for its kind, while joining describes a whole table to a
 * newcomer and calls replay to rebuild a hand in progress. Both end in the same small builders, so
 * a replayed hand has the same frames as a live one. Nothing is stored between calls: names,
 * serials and hand ids are read from the dealer at the time of the call. The viewer's serial
 * decides whose hole cards are shown.
 */
#include "gamesim/TableFrames.h"

#include "PacketFrames.h"

namespace gamesim {

using namespace frames;
using Kind = DealerEvent::Kind;

namespace {

// Stands for a face-down card, and also for a card number outside the deck of 0 to 51.
constexpr wire::u8 kHiddenCard = 255;

// Fits packet types whose first two fields are the serial and the table id, in that order. The
// type is a template argument, so a type known only at run time has to come through the switch in
// serialAndTable.
template <packetType::type T>
std::string serialTableFrame(std::uint32_t serial, std::uint32_t tableId) {
    return frameOf<T>([&](auto& p) {
        p.template get<0>() = serial;
        p.template get<1>() = tableId;
    });
}

// Like serialTableFrame, for types with an amount as their third field.
template <packetType::type T>
std::string serialTableAmountFrame(std::uint32_t serial, std::uint32_t tableId, std::uint32_t amount) {
    return frameOf<T>([&](auto& p) {
        p.template get<0>() = serial;
        p.template get<1>() = tableId;
        p.template get<2>() = amount;
    });
}

// Keeps one byte per card, so positions and count survive: 0 and 51 pass as they are, -1 and 52
// both become 255.
std::vector<wire::u8> cardBytes(const std::vector<int>& cards) {
    std::vector<wire::u8> bytes;
    for (int card : cards)
        bytes.push_back(card >= 0 && card < 52 ? static_cast<wire::u8>(card) : kHiddenCard);
    return bytes;
}

/// The structure text the client parses: "small-big_min-max".
std::string structureText(const BettingStructure& stakes) {
    // Whole numbers 1, 2, 40 and 200 give "1-2_40-200".
    return std::to_string(stakes.smallBlind) + "-" + std::to_string(stakes.bigBlind) + "_" +
           std::to_string(stakes.minBuyIn) + "-" + std::to_string(stakes.maxBuyIn);
}

// A frame shorter than its header gives an empty payload; without the check substr would throw for
// a start past the end.
std::string payloadOf(const std::string& frame) {
    return frame.size() < wire::kFrameHeaderSize ? std::string() : frame.substr(wire::kFrameHeaderSize);
}

}  // namespace

// Maps a run-time packet type to the matching template instance. A type not listed gives an empty
// string, which adds nothing when the caller appends it, so a new type of this shape needs its own
// case here.
std::string TableFrames::serialAndTable(int type, std::uint32_t serial, std::uint32_t tableId) {
    switch (type) {
        case packetType::Sit:
            return serialTableFrame<packetType::Sit>(serial, tableId);
        case packetType::TimeoutNotice:
            return serialTableFrame<packetType::TimeoutNotice>(serial, tableId);
        case packetType::SitOut:
            return serialTableFrame<packetType::SitOut>(serial, tableId);
        case packetType::AutoBlindAnte:
            return serialTableFrame<packetType::AutoBlindAnte>(serial, tableId);
        case packetType::NoAutoBlindAnte:
            return serialTableFrame<packetType::NoAutoBlindAnte>(serial, tableId);
        case packetType::TourneyRegister:
            return serialTableFrame<packetType::TourneyRegister>(serial, tableId);
        case packetType::TourneyUnregister:
            return serialTableFrame<packetType::TourneyUnregister>(serial, tableId);
        case packetType::BatchMode:
            return serialTableFrame<packetType::BatchMode>(serial, tableId);
        case packetType::StreamMode:
            return serialTableFrame<packetType::StreamMode>(serial, tableId);
        case packetType::Fold:
            return serialTableFrame<packetType::Fold>(serial, tableId);
        case packetType::Check:
            return serialTableFrame<packetType::Check>(serial, tableId);
        case packetType::Call:
            return serialTableFrame<packetType::Call>(serial, tableId);
        default:
            return {};
    }
}

// The counterpart of serialAndTable for types that carry an amount, with the same empty result for
// a type not listed.
std::string TableFrames::serialTableAmount(int type, std::uint32_t serial, std::uint32_t tableId,
                                           std::uint32_t amount) {
    switch (type) {
        case packetType::BuyIn:
            return serialTableAmountFrame<packetType::BuyIn>(serial, tableId, amount);
        case packetType::Rebuy:
            return serialTableAmountFrame<packetType::Rebuy>(serial, tableId, amount);
        case packetType::Raise:
            return serialTableAmountFrame<packetType::Raise>(serial, tableId, amount);
        default:
            return {};
    }
}

// States the player's chips as they stand, not as a change. Callers send it after the frame that
// explains the change, so the client ends on the dealer's own figures.
std::string TableFrames::chips(std::uint32_t serial, std::uint32_t tableId, std::uint32_t bet,
                               std::uint32_t money) {
    return frameOf<packetType::PlayerChips>([&](auto& p) {
        p.template get<0>() = serial;
        p.template get<1>() = tableId;
        p.template get<2>() = bet;
        p.template get<3>() = money;
    });
}

std::string TableFrames::error(std::uint32_t serial, std::uint32_t tableId, const std::string& message,
                               std::uint32_t code, int refused) {
    return frameOf<packetType::Error>([&](auto& p) {
        p.template get<0>() = serial;
        p.template get<1>() = tableId;
        (void)p.template setText<2>(message);
        p.template get<3>() = code;
        // One byte on the wire, so only values from 0 to 255 arrive unchanged.
        p.template get<4>() = static_cast<wire::u8>(refused);
    });
}

std::string TableFrames::table(const TableDealer& dealer) {
    const TableConfig& config = dealer.config();
    return frameOf<packetType::Table>([&](auto& p) {
        p.template get<0>() = config.id;
        // Must agree with the loops over nine seats in replay and joining.
        p.template get<1>() = 9;  // seats
        p.template get<5>() = static_cast<wire::u8>(dealer.occupiedSeats());
        // Whole seconds, with any fraction dropped: a turn of 1500 ms is sent as 1.
        p.template get<8>() =
            static_cast<wire::u16>(std::chrono::duration_cast<std::chrono::seconds>(config.turnTime).count());
        (void)p.template setText<11>(config.name);
        (void)p.template setText<12>("holdem");
        (void)p.template setText<13>(structureText(config.stakes));
        (void)p.template setText<14>(config.stakes.text());
    });
}

// Nests table descriptions in one frame. An empty list still gives a frame, with a count of 0. The
// pointers are dereferenced unchecked, so none may be null.
std::string TableFrames::tableList(const std::vector<const TableDealer*>& tables) {
    std::vector<wire::PacketItem> items;
    for (const TableDealer* t : tables) {
        // The item carries its own type and length, so the frame header comes off first.
        const std::string body = payloadOf(table(*t));
        // The length is 16 bits wide, so a body has to stay within 65535 bytes.
        items.emplace_back(static_cast<wire::u8>(packetType::Table), static_cast<wire::u16>(body.size()),
                           std::vector<char>(body.begin(), body.end()));
    }
    return frameOf<packetType::TableList>([&](auto& p) {
        setList<0>(p, items);
        p.template get<1>() = static_cast<wire::u32>(items.size());
    });
}

// Built like tableList, except that the inner Tourney frame is made on the spot because nothing
// else needs it.
std::string TableFrames::tourneyList(const std::vector<TourneyConfig>& tourneys) {
    std::vector<wire::PacketItem> items;
    for (const TourneyConfig& t : tourneys) {
        const std::string body = payloadOf(frameOf<packetType::Tourney>([&](auto& p) {
            p.template get<0>() = t.id;
            p.template get<2>() = t.buyIn;
            p.template get<8>() = t.maxPlayers;
            (void)p.template setText<17>(t.name);
        }));
        items.emplace_back(static_cast<wire::u8>(packetType::Tourney), static_cast<wire::u16>(body.size()),
                           std::vector<char>(body.begin(), body.end()));
    }
    return frameOf<packetType::TourneyList>([&](auto& p) {
        setList<0>(p, items);
        p.template get<1>() = static_cast<wire::u32>(items.size());
    });
}

// Takes only the table's id from the dealer; the player's details come from the caller, which must
// pass a serial and name belonging to that seat.
std::string TableFrames::arrival(const TableDealer& table, int seat, std::uint32_t serial,
                                 const std::string& name, bool boughtIn, bool sittingOut) {
    return frameOf<packetType::PlayerArrive>([&](auto& p) {
        p.template get<0>() = serial;
        p.template get<1>() = table.config().id;
        (void)p.template setText<2>(name);
        p.template get<7>() = sittingOut ? 1 : 0;
        p.template get<12>() = boughtIn ? 1 : 0;
        p.template get<13>() = static_cast<wire::u8>(seat);
    });
}

std::string TableFrames::holeCards(std::uint32_t serial, std::uint32_t tableId, const std::vector<int>& cards,
                                   bool shown) {
    // Hidden hands are two face-down cards whatever the cards argument holds, so the real values
    // never enter the frame.
    const std::vector<wire::u8> bytes =
        shown ? cardBytes(cards) : std::vector<wire::u8>{kHiddenCard, kHiddenCard};
    return frameOf<packetType::PlayerCards>([&](auto& p) {
        p.template get<0>() = serial;
        p.template get<1>() = tableId;
        setList<2>(p, bytes);
    });
}

// The hand id is the table's current one, so the frame must be built before the dealer moves on to
// another hand.
std::string TableFrames::stage(Stage stage, const TableDealer& table) {
    return frameOf<packetType::State>([&](auto& p) {
        p.template get<0>() = table.config().id;
        p.template get<1>() = table.handId();
        (void)p.template setText<2>(stageName(stage));
    });
}

// Sends the cards it is given as they are; replay passes the whole board up to a stage, not just
// the newest card.
std::string TableFrames::board(const std::vector<int>& cards, const TableDealer& table) {
    return frameOf<packetType::BoardCards>([&](auto& p) {
        p.template get<0>() = table.config().id;
        p.template get<1>() = table.handId();
        setList<2>(p, cardBytes(cards));
    });
}

// Announces a hand in three frames: who plays, the hand's id and player count, then the dealer's
// seat. The event holds seat numbers, and the serials are looked up in the table, so those seats
// must still hold the same players. Also used by replay with an event it makes up.
std::string TableFrames::handStarted(const DealerEvent& event, const TableDealer& table) {
    const std::uint32_t tableId = table.config().id;
    std::vector<std::uint32_t> serials;
    for (int seat : event.seats) serials.push_back(table.seat(seat).serial);
    // The in-game list's first member, read as a serial, is 0: no single player is meant.
    std::string out = frameOf<packetType::InGame>([&](auto& p) {
        p.template get<0>() = 0;
        p.template get<1>() = tableId;
        setList<2>(p, serials);
    });
    out += frameOf<packetType::Start>([&](auto& p) {
        p.template get<0>() = tableId;
        p.template get<4>() = event.handId;
        p.template get<5>() = static_cast<wire::u8>(serials.size());
    });
    out += frameOf<packetType::Dealer>([&](auto& p) {
        p.template get<0>() = tableId;
        // The dealer's seat fills both seat fields.
        p.template get<1>() = static_cast<wire::u8>(event.seat);
        p.template get<2>() = static_cast<wire::u8>(event.seat);
    });
    return out;
}

// Gives only the frame for the move itself; forEvent appends the chips that result. Only a raise
// carries an amount, since the other moves go out as serial and table alone.
std::string TableFrames::action(const DealerEvent& event, std::uint32_t tableId) {
    switch (event.action) {
        case ActionKind::Fold:
            return serialAndTable(packetType::Fold, event.serial, tableId);
        case ActionKind::Check:
            return serialAndTable(packetType::Check, event.serial, tableId);
        case ActionKind::Call:
            return serialAndTable(packetType::Call, event.serial, tableId);
        case ActionKind::Raise:
            return serialTableAmount(packetType::Raise, event.serial, tableId, event.amount);
    }
    return {};
}

// Gives the frames one viewer gets for one event, so a caller with several clients needs a call
// for each viewer. An empty result means there is nothing to send.
std::string TableFrames::forEvent(const DealerEvent& event, const TableDealer& table, std::uint32_t viewer) {
    const std::uint32_t id = table.config().id;
    switch (event.kind) {
        case Kind::Arrived: {
            std::string out;
            // The player who arrived gets no arrival frame from this event, only the buy-in and
            // chips; the others need the name too, which is read from the seat.
            if (event.serial != viewer)
                out = arrival(table, event.seat, event.serial, table.seat(event.seat).name, true, false);
            return out + serialTableAmount(packetType::BuyIn, event.serial, id, event.amount) +
                   chips(event.serial, id, 0, event.stack);
        }
        case Kind::Rebought:
            return serialTableAmount(packetType::Rebuy, event.serial, id, event.amount) +
                   chips(event.serial, id, 0, event.stack);
        case Kind::Left:
            // Serial and seat come from the event, so this works even if the table has already
            // emptied the seat.
            return frameOf<packetType::PlayerLeave>([&](auto& p) {
                p.template get<0>() = event.serial;
                p.template get<1>() = id;
                p.template get<2>() = static_cast<wire::u8>(event.seat);
            });
        case Kind::SatOut:
            return serialAndTable(packetType::SitOut, event.serial, id);
        case Kind::SatIn:
            return serialAndTable(packetType::Sit, event.serial, id);
        case Kind::HandStarted:
            return handStarted(event, table);
        case Kind::Blind:
            return frameOf<packetType::Blind>([&](auto& p) {
                       p.template get<0>() = event.serial;
                       p.template get<1>() = id;
                       p.template get<2>() = event.amount;
                   }) +
                   chips(event.serial, id, event.bet, event.stack);
        case Kind::HoleCards:
            // With viewer 7, the event for serial 7 shows the cards and the one for serial 8 sends
            // 255, 255. A viewer of 0 is no player and sees face-down cards even if a serial is 0.
            return holeCards(event.serial, id, event.cards, event.serial == viewer && viewer != 0);
        case Kind::Shows:
            // At a showdown the cards go face up to whoever is watching.
            return holeCards(event.serial, id, event.cards, true);
        case Kind::Board:
            return board(event.cards, table);
        case Kind::StageBegun:
            return stage(event.stage, table);
        case Kind::TurnStarted:
            return frameOf<packetType::Position>([&](auto& p) {
                p.template get<0>() = id;
                p.template get<1>() = static_cast<wire::u8>(event.seat);
                p.template get<2>() = event.serial;
            });
        case Kind::Action:
            return action(event, id) + chips(event.serial, id, event.bet, event.stack);
        case Kind::TimedOut:
            // A timeout reaches the client as an ordinary fold with its chips, followed by the
            // notice that tells the two apart.
            return serialAndTable(packetType::Fold, event.serial, id) +
                   chips(event.serial, id, event.bet, event.stack) +
                   serialAndTable(packetType::TimeoutNotice, event.serial, id);
        case Kind::BetReturned:
            return chips(event.serial, id, event.bet, event.stack);
        case Kind::PotShare:
            // The bet goes out as 0 with the stack from the event, whatever bet the event holds.
            return chips(event.serial, id, 0, event.stack);
        case Kind::Winners: {
            std::vector<std::uint32_t> serials;
            // Winners are named by seat in the event, so the seats must not be cleared before this
            // frame is built.
            for (int seat : event.seats) serials.push_back(table.seat(seat).serial);
            return frameOf<packetType::Win>([&](auto& p) {
                p.template get<0>() = id;
                p.template get<1>() = table.handId();
                setList<2>(p, serials);
            });
        }
        case Kind::Fault:
            return {};
    }
    return {};
}

// Rebuilds the running hand in the order a client would have followed it: start, hole cards,
// stages with their boards, folds, then whose turn it is. It sends no chips; joining adds them
// afterwards. Between hands it is empty.
std::string TableFrames::replay(const TableDealer& table, std::uint32_t viewer) {
    if (!table.handRunning()) return {};
    const std::uint32_t id = table.config().id;
    // A made-up start event lets handStarted serve here as well.
    DealerEvent start{.kind = Kind::HandStarted, .seat = table.dealerSeat(), .handId = table.handId()};
    // Seats are gathered in rising order and used again below for the cards and the folds.
    for (int i = 0; i < 9; ++i)
        if (table.seat(i).inHand) start.seats.push_back(i);
    std::string out = handStarted(start, table);
    for (int i : start.seats) {
        const TableDealer::Seat& s = table.seat(i);
        // The viewer gets their own cards back after rejoining, under the same rule as in
        // forEvent.
        out += holeCards(s.serial, id, {s.cards[0], s.cards[1]}, s.serial == viewer && viewer != 0);
    }
    out += stage(Stage::PreFlop, table);
    const std::vector<int>& cards = table.board();
    // Board sizes at which the later stages begin. With four cards out, the first three and the
    // flop are sent, then all four and the turn, and the loop stops because 5 is more than 4.
    const std::pair<std::size_t, Stage> later[] = {{3, Stage::Flop}, {4, Stage::Turn}, {5, Stage::River}};
    for (const auto& [size, reached] : later) {
        if (cards.size() < size) break;
        out +=
            board(std::vector<int>(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(size)), table);
        out += stage(reached, table);
    }
    // Folds come after the boards, in seat order, so the stage at which a player folded is not
    // conveyed.
    for (int i : start.seats)
        if (table.seat(i).folded) out += serialAndTable(packetType::Fold, table.seat(i).serial, id);
    // A negative seat means nobody is to act, so no position is sent.
    if (table.turnSeat() >= 0)
        out += forEvent({.kind = Kind::TurnStarted,
                         .seat = table.turnSeat(),
                         .serial = table.seat(table.turnSeat()).serial},
                        table, viewer);
    return out;
}

// Everything a client needs on opening a table. The order matters: limits and table first, then
// between the batch and stream mode frames the seats, the players, the hand so far and the chips.
std::string TableFrames::joining(const TableDealer& dealer, std::uint32_t viewer) {
    const TableConfig& config = dealer.config();
    const std::uint32_t id = config.id;
    std::string out = frameOf<packetType::BuyInLimits>([&](auto& p) {
        p.template get<0>() = id;
        p.template get<1>() = config.stakes.minBuyIn;
        p.template get<2>() = config.stakes.maxBuyIn;
        // The maximum buy-in fills both of the last two fields.
        p.template get<3>() = config.stakes.maxBuyIn;
    });
    out += table(dealer);
    out += serialAndTable(packetType::BatchMode, viewer, id);
    std::vector<std::uint32_t> serials;
    // The position in the list is the seat number, so free seats must be sent as 0: a lone player
    // with serial 7 in seat 2 gives 0, 0, 7 and six more zeros.
    for (int i = 0; i < 9; ++i) serials.push_back(dealer.seat(i).occupied() ? dealer.seat(i).serial : 0);
    out += frameOf<packetType::Seats>([&](auto& p) {
        setList<0>(p, serials);
        p.template get<1>() = id;
    });
    for (int i = 0; i < 9; ++i) {
        const TableDealer::Seat& s = dealer.seat(i);
        if (s.occupied()) out += arrival(dealer, i, s.serial, s.name, true, s.sittingOut);
    }
    out += replay(dealer, viewer);
    // Sent after the replay, which starts the hand without any bets, so the current bets and
    // stacks are the last word.
    for (int i = 0; i < 9; ++i) {
        const TableDealer::Seat& s = dealer.seat(i);
        if (s.occupied()) out += chips(s.serial, id, s.bet, s.stack);
    }
    // Ends the stretch opened by the batch mode frame, so it has to stay last.
    out += serialAndTable(packetType::StreamMode, viewer, id);
    return out;
}

}  // namespace gamesim
