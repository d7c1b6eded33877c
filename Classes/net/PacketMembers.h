/*
 * Turns member names into tuple indexes during compilation. Each struct is only a scope for
 * constants: an observer picks the struct named after the packet's type and passes one constant to
 * a Packet accessor. member() takes layout and direction from packetType::LayoutOf, so an edited
 * catalogue row is checked against the constants here at the next build. The indexes count layout
 * members and not bytes, so a bool takes up an index although the codec moves no byte for it. A
 * finished constant is a plain number that no longer knows its packet type, so the struct must
 * match the packet in hand.
 */
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>

#include "net/PacketCatalogue.h"

/// The members of every packet type the client receives, by name, for `Packet::get`, `text` and
/// `items`: `packet->text<packetMember::State::kPhase>()`. Each name is checked at compile time
/// against the type's layout in the catalogue (position and member kind), so a layout change that
/// moves a member breaks the build instead of an observer. Members whose meaning the protocol
/// leaves open are named by their position (`kMember1`). Ping, AuthOK and AuthRequest have no
/// members.
namespace packetMember {

/// Member `I` of type `T`'s layout, which must be of kind `Kind`.
template <packetType::type T, std::size_t I, class Kind>
consteval std::size_t member() {
    using Layout = typename packetType::LayoutOf<T>::type;
    // An index equal to the number of members is already too large: Fold has two members, so 0 and
    // 1 pass and 2 fails. The Empty layout accepts no index at all, which is why types using it
    // have no struct here.
    static_assert(I < std::tuple_size_v<Layout>, "the layout has no such member");
    // The kinds must be identical, not merely convertible: u16 in place of u32 fails, and so does
    // List8<u8> in place of List8<u32>. The check sees kinds and not meanings, so the order of
    // neighbours of one kind, such as the serial and table id of Fold, rests on the names alone.
    static_assert(std::is_same_v<std::tuple_element_t<I, Layout>, Kind>, "the member is of another kind");
    // In and Both pass, Out and Registered fail. Changing the direction of a catalogue row to Out
    // therefore also means removing the struct of that type here.
    static_assert(packetType::kIsReceived<T>, "the client never receives this type");
    // The result is the index itself, so State::kPhase is simply 2. The template arguments serve
    // only the checks above.
    return I;
}

// The structs have the same names as the packet enumerators, so the enumerators must be written
// with packetType:: in front; a bare CommonError inside this namespace would mean the struct. The
// text comes first, so the members behind it have no fixed byte offset: after a 5-byte message the
// error code starts at byte 7 of the payload and the last member at byte 11.
struct CommonError {
    static constexpr std::size_t kMessage = member<packetType::CommonError, 0, wire::Text>();
    static constexpr std::size_t kErrorCode = member<packetType::CommonError, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::CommonError, 2, wire::u8>();
};
// The payload is one u32. When fewer than four bytes arrive, the codec yields 0 for it.
struct Serial {
    static constexpr std::size_t kUserId = member<packetType::Serial, 0, wire::u32>();
};
// Shares its layout with CommonError, so the indexes coincide. They are still checked separately,
// and giving one of the two types another layout leaves the constants of the other valid.
struct AuthRefused {
    static constexpr std::size_t kMessage = member<packetType::AuthRefused, 0, wire::Text>();
    static constexpr std::size_t kErrorCode = member<packetType::AuthRefused, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::AuthRefused, 2, wire::u8>();
};
// The list stands first, so the place of the u32 depends on the item count: with 9 serials it
// starts at byte 37, after one count byte and 36 item bytes. If the count says 9 but the payload
// ends after two serials, the list holds two items and the u32 reads as 0.
struct Seats {
    static constexpr std::size_t kSerials = member<packetType::Seats, 0, wire::List8<wire::u32>>();
    static constexpr std::size_t kMember1 = member<packetType::Seats, 1, wire::u32>();
};
// The text follows two u32 members: its count is at byte 8 and its characters start at byte 10.
struct Message {
    static constexpr std::size_t kMember0 = member<packetType::Message, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::Message, 1, wire::u32>();
    static constexpr std::size_t kText = member<packetType::Message, 2, wire::Text>();
};
// Ends with the same three kinds as CommonError, but two u32 members come first, so the message is
// at index 2 here and at index 0 there. The constants of the two structs are not interchangeable.
struct Error {
    static constexpr std::size_t kMember0 = member<packetType::Error, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::Error, 1, wire::u32>();
    static constexpr std::size_t kMessage = member<packetType::Error, 2, wire::Text>();
    static constexpr std::size_t kErrorCode = member<packetType::Error, 3, wire::u32>();
    static constexpr std::size_t kMember4 = member<packetType::Error, 4, wire::u8>();
};
// The serial is the last member here, while many other structs have it at index 0. It starts at
// byte 5, after a u32 and a u8.
struct Position {
    static constexpr std::size_t kMember0 = member<packetType::Position, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::Position, 1, wire::u8>();
    static constexpr std::size_t kSerial = member<packetType::Position, 2, wire::u32>();
};
// A type has one layout for both directions, so these indexes fit a Fold that the client builds as
// well as one that it receives.
struct Fold {
    static constexpr std::size_t kSerial = member<packetType::Fold, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::Fold, 1, wire::u32>();
};
struct State {
    static constexpr std::size_t kMember0 = member<packetType::State, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::State, 1, wire::u32>();
    static constexpr std::size_t kPhase = member<packetType::State, 2, wire::Text>();
};
// The winners are a list of u32 values behind a one-byte count, so there can be at most 255. Two
// winners make a payload of 17 bytes: 8 for the two leading members, 1 for the count and 8 for the
// items.
struct Win {
    static constexpr std::size_t kMember0 = member<packetType::Win, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::Win, 1, wire::u32>();
    static constexpr std::size_t kWinners = member<packetType::Win, 2, wire::List8<wire::u32>>();
};
// Each card is a single byte, unlike the four-byte items of Win and InGame. Two cards make a
// payload of 11 bytes.
struct PlayerCards {
    static constexpr std::size_t kSerial = member<packetType::PlayerCards, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::PlayerCards, 1, wire::u32>();
    static constexpr std::size_t kCards = member<packetType::PlayerCards, 2, wire::List8<wire::u8>>();
};
// Has the layout of PlayerCards, but the first member is left unnamed here, so code that handles
// both types must not take it for a serial.
struct BoardCards {
    static constexpr std::size_t kMember0 = member<packetType::BoardCards, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::BoardCards, 1, wire::u32>();
    static constexpr std::size_t kCards = member<packetType::BoardCards, 2, wire::List8<wire::u8>>();
};
// Both amounts are 64-bit, unlike the u32 amounts of Raise, BuyIn and Rebuy. Storing one in a u32
// would lose everything above 4294967295. The bet starts at byte 8 and the money at byte 16.
struct PlayerChips {
    static constexpr std::size_t kSerial = member<packetType::PlayerChips, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::PlayerChips, 1, wire::u32>();
    static constexpr std::size_t kBet = member<packetType::PlayerChips, 2, wire::u64>();
    static constexpr std::size_t kMoney = member<packetType::PlayerChips, 3, wire::u64>();
};
struct Check {
    static constexpr std::size_t kSerial = member<packetType::Check, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::Check, 1, wire::u32>();
};
// The hand id is the fifth of five u32 members, at byte 16, and is followed by one u8, so a
// complete payload is 21 bytes long.
struct Start {
    static constexpr std::size_t kMember0 = member<packetType::Start, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::Start, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::Start, 2, wire::u32>();
    static constexpr std::size_t kMember3 = member<packetType::Start, 3, wire::u32>();
    static constexpr std::size_t kHandId = member<packetType::Start, 4, wire::u32>();
    static constexpr std::size_t kMember5 = member<packetType::Start, 5, wire::u8>();
};
// kSerial and kSerials differ by one letter but not in kind alone: the first is the index of a
// single u32, the second that of a list. Each needs the accessor for its own kind.
struct InGame {
    static constexpr std::size_t kSerial = member<packetType::InGame, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::InGame, 1, wire::u32>();
    static constexpr std::size_t kSerials = member<packetType::InGame, 2, wire::List8<wire::u32>>();
};
struct Call {
    static constexpr std::size_t kSerial = member<packetType::Call, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::Call, 1, wire::u32>();
};
struct Raise {
    static constexpr std::size_t kSerial = member<packetType::Raise, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::Raise, 1, wire::u32>();
    static constexpr std::size_t kAmount = member<packetType::Raise, 2, wire::u32>();
};
// The seat is a u8 at byte 4, so its range is 0 to 255.
struct Dealer {
    static constexpr std::size_t kMember0 = member<packetType::Dealer, 0, wire::u32>();
    static constexpr std::size_t kDealerSeat = member<packetType::Dealer, 1, wire::u8>();
    static constexpr std::size_t kMember2 = member<packetType::Dealer, 2, wire::u8>();
};
// The eleven integers before the texts have fixed places and fill bytes 0 to 23, so the first text
// count is at byte 24. Behind the five texts the offsets vary: if all of them are empty, their
// counts take 10 bytes and kMember16 starts at byte 34.
struct Table {
    static constexpr std::size_t kTableId = member<packetType::Table, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::Table, 1, wire::u8>();
    static constexpr std::size_t kMember2 = member<packetType::Table, 2, wire::u32>();
    static constexpr std::size_t kMember3 = member<packetType::Table, 3, wire::u16>();
    static constexpr std::size_t kMember4 = member<packetType::Table, 4, wire::u8>();
    // Index 5 corresponds to byte 12, because the five members before it are 4, 1, 4, 2 and 1
    // bytes wide. It is a u8 and has to be read as one, not as a bool.
    static constexpr std::size_t kHasPlayers = member<packetType::Table, 5, wire::u8>();
    static constexpr std::size_t kMember6 = member<packetType::Table, 6, wire::u16>();
    static constexpr std::size_t kMember7 = member<packetType::Table, 7, wire::u8>();
    static constexpr std::size_t kTurnTime = member<packetType::Table, 8, wire::u16>();
    static constexpr std::size_t kMember9 = member<packetType::Table, 9, wire::u16>();
    static constexpr std::size_t kMember10 = member<packetType::Table, 10, wire::u32>();
    static constexpr std::size_t kMember11 = member<packetType::Table, 11, wire::Text>();
    static constexpr std::size_t kMember12 = member<packetType::Table, 12, wire::Text>();
    // The third of five consecutive texts at indexes 11 to 15. The compile-time check cannot tell
    // these from one another, so the index has to be kept right by hand when a text is inserted or
    // removed among them.
    static constexpr std::size_t kBettingStructure = member<packetType::Table, 13, wire::Text>();
    static constexpr std::size_t kMember14 = member<packetType::Table, 14, wire::Text>();
    static constexpr std::size_t kMember15 = member<packetType::Table, 15, wire::Text>();
    static constexpr std::size_t kMember16 = member<packetType::Table, 16, wire::u32>();
    // The codec sets a bool to false without consuming a byte, so on a received packet this member
    // carries nothing from the server.
    static constexpr std::size_t kMember17 = member<packetType::Table, 17, bool>();
};
// Each list item is an embedded packet with its own type byte and u16 length, so an item with a
// 10-byte payload takes 13 bytes. The two u32 members follow the list; if the payload runs out
// inside the list, both read as 0.
struct TableList {
    static constexpr std::size_t kTables = member<packetType::TableList, 0, wire::List16<wire::PacketItem>>();
    static constexpr std::size_t kMember1 = member<packetType::TableList, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::TableList, 2, wire::u32>();
};
struct Sit {
    static constexpr std::size_t kSerial = member<packetType::Sit, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::Sit, 1, wire::u32>();
};
// Has the same layout as Sit, but index 1 keeps a positional name here. An equal layout does not
// carry the meaning of a member over from one type to another.
struct TimeoutNotice {
    static constexpr std::size_t kSerial = member<packetType::TimeoutNotice, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::TimeoutNotice, 1, wire::u32>();
};
// The u8 in the middle puts the last u32 at byte 9, not at a multiple of four; the fields are
// packed without padding.
struct TableMove {
    static constexpr std::size_t kMember0 = member<packetType::TableMove, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::TableMove, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::TableMove, 2, wire::u8>();
    static constexpr std::size_t kMember3 = member<packetType::TableMove, 3, wire::u32>();
};
// The seat is one byte behind the two u32 members, at byte 8.
struct PlayerLeave {
    static constexpr std::size_t kSerial = member<packetType::PlayerLeave, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::PlayerLeave, 1, wire::u32>();
    static constexpr std::size_t kSeat = member<packetType::PlayerLeave, 2, wire::u8>();
};
// A separate type from SitOutNextTurn, with id 82 against 201, although both carry two u32
// members.
struct SitOut {
    static constexpr std::size_t kSerial = member<packetType::SitOut, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::SitOut, 1, wire::u32>();
};
struct BuyIn {
    static constexpr std::size_t kSerial = member<packetType::BuyIn, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::BuyIn, 1, wire::u32>();
    static constexpr std::size_t kAmount = member<packetType::BuyIn, 2, wire::u32>();
};
struct Rebuy {
    static constexpr std::size_t kSerial = member<packetType::Rebuy, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::Rebuy, 1, wire::u32>();
    static constexpr std::size_t kAmount = member<packetType::Rebuy, 2, wire::u32>();
};
// Two u32 members, four texts and eight u8 members. The bytes behind the texts move with the text
// lengths: with four empty texts they occupy bytes 16 to 23, and one text of 5 characters shifts
// all eight by 5.
struct PlayerArrive {
    static constexpr std::size_t kSerial = member<packetType::PlayerArrive, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::PlayerArrive, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::PlayerArrive, 2, wire::Text>();
    static constexpr std::size_t kMember3 = member<packetType::PlayerArrive, 3, wire::Text>();
    static constexpr std::size_t kMember4 = member<packetType::PlayerArrive, 4, wire::Text>();
    static constexpr std::size_t kMember5 = member<packetType::PlayerArrive, 5, wire::Text>();
    static constexpr std::size_t kMember6 = member<packetType::PlayerArrive, 6, wire::u8>();
    // The second of the eight trailing u8 members, at byte 17 when all texts are empty. Neighbours
    // here are all of one kind, so an index that is off by one would still compile.
    static constexpr std::size_t kSittingOut = member<packetType::PlayerArrive, 7, wire::u8>();
    static constexpr std::size_t kMember8 = member<packetType::PlayerArrive, 8, wire::u8>();
    static constexpr std::size_t kMember9 = member<packetType::PlayerArrive, 9, wire::u8>();
    static constexpr std::size_t kMember10 = member<packetType::PlayerArrive, 10, wire::u8>();
    static constexpr std::size_t kMember11 = member<packetType::PlayerArrive, 11, wire::u8>();
    static constexpr std::size_t kBoughtIn = member<packetType::PlayerArrive, 12, wire::u8>();
    // The last byte of the payload. If the packet is cut short, the codec gives 0, which looks the
    // same as a 0 that was sent.
    static constexpr std::size_t kSeat = member<packetType::PlayerArrive, 13, wire::u8>();
};
struct Ante {
    static constexpr std::size_t kSerial = member<packetType::Ante, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::Ante, 1, wire::u32>();
    static constexpr std::size_t kAmount = member<packetType::Ante, 2, wire::u32>();
};
// Extends the Ante layout by one u32, so the first three indexes agree with Ante and the second
// amount starts at byte 12.
struct Blind {
    static constexpr std::size_t kSerial = member<packetType::Blind, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::Blind, 1, wire::u32>();
    static constexpr std::size_t kAmount = member<packetType::Blind, 2, wire::u32>();
    static constexpr std::size_t kSecondAmount = member<packetType::Blind, 3, wire::u32>();
};
struct AutoBlindAnte {
    static constexpr std::size_t kSerial = member<packetType::AutoBlindAnte, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::AutoBlindAnte, 1, wire::u32>();
};
// Carries the same members as AutoBlindAnte, so only the type byte, 98 against 97, distinguishes
// the two on the wire.
struct NoAutoBlindAnte {
    static constexpr std::size_t kSerial = member<packetType::NoAutoBlindAnte, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::NoAutoBlindAnte, 1, wire::u32>();
};
// Starts with four u32 members like Blind, but the ones at indexes 2 and 3 are not named as
// amounts here. The text count follows them at byte 16.
struct BlindRequest {
    static constexpr std::size_t kSerial = member<packetType::BlindRequest, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::BlindRequest, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::BlindRequest, 2, wire::u32>();
    static constexpr std::size_t kMember3 = member<packetType::BlindRequest, 3, wire::u32>();
    static constexpr std::size_t kText = member<packetType::BlindRequest, 4, wire::Text>();
};
struct AnteRequest {
    static constexpr std::size_t kSerial = member<packetType::AnteRequest, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::AnteRequest, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::AnteRequest, 2, wire::u32>();
};
struct StreamMode {
    static constexpr std::size_t kMember0 = member<packetType::StreamMode, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::StreamMode, 1, wire::u32>();
};
struct BatchMode {
    static constexpr std::size_t kMember0 = member<packetType::BatchMode, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::BatchMode, 1, wire::u32>();
};
// Indexes and byte offsets drift apart after the first member, because the bool at index 1 takes
// no bytes: kBuyIn has index 2 but starts at byte 4. The integers end at byte 38, and the first
// text count is at byte 39.
struct Tourney {
    static constexpr std::size_t kTourneyId = member<packetType::Tourney, 0, wire::u32>();
    // Reads as false on every received packet, since the codec consumes nothing for a bool. The
    // index must stay counted all the same, or each later constant would be one too low.
    static constexpr std::size_t kFlag = member<packetType::Tourney, 1, bool>();
    static constexpr std::size_t kBuyIn = member<packetType::Tourney, 2, wire::u32>();
    static constexpr std::size_t kFee = member<packetType::Tourney, 3, wire::u32>();
    static constexpr std::size_t kStartTime = member<packetType::Tourney, 4, wire::u32>();
    static constexpr std::size_t kRebuyPeriod = member<packetType::Tourney, 5, wire::u32>();
    static constexpr std::size_t kMember6 = member<packetType::Tourney, 6, wire::u32>();
    static constexpr std::size_t kMember7 = member<packetType::Tourney, 7, wire::u8>();
    // A u16 at byte 25, right after the single byte of kMember7, with kRegisteredPlayers following
    // at byte 27. Both are limited to 65535.
    static constexpr std::size_t kMaxPlayers = member<packetType::Tourney, 8, wire::u16>();
    static constexpr std::size_t kRegisteredPlayers = member<packetType::Tourney, 9, wire::u16>();
    static constexpr std::size_t kMember10 = member<packetType::Tourney, 10, wire::u32>();
    static constexpr std::size_t kMember11 = member<packetType::Tourney, 11, wire::u16>();
    static constexpr std::size_t kMember12 = member<packetType::Tourney, 12, wire::u16>();
    static constexpr std::size_t kMember13 = member<packetType::Tourney, 13, wire::u16>();
    static constexpr std::size_t kFirstText = member<packetType::Tourney, 14, wire::Text>();
    static constexpr std::size_t kMember15 = member<packetType::Tourney, 15, wire::Text>();
    static constexpr std::size_t kMember16 = member<packetType::Tourney, 16, wire::Text>();
    // The fourth of five texts, so finding it in the bytes means stepping over the three before
    // it; the decoded tuple gives it directly at index 17.
    static constexpr std::size_t kTitle = member<packetType::Tourney, 17, wire::Text>();
    static constexpr std::size_t kMember18 = member<packetType::Tourney, 18, wire::Text>();
};
// Its first 19 members have the kinds and order of Tourney, so indexes 0 to 18 are equal in both
// structs. That agreement is a property of the two catalogue layouts, and nothing here enforces it
// if one of them changes.
struct TourneyInfo {
    static constexpr std::size_t kTourneyId = member<packetType::TourneyInfo, 0, wire::u32>();
    static constexpr std::size_t kFlag = member<packetType::TourneyInfo, 1, bool>();
    static constexpr std::size_t kBuyIn = member<packetType::TourneyInfo, 2, wire::u32>();
    static constexpr std::size_t kFee = member<packetType::TourneyInfo, 3, wire::u32>();
    static constexpr std::size_t kStartTime = member<packetType::TourneyInfo, 4, wire::u32>();
    static constexpr std::size_t kRebuyPeriod = member<packetType::TourneyInfo, 5, wire::u32>();
    static constexpr std::size_t kMember6 = member<packetType::TourneyInfo, 6, wire::u32>();
    static constexpr std::size_t kMember7 = member<packetType::TourneyInfo, 7, wire::u8>();
    static constexpr std::size_t kMaxPlayers = member<packetType::TourneyInfo, 8, wire::u16>();
    static constexpr std::size_t kRegisteredPlayers = member<packetType::TourneyInfo, 9, wire::u16>();
    static constexpr std::size_t kMember10 = member<packetType::TourneyInfo, 10, wire::u32>();
    static constexpr std::size_t kMember11 = member<packetType::TourneyInfo, 11, wire::u16>();
    static constexpr std::size_t kMember12 = member<packetType::TourneyInfo, 12, wire::u16>();
    static constexpr std::size_t kMember13 = member<packetType::TourneyInfo, 13, wire::u16>();
    static constexpr std::size_t kFirstText = member<packetType::TourneyInfo, 14, wire::Text>();
    static constexpr std::size_t kMember15 = member<packetType::TourneyInfo, 15, wire::Text>();
    static constexpr std::size_t kMember16 = member<packetType::TourneyInfo, 16, wire::Text>();
    static constexpr std::size_t kTitle = member<packetType::TourneyInfo, 17, wire::Text>();
    static constexpr std::size_t kMember18 = member<packetType::TourneyInfo, 18, wire::Text>();
    // The one member that Tourney lacks. Using this index on a Tourney packet would point past its
    // last member, which is at 18.
    static constexpr std::size_t kDescription = member<packetType::TourneyInfo, 19, wire::Text>();
};
// Has the layout of TableList, but ClassOf gives the two types different packet classes, so an
// observer has to go by the type and not by the layout.
struct TourneyList {
    static constexpr std::size_t kTourneys =
        member<packetType::TourneyList, 0, wire::List16<wire::PacketItem>>();
    static constexpr std::size_t kMember1 = member<packetType::TourneyList, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::TourneyList, 2, wire::u32>();
};
// Index 1 is a tourney id here, whereas Fold, Sit and other types with the same two u32 members
// have a table id there.
struct TourneyRegister {
    static constexpr std::size_t kSerial = member<packetType::TourneyRegister, 0, wire::u32>();
    static constexpr std::size_t kTourneyId = member<packetType::TourneyRegister, 1, wire::u32>();
};
struct TourneyUnregister {
    static constexpr std::size_t kSerial = member<packetType::TourneyUnregister, 0, wire::u32>();
    static constexpr std::size_t kTourneyId = member<packetType::TourneyUnregister, 1, wire::u32>();
};
// Five u32 members make 20 bytes, with the rank in the last four. A payload cut off before byte 20
// gives a rank of 0.
struct TourneyRank {
    static constexpr std::size_t kMember0 = member<packetType::TourneyRank, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::TourneyRank, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::TourneyRank, 2, wire::u32>();
    static constexpr std::size_t kWon = member<packetType::TourneyRank, 3, wire::u32>();
    static constexpr std::size_t kRank = member<packetType::TourneyRank, 4, wire::u32>();
};
// Has the layout of TourneyRank. The limits come in the order minimum, maximum, best at indexes 1
// to 3, and since all are u32, only these names guard that order.
struct BuyInLimits {
    static constexpr std::size_t kMember0 = member<packetType::BuyInLimits, 0, wire::u32>();
    static constexpr std::size_t kMinBuyIn = member<packetType::BuyInLimits, 1, wire::u32>();
    static constexpr std::size_t kMaxBuyIn = member<packetType::BuyInLimits, 2, wire::u32>();
    static constexpr std::size_t kBestBuyIn = member<packetType::BuyInLimits, 3, wire::u32>();
    static constexpr std::size_t kMember4 = member<packetType::BuyInLimits, 4, wire::u32>();
};
struct TourneyStart {
    static constexpr std::size_t kMember0 = member<packetType::TourneyStart, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::TourneyStart, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::TourneyStart, 2, wire::u32>();
};
// The notice is the only text here. Its count stands at byte 12, behind three u32 members, and an
// empty notice still takes the two count bytes.
struct StateInformation {
    static constexpr std::size_t kMember0 = member<packetType::StateInformation, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::StateInformation, 1, wire::u32>();
    static constexpr std::size_t kMember2 = member<packetType::StateInformation, 2, wire::u32>();
    static constexpr std::size_t kNotice = member<packetType::StateInformation, 3, wire::Text>();
};
// Has the same three u32 members as Rebuy, but index 2 is the tourney id here and the amount
// there. Reading this packet with Rebuy::kAmount would compile and return the tourney id.
struct TourneyRebuy {
    static constexpr std::size_t kSerial = member<packetType::TourneyRebuy, 0, wire::u32>();
    static constexpr std::size_t kTableId = member<packetType::TourneyRebuy, 1, wire::u32>();
    static constexpr std::size_t kTourneyId = member<packetType::TourneyRebuy, 2, wire::u32>();
};
struct ChipsPotReset {
    static constexpr std::size_t kMember0 = member<packetType::ChipsPotReset, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::ChipsPotReset, 1, wire::u32>();
};
// The serial comes first, as in SitOut, but the second u32 is not named as a table id here.
struct SitOutNextTurn {
    static constexpr std::size_t kSerial = member<packetType::SitOutNextTurn, 0, wire::u32>();
    static constexpr std::size_t kMember1 = member<packetType::SitOutNextTurn, 1, wire::u32>();
};

}  // namespace packetMember
