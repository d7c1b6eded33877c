/*
 * Holds one table of packet rows and expands it several times, so the enumerators, the layout
 * lookup, the count and the id list all come from the same rows. Each use defines a small macro
 * over the four columns, hands it to the table and undefines it again. LayoutOf leads from a type
 * to a tuple in the layout namespace, whose element order is the wire order, and to the direction
 * that kIsReceived tests. Every row but the last ends in a backslash, so a row appended at the end
 * needs one added to the row before it.
 */
#pragma once

#include <tuple>

#include "net/PacketFields.h"

// The registered game-server packet types: id, enumerator, direction and payload layout.
// Direction: Out = the client sends it, In = the client observes it, Both, or Registered = built
// and posted but neither sent nor observed.
// clang-format off
#define ZELVARO_FOR_EACH_PACKET_TYPE(X) \
    X(0, Unknown, Registered, Empty) \
    X(1, Type1, Registered, TextOnly) \
    X(2, Type2, Registered, U32) \
    X(3, CommonError, In, Text_U32_U8) \
    X(4, Type4, Registered, Empty) \
    X(5, Ping, Both, Empty) \
    X(6, Serial, In, U32) \
    X(7, Quit, Out, Empty) \
    X(8, AuthOK, In, Empty) \
    X(9, AuthRefused, In, Text_U32_U8) \
    X(10, Login, Out, Textx2) \
    X(11, AuthRequest, In, Empty) \
    X(12, Type12, Registered, List16Packet) \
    X(13, Type13, Registered, Empty) \
    X(14, Type14, Registered, Empty) \
    X(15, Type15, Registered, Text_U32_U8) \
    X(16, Type16, Registered, TextOnly) \
    X(25, Auth, Out, Text_Bool) \
    X(50, Seats, In, List8U32_U32) \
    X(51, Type51, Registered, U32x2) \
    X(52, Message, In, U32x2_Text) \
    X(53, Error, In, U32x2_Text_U32_U8) \
    X(54, Position, In, U32_U8_U32) \
    X(55, Type55, Registered, U32x3) \
    X(56, Type56, Registered, U32x3) \
    X(57, Fold, Both, U32x2) \
    X(58, State, In, U32x2_Text) \
    X(59, Win, In, U32x2_List8U32) \
    X(60, Type60, Registered, U32x2_List8U8) \
    X(61, PlayerCards, In, U32x2_List8U8) \
    X(62, BoardCards, In, U32x2_List8U8) \
    X(63, Type63, Registered, U32x2_U64) \
    X(64, PlayerChips, In, U32x2_U64x2) \
    X(65, Check, Both, U32x2) \
    X(66, Start, In, U32x5_U8) \
    X(67, InGame, In, U32x2_List8U32) \
    X(68, Call, Both, U32x2) \
    X(69, Raise, Both, U32x3) \
    X(70, Dealer, In, U32_U8x2) \
    X(71, TableJoin, Out, U32x2) \
    X(72, TableSelect, Out, Text_Bool) \
    X(73, Table, In, U32_U8_U32_U16_U8x2_U16_U8_U16x2_U32_Textx5_U32_Bool) \
    X(74, TableList, In, List16Packet_U32x2) \
    X(75, Sit, Both, U32x2) \
    X(76, Type76, Registered, U32x2) \
    X(77, Type77, Registered, U32x3_Bool) \
    X(78, TimeoutNotice, In, U32x2) \
    X(79, Seat, Out, U32x2_U8) \
    X(80, TableMove, In, U32x2_U8_U32) \
    X(81, PlayerLeave, Both, U32x2_U8) \
    X(82, SitOut, Both, U32x2) \
    X(83, TableQuit, Out, U32x2) \
    X(84, BuyIn, Both, U32x3) \
    X(85, Rebuy, Both, U32x3) \
    X(86, Chat, Out, U32x2_Text) \
    X(87, PlayerInfo, Out, U32x2_Textx3) \
    X(88, PlayerArrive, In, U32x2_Textx4_U8x8) \
    X(89, HandSelect, Out, Text_U32_U8) \
    X(90, Type90, Registered, Text_U32_U8_List8U32_U32) \
    X(91, HandSelectAll, Out, Text_Bool) \
    X(92, Type92, Registered, U32x3_Textx3_List16U16U64x3) \
    X(93, GetUserInfo, Out, U32) \
    X(94, Ante, Both, U32x3) \
    X(95, Blind, Both, U32x4) \
    X(96, WaitBigBlind, Out, U32x2) \
    X(97, AutoBlindAnte, Both, U32x2) \
    X(98, NoAutoBlindAnte, Both, U32x2) \
    X(99, Type99, Registered, U32x3) \
    X(100, BlindRequest, In, U32x4_Text) \
    X(101, AnteRequest, In, U32x3) \
    X(102, Type102, Registered, U32x2) \
    X(103, Type103, Registered, U32x2_Text) \
    X(104, StreamMode, In, U32x2) \
    X(105, BatchMode, In, U32x2) \
    X(106, LookCards, Out, U32x2_Bool) \
    X(107, TableRequestPlayersList, Out, U32x2) \
    X(108, Type108, Registered, U32_List16TextU32U8) \
    X(109, Type109, Registered, U32x3_Textx3_List16U16U64x3_Textx11) \
    X(110, GetPersonalInfo, Out, U32) \
    X(111, TourneySelect, Out, Text_Bool) \
    X(112, Tourney, In, U32_Bool_U32x5_U8_U16x2_U32_U16x3_Textx5) \
    X(113, TourneyInfo, In, U32_Bool_U32x5_U8_U16x2_U32_U16x3_Textx6) \
    X(114, TourneyList, In, List16Packet_U32x2) \
    X(115, TourneyRequestPlayersList, Out, U32x2) \
    X(116, TourneyRegister, Both, U32x2) \
    X(117, TourneyUnregister, Both, U32x2) \
    X(118, Type118, Registered, U32_List16TextU32U8) \
    X(119, Type119, Registered, U32x2_Textx2) \
    X(120, Type120, Registered, U32x3_Textx3_List16U16U64x3_Textx11) \
    X(121, Type121, Registered, U32x3_Textx3_List16U16U64x3_Textx11) \
    X(122, Type122, Registered, U32x2) \
    X(123, GetPlayerInfo, Out, Empty) \
    X(124, Type124, Registered, U32_Text) \
    X(125, SetRole, Out, U32_Text) \
    X(126, ReadyToPlay, Out, U32x2) \
    X(127, ProcessingHand, Out, U32x2) \
    X(128, Type128, Registered, U32x2_List8U32) \
    X(129, AutoMuck, Out, U32x2_U8) \
    X(130, MuckAccept, Out, U32x2) \
    X(131, MuckDeny, Out, U32x2) \
    X(132, CashIn, Out, U32_Textx3_U32x2) \
    X(133, Type133, Registered, U32_Textx3_U32x2) \
    X(134, Type134, Registered, TextOnly) \
    X(135, Type135, Registered, TextOnly) \
    X(136, Type136, Registered, U32x2) \
    X(137, TourneyRank, In, U32x5) \
    X(138, Type138, Registered, U32_Textx2) \
    X(139, GetPlayerImage, Out, U32) \
    X(140, Type140, Registered, U32x2) \
    X(141, Type141, Registered, U32x2_Text) \
    X(142, PokerExplain, Out, U32) \
    X(143, Type143, Registered, TextOnly) \
    X(144, Type144, Registered, U32x4) \
    X(145, BuyInLimits, In, U32x5) \
    X(146, Type146, Registered, Empty) \
    X(147, Type147, Registered, U32x4) \
    X(148, GetTourneyManager, Out, U32) \
    X(149, Type149, Registered, Empty) \
    X(150, PokerAutoPlay, Out, U32x2_U8) \
    X(151, Type151, Registered, U32_Text) \
    X(152, Type152, Registered, U32_List8U32x2) \
    X(153, SetLocale, Out, U32x2_Text) \
    X(154, Type154, Registered, U32x2) \
    X(155, Type155, Registered, U32) \
    X(156, TourneyStart, Both, U32x3) \
    X(157, GetTourneyPlayerStats, Out, U32x2) \
    X(158, Type158, Registered, U32x2_U16x2_U64x2_U32_Text) \
    X(159, TourneyCancel, Out, U32x2) \
    X(160, StateInformation, In, U32x3_Text) \
    X(161, Type161, Registered, U32x5) \
    X(162, TourneyRebuy, Both, U32x3) \
    X(163, Type163, Registered, U32x5_U8x2) \
    X(165, TablePicker, Out, U32x4_Textx2_U8) \
    X(166, Type166, Registered, U32_Textx3_U32_Textx3_U32x8_U8_U32_List8U32) \
    X(167, Type167, Registered, U32x2) \
    X(168, Type168, Registered, Empty) \
    X(169, Type169, Registered, U32x2_U8x2) \
    X(170, Type170, Registered, U32x2_List8U8_Textx2_List8U8x2_U8) \
    X(171, Type171, Registered, U32_U8_U32) \
    X(173, Type173, Registered, U32x8) \
    X(174, Type174, Registered, U32x2) \
    X(175, Type175, Registered, U32x2) \
    X(176, Type176, Registered, U32x3) \
    X(177, Type177, Registered, U32x3_U8) \
    X(178, Type178, Registered, U32x3_U8_Text) \
    X(179, Type179, Registered, U32x2_List8U8_U8) \
    X(180, ChipsPotReset, In, U32x2) \
    X(181, Type181, Registered, U32x3) \
    X(182, Type182, Registered, U32x2) \
    X(184, Type184, Registered, U32x2_U8_List8U32) \
    X(187, Type187, Registered, U32_U8_U32) \
    X(188, Type188, Registered, U32_U8_U32) \
    X(189, Type189, Registered, U32x2) \
    X(190, Type190, Registered, U32x2) \
    X(197, Type197, Registered, U32x2) \
    X(198, Type198, Registered, List8U32_U8) \
    X(199, Type199, Registered, U32x2) \
    X(201, SitOutNextTurn, In, U32x2) \
    X(204, Type204, Registered, U32x2_Text) \
    X(205, Type205, Registered, U32x4) \
    X(209, Type209, Registered, U32) \
    X(210, Type210, Registered, U32x2_Text)

namespace packetType {

/// A packet's type, the first byte of its frame. Every id outside this set arrives as Unknown.
/// The enumerators are made from the catalogue, so name and value cannot disagree with it.
enum type : unsigned char {
// Uses the id and name columns and ignores the other two, so the row for Fold becomes `Fold =
// 57,`. The enumerators are unscoped and share this namespace with those of Direction, so a packet
// named In, Out, Both or Registered would clash with them.
#define ZELVARO_PACKET_ENUMERATOR(id, name, direction, layoutName) name = id,
    // The language allows the comma after the last enumerator, so the last row needs no special
    // form. The underlying type is unsigned char, so the compiler refuses an id above 255 here.
    // Gaps between ids are fine: 16 is followed by 25, and a byte such as 17 simply has no
    // enumerator.
    ZELVARO_FOR_EACH_PACKET_TYPE(ZELVARO_PACKET_ENUMERATOR)
#undef ZELVARO_PACKET_ENUMERATOR
};

/// Which way a type travels.
enum Direction { Registered, In, Out, Both };

/// The payload layouts; types that share a layout share its packet class.
namespace layout {
using namespace wire;
using Empty = std::tuple<>;
using TextOnly = std::tuple<Text>;
using U32 = std::tuple<u32>;
using Text_U32_U8 = std::tuple<Text, u32, u8>;
using Textx2 = std::tuple<Text, Text>;
using List16Packet = std::tuple<List16<PacketItem>>;
using Text_Bool = std::tuple<Text, bool>;
using List8U32_U32 = std::tuple<List8<u32>, u32>;
using U32x2 = std::tuple<u32, u32>;
using U32x2_Text = std::tuple<u32, u32, Text>;
using U32x2_Text_U32_U8 = std::tuple<u32, u32, Text, u32, u8>;
using U32_U8_U32 = std::tuple<u32, u8, u32>;
using U32x3 = std::tuple<u32, u32, u32>;
using U32x2_List8U32 = std::tuple<u32, u32, List8<u32>>;
using U32x2_List8U8 = std::tuple<u32, u32, List8<u8>>;
using U32x2_U64 = std::tuple<u32, u32, u64>;
using U32x2_U64x2 = std::tuple<u32, u32, u64, u64>;
using U32x5_U8 = std::tuple<u32, u32, u32, u32, u32, u8>;
using U32_U8x2 = std::tuple<u32, u8, u8>;
using U32_U8_U32_U16_U8x2_U16_U8_U16x2_U32_Textx5_U32_Bool = std::tuple<u32, u8, u32, u16, u8, u8, u16, u8, u16, u16, u32, Text, Text, Text, Text, Text, u32, bool>;
using List16Packet_U32x2 = std::tuple<List16<PacketItem>, u32, u32>;
using U32x3_Bool = std::tuple<u32, u32, u32, bool>;
using U32x2_U8 = std::tuple<u32, u32, u8>;
using U32x2_U8_U32 = std::tuple<u32, u32, u8, u32>;
using U32x2_Textx3 = std::tuple<u32, u32, Text, Text, Text>;
using U32x2_Textx4_U8x8 = std::tuple<u32, u32, Text, Text, Text, Text, u8, u8, u8, u8, u8, u8, u8, u8>;
using Text_U32_U8_List8U32_U32 = std::tuple<Text, u32, u8, List8<u32>, u32>;
using U32x3_Textx3_List16U16U64x3 = std::tuple<u32, u32, u32, Text, Text, Text, List16<U16U64x3Record>>;
using U32x4 = std::tuple<u32, u32, u32, u32>;
using U32x4_Text = std::tuple<u32, u32, u32, u32, Text>;
using U32x2_Bool = std::tuple<u32, u32, bool>;
using U32_List16TextU32U8 = std::tuple<u32, List16<TextU32U8Record>>;
using U32x3_Textx3_List16U16U64x3_Textx11 = std::tuple<u32, u32, u32, Text, Text, Text, List16<U16U64x3Record>, Text, Text, Text, Text, Text, Text, Text, Text, Text, Text, Text>;
using U32_Bool_U32x5_U8_U16x2_U32_U16x3_Textx5 = std::tuple<u32, bool, u32, u32, u32, u32, u32, u8, u16, u16, u32, u16, u16, u16, Text, Text, Text, Text, Text>;
using U32_Bool_U32x5_U8_U16x2_U32_U16x3_Textx6 = std::tuple<u32, bool, u32, u32, u32, u32, u32, u8, u16, u16, u32, u16, u16, u16, Text, Text, Text, Text, Text, Text>;
using U32x2_Textx2 = std::tuple<u32, u32, Text, Text>;
using U32_Text = std::tuple<u32, Text>;
using U32_Textx3_U32x2 = std::tuple<u32, Text, Text, Text, u32, u32>;
using U32x5 = std::tuple<u32, u32, u32, u32, u32>;
using U32_Textx2 = std::tuple<u32, Text, Text>;
using U32_List8U32x2 = std::tuple<u32, List8<u32>, List8<u32>>;
using U32x2_U16x2_U64x2_U32_Text = std::tuple<u32, u32, u16, u16, u64, u64, u32, Text>;
using U32x3_Text = std::tuple<u32, u32, u32, Text>;
using U32x5_U8x2 = std::tuple<u32, u32, u32, u32, u32, u8, u8>;
using U32x4_Textx2_U8 = std::tuple<u32, u32, u32, u32, Text, Text, u8>;
using U32_Textx3_U32_Textx3_U32x8_U8_U32_List8U32 = std::tuple<u32, Text, Text, Text, u32, Text, Text, Text, u32, u32, u32, u32, u32, u32, u32, u32, u8, u32, List8<u32>>;
using U32x2_U8x2 = std::tuple<u32, u32, u8, u8>;
using U32x2_List8U8_Textx2_List8U8x2_U8 = std::tuple<u32, u32, List8<u8>, Text, Text, List8<u8>, List8<u8>, u8>;
using U32x8 = std::tuple<u32, u32, u32, u32, u32, u32, u32, u32>;
using U32x3_U8 = std::tuple<u32, u32, u32, u8>;
using U32x3_U8_Text = std::tuple<u32, u32, u32, u8, Text>;
using U32x2_List8U8_U8 = std::tuple<u32, u32, List8<u8>, u8>;
using U32x2_U8_List8U32 = std::tuple<u32, u32, u8, List8<u32>>;
using List8U32_U8 = std::tuple<List8<u32>, u8>;
}  // namespace layout

/// The layout and direction of a registered type, as `LayoutOf<packetType::Fold>::type`.
template <type T>
struct LayoutOf;
// The third parameter is called dir because the body declares a member named direction: a
// parameter of that name would be replaced there as well and give `Direction Both = Both` for
// Fold. The last column is looked up inside the layout namespace, so a row naming a layout without
// an alias there does not compile. Within the struct, `type` means the tuple and hides the
// enumeration of the same name.
#define ZELVARO_PACKET_LAYOUT_OF(id, name, dir, layoutName) \
    template <>                                            \
    struct LayoutOf<name> {                                \
        using type = layout::layoutName;                   \
        static constexpr Direction direction = dir;        \
    };
// Defines one full specialization per row: LayoutOf<Fold>::type is std::tuple<u32, u32> and its
// direction is Both. The primary template is only declared, so asking for an id without a row,
// such as static_cast<type>(17), is a compile error and not an empty layout. An id used by two
// rows would define the same specialization twice and stop the build at this point. Direction and
// the layout aliases have to be declared before this expansion.
ZELVARO_FOR_EACH_PACKET_TYPE(ZELVARO_PACKET_LAYOUT_OF)
#undef ZELVARO_PACKET_LAYOUT_OF

/// Whether the client observes packets of the type when they arrive (In or Both).
template <type T>
inline constexpr bool kIsReceived = LayoutOf<T>::direction == In || LayoutOf<T>::direction == Both;

/// The number of registered types.
#define ZELVARO_PACKET_COUNT_ONE(id, name, direction, layoutName) +1
// Each row contributes `+1`, so a table of three rows would expand to `0 +1 +1 +1`, which is 3.
// The leading 0 keeps the expression valid even without rows. This counts rows and not the span of
// ids: the highest id is 210, but the gaps make the count smaller, so it must not bound an array
// that is indexed by id.
inline constexpr int kRegisteredCount = 0 ZELVARO_FOR_EACH_PACKET_TYPE(ZELVARO_PACKET_COUNT_ONE);
#undef ZELVARO_PACKET_COUNT_ONE

/// The catalogue lists each id once, in ascending order (an id listed twice would make two
/// enumerators of one value).
#define ZELVARO_PACKET_ID(id, name, direction, layoutName) id,
// Comes from the same rows as kRegisteredCount, so the array has exactly that many elements and
// the count can bound a loop over it. The elements are int, so the check below compares plain
// numbers. An index here is a row's position and not its id: position 17 holds id 25.
inline constexpr int kRegisteredIds[] = {ZELVARO_FOR_EACH_PACKET_TYPE(ZELVARO_PACKET_ID)};
#undef ZELVARO_PACKET_ID
// Comparing neighbours is enough: when each id is greater than the one before it, the whole list
// is sorted and no id can occur twice, wherever the second one stands. It is constexpr so that the
// static_assert below can evaluate it during the build.
constexpr bool idsAscend() {
    // Starts at 1 because each step looks back one element, so a table with a single row passes
    // without a comparison. The pair 16 and 25 passes, since 16 >= 25 is false; 57 followed by 57
    // fails, because the test rejects equal ids as well as descending ones.
    for (int i = 1; i < kRegisteredCount; ++i)
        if (kRegisteredIds[i - 1] >= kRegisteredIds[i]) return false;
    // The loop has shown the list to be ascending, so the last id is the largest and testing it
    // covers all the others. With 210 at the end the result is true. The element is read without a
    // check for an empty table, so at least one row must exist.
    return kRegisteredIds[kRegisteredCount - 1] <= 255;
}
// A new row has to go in at its numeric place: id 164 belongs between 163 and 165, and putting it
// after 210 would stop the build here.
static_assert(idsAscend(), "packet ids must be listed once each, ascending, within one byte");

}  // namespace packetType
// clang-format on
