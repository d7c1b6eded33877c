/*
 * Checks how list packets become vectors of records. Single table and tourney payloads are built
 * with the encoder, wrapped as items of a list packet and decoded by the factory, after which
 * createPacketListFromStructs() fills the caller's vector. Tables are reduced to distinct betting
 * structures and sorted by small blind; tourneys keep list order and duplicates. Both stop at one
 * hundred records and skip items of another type. Payloads holding less than they announce must
 * yield what is there and log once.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "net/PacketMembers.h"
#include "net/PacketPokerTable.h"
#include "net/PacketPokerTableList.h"
#include "net/PacketPokerTourneyList.h"
#include "net/TCPPacketFactory.h"

namespace {

// The cast keeps the low byte of each value, and zeros stay in the string as ordinary characters.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

using Structure = std::tuple<unsigned long long, unsigned long long, unsigned long long, unsigned long long>;

// std::tuple value-initialises its elements, so the four outputs are 0 before the parser runs.
Structure parse(const std::string& text) {
    Structure s;
    PacketPokerTable::parseBettingStructure(text, std::get<0>(s), std::get<1>(s), std::get<2>(s),
                                            std::get<3>(s));
    return s;
}

// The part before the underscore gives the first two numbers and the part after it the last two.
// Without a second part the first pair is repeated: "5-10" gives 5, 10, 5, 10. A part without a
// dash counts for both of its numbers: "5_100-200" starts 5, 5. A dash with no number beside it
// gives 0 on that side instead, so " 7-x_-9" is 7, 0, 0, 9. A third part is ignored, and values
// above 32 bits survive.
TEST(BettingStructure, ReadsBlindsAndLimits) {
    const std::pair<const char*, Structure> cases[] = {
        {"1-2_40-200", {1, 2, 40, 200}},
        {"5-10", {5, 10, 5, 10}},
        {"5_100-200", {5, 5, 100, 200}},
        {"", {0, 0, 0, 0}},
        {"10-20_200-2000_x", {10, 20, 200, 2000}},
        {" 7-x_-9", {7, 0, 0, 9}},
        {"5000000000-10000000000_1-2", {5000000000ull, 10000000000ull, 1, 2}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse(text), expected);
    }
}

// A table packet's payload with the given id and betting structure; other members zero or empty.
std::string tablePayload(unsigned id, const std::string& structure) {
    PacketPokerTable table(packetType::Table);
    table.get<packetMember::Table::kTableId>() = id;
    table.setText<packetMember::Table::kBettingStructure>(structure);
    table.createMessageFromStruct();
    // List items carry a payload without a frame header, so the three header bytes are cut off.
    return std::string(table.getRawBytes() + 3, table.getLength() - 3);
}

// Only the id varies. The other members get fixed, mostly different values, so that a record field
// filled from the wrong member shows up in the tourney test.
std::string tourneyPayload(unsigned id) {
    PacketOf<packetType::Tourney> t(packetType::Tourney);
    using Member = packetMember::Tourney;
    t.get<Member::kTourneyId>() = id;
    t.get<Member::kBuyIn>() = 100;
    t.get<Member::kFee>() = 10;
    t.get<Member::kStartTime>() = 1700000000;
    t.get<Member::kRebuyPeriod>() = 6;
    t.get<Member::kMaxPlayers>() = 9;
    t.get<Member::kRegisteredPlayers>() = 4;
    t.setText<Member::kFirstText>("first");
    t.setText<Member::kTitle>("Sunday");
    t.createMessageFromStruct();
    return std::string(t.getRawBytes() + 3, t.getLength() - 3);
}

// A list packet (74 or 114) made by the factory from a payload holding the items.
template <class ListClass>
engine::RefPtr<ListClass> listOf(packetType::type type,
                                 const std::vector<std::pair<int, std::string>>& items) {
    // The encoder class of type 74 is built with the requested type number, which works for 114
    // because both lists have the same member layout.
    PacketOf<packetType::TableList> out(type);
    auto& list = out.get<packetMember::TableList::kTables>();
    // The count is not derived from the vector, so it has to be set to match the items added
    // below.
    list.first = static_cast<wire::u16>(items.size());
    for (const auto& [itemType, payload] : items)
        list.second.emplace_back(itemType, payload.size(), std::vector<char>(payload.begin(), payload.end()));
    out.get<packetMember::TableList::kMember1>() = 1;
    EXPECT_TRUE(out.createMessageFromStruct());
    // Decoding the payload again yields the class under test; the packet built above is the plain
    // PacketOf.
    auto* p = TCPPacketFactory::sharedTCPPacketFactory()->createPacketOfTypeWithMessage(
        type, out.getRawBytes() + 3, out.getLength() - 3);
    auto* typed = dynamic_cast<ListClass*>(p);
    EXPECT_NE(typed, nullptr);
    return engine::RefPtr<ListClass>::adopt(typed);
}

TEST(TableList, DistinctStructuresSortedBySmallBlindKeepingListOrder) {
    auto list = listOf<PacketPokerTableList>(packetType::TableList, {{73, tablePayload(1, "5-10_100-1000")},
                                                                     {73, tablePayload(2, "1-2_40-200")},
                                                                     {73, tablePayload(3, "5-10_100-2000")},
                                                                     {73, tablePayload(4, "1-2_40-200")},
                                                                     {20, "junk"},
                                                                     {73, tablePayload(5, "2-4_80-400")}});
    // Starting with three default entries shows that the call replaces the vector's content:
    // appending would give seven.
    std::vector<PacketPokerTableList::tableBettingStructure> out(3);
    list->createPacketListFromStructs(out);
    ASSERT_EQ(out.size(), 4u);
    std::vector<unsigned> ids;
    for (const auto& e : out) ids.push_back(e.table->get<packetMember::Table::kTableId>());
    // The small blinds are 1, 2, 5, 5. Tables 1 and 3 differ in the last number alone, which is
    // enough to make them distinct, and they keep their list order. Table 4 repeats table 2 and is
    // dropped.
    EXPECT_EQ(ids, (std::vector<unsigned>{2, 5, 1, 3}));  // the duplicate keeps the first table
    EXPECT_EQ(out[2].maxBuyIn, 1000u);
    EXPECT_EQ(out[3].maxBuyIn, 2000u);
    // The record holds the one counted reference to its table, even while the list packet is
    // alive.
    EXPECT_EQ(out[0].table->getReferenceCount(), 1u);
}

TEST(TableList, AtMostTheFirstHundredDistinctStructures) {
    std::vector<std::pair<int, std::string>> items;
    for (unsigned i = 0; i < 150; ++i) {
        // 120 distinct structures, small blinds falling, then 30 repeats of the first ones.
        const unsigned k = i < 120 ? i : i - 120;
        // The small blind falls from 1000 at i = 0 to 881 at i = 119, then the first thirty values
        // return under new ids.
        items.push_back({73, tablePayload(i, std::to_string(1000 - k) + "-1_1-1")});
    }
    auto list = listOf<PacketPokerTableList>(packetType::TableList, items);
    std::vector<PacketPokerTableList::tableBettingStructure> out;
    list->createPacketListFromStructs(out);
    ASSERT_EQ(out.size(), 100u);
    // The cut comes before the sort: the first hundred structures have small blinds 1000 down to
    // 901. Sorting first would have put 881 in front.
    EXPECT_EQ(out.front().smallBlind, 901u);
    EXPECT_EQ(out.back().smallBlind, 1000u);
    EXPECT_EQ(out.back().table->get<packetMember::Table::kTableId>(), 0u);
}

TEST(TourneyList, FirstHundredInListOrderWithTheirFields) {
    std::vector<std::pair<int, std::string>> items;
    // Every third tourney gets id 7, which plants duplicates among the first hundred.
    for (unsigned i = 0; i < 130; ++i) items.push_back({112, tourneyPayload(i % 3 == 0 ? 7 : i)});
    // A table at position 1 must be skipped without using up a place. If it counted, out[3] would
    // be tourney 2 instead of the id 7 made for i = 3.
    items.insert(items.begin() + 1, {73, tablePayload(1, "1-2")});
    auto list = listOf<PacketPokerTourneyList>(packetType::TourneyList, items);
    std::vector<PacketPokerTourneyList::tourneyBettingStructure> out;
    list->createPacketListFromStructs(out);
    ASSERT_EQ(out.size(), 100u);
    EXPECT_EQ(out[0].tourneyId, 7u);
    EXPECT_EQ(out[1].tourneyId, 1u);
    EXPECT_EQ(out[3].tourneyId, 7u);  // duplicates stay
    const auto& t = out[1];
    EXPECT_EQ(t.flag, 0);
    EXPECT_EQ(t.buyIn, 100u);
    EXPECT_EQ(t.fee, 10u);
    EXPECT_EQ(t.startTime, 1700000000u);
    // This is the value tourneyPayload() stores under kRebuyPeriod.
    EXPECT_EQ(t.member6, 6u);
    EXPECT_EQ(t.maxPlayers, 9u);
    EXPECT_EQ(t.registeredPlayers, 4u);
    EXPECT_EQ(t.firstText, "first");
    EXPECT_EQ(t.title, "Sunday");
    ASSERT_TRUE(t.tourney);
}

// Payloads of list packets that carry less than they claim; each yields what it holds and one
// log line per packet, however often its records are asked for.
TEST(ListPackets, HugeCountsBuildOnlyWhatThePayloadHoldsAndLogOneLine) {
    // The item count says 3 but one table follows. Its length is written as a zero byte and a low
    // byte, which is right as long as the payload stays below 256 bytes.
    const std::string oneTable = bytes({0, 3, 73}) +
                                 bytes({0, static_cast<int>(tablePayload(4, "1-2").size())}) +
                                 tablePayload(4, "1-2");
    // One row serves both list types: announced is the count as read, held the number of items
    // decoded, and records what the table list makes of them. The line is matched as part of the
    // logged text.
    struct Case {
        const char* name;
        std::string payload;
        unsigned announced;
        std::size_t held;
        std::size_t records;
        const char* line;
    };
    // In the last row the bytes after the count split into type 5 with length 0, type 0 with
    // length 0, and type 20 with one byte, 7: three items, none of them a table or a tourney.
    const Case cases[] = {
        {"count only", bytes({0xFF, 0xFF}), 65535, 0, 0, "65535 items announced, 0 held"},
        {"one table of three", oneTable, 3, 1, 1, "3 items announced, 1 held"},
        {"items of other types", bytes({0xFF, 0xFF, 5, 0, 0, 0, 0, 0, 20, 0, 1, 7}), 65535, 3, 0,
         "3 items not of type"},
    };
    auto* factory = TCPPacketFactory::sharedTCPPacketFactory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (packetType::type type : {packetType::TableList, packetType::TourneyList}) {
            // The capture starts before the packet is decoded, so a line logged while decoding
            // counts as well as one logged while building records.
            engine::LogCapture log;
            auto packet = engine::RefPtr<TCPBasePacket>::adopt(factory->createPacketOfTypeWithMessage(
                type, c.payload.data(), static_cast<unsigned>(c.payload.size())));
            // Both list classes share this base, so one cast reads the raw list for either type.
            auto* list = static_cast<PacketOf<packetType::TableList>*>(packet.get());
            EXPECT_EQ(list->get<packetMember::TableList::kTables>().first, c.announced);
            EXPECT_EQ(list->items<packetMember::TableList::kTables>().size(), c.held);
            // The second round must give the same records and add no log line.
            for (int i = 0; i < 2; ++i) {
                if (type == packetType::TableList) {
                    std::vector<PacketPokerTableList::tableBettingStructure> out;
                    static_cast<PacketPokerTableList*>(packet.get())->createPacketListFromStructs(out);
                    EXPECT_EQ(out.size(), c.records);
                } else {
                    std::vector<PacketPokerTourneyList::tourneyBettingStructure> out;
                    static_cast<PacketPokerTourneyList*>(packet.get())->createPacketListFromStructs(out);
                    EXPECT_EQ(out.size(), 0u);  // a table is not a tourney
                }
            }
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(log.contains(c.line));
        }
    }
}

// The casts fail if the factory falls back to the plain PacketOf class for one of these ids.
TEST(TableList, TheFactoryMakesTheListAndTableClasses) {
    auto* factory = TCPPacketFactory::sharedTCPPacketFactory();
    auto table = engine::RefPtr<TCPBasePacket>::adopt(factory->createEmptyPacketForID(73));
    auto tables = engine::RefPtr<TCPBasePacket>::adopt(factory->createEmptyPacketForID(74));
    auto tourneys = engine::RefPtr<TCPBasePacket>::adopt(factory->createEmptyPacketForID(114));
    EXPECT_NE(dynamic_cast<PacketPokerTable*>(table.get()), nullptr);
    EXPECT_NE(dynamic_cast<PacketPokerTableList*>(tables.get()), nullptr);
    EXPECT_NE(dynamic_cast<PacketPokerTourneyList*>(tourneys.get()), nullptr);
}

}  // namespace
