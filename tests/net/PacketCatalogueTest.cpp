/*
 * Holds the packet types the code registers against a table written out by hand, then checks that
 * the factory builds the right packet for each id. The table's payload notation and the code's
 * layouts are both turned into one signature form, so they can be compared as strings. The code's
 * side is gathered by expanding the packet list macro into a map keyed by id. The factory tests
 * use that map again to tell registered ids from gaps and to check the layout type of what they
 * get.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "net/Packet.h"
#include "net/TCPPacketFactory.h"

namespace {

// The protocol's packet table as documented: id, enumerator, direction, payload in wire order.
struct CatalogueRow {
    // The key by which the row is looked up among the built types. The numbering has gaps, such as
    // 17 to 24 and 164, so a row's position says nothing about its id.
    int id;
    const char* name;
    // One of "registered", "in", "out" and "both", spelled exactly as in kDirections below, since
    // the two are compared as text.
    const char* direction;
    // Kinds separated by commas. A count such as "3 x" repeats the kind after it, "list8 of" or
    // "list16 of" wraps it, and braces group the fields of one list element. "empty" stands alone
    // for no payload.
    const char* payload;
};

// A new packet type needs a row here and new totals in the tests below. Ids must stay unique,
// because a repeated row would keep the total right while another type went unchecked.
const CatalogueRow kDocumented[] = {
    {0, "Unknown", "registered", "empty"},
    {1, "Type1", "registered", "text"},
    {2, "Type2", "registered", "u32"},
    {3, "CommonError", "in", "text, u32, u8"},
    {4, "Type4", "registered", "empty"},
    {5, "Ping", "both", "empty"},
    {6, "Serial", "in", "u32"},
    {7, "Quit", "out", "empty"},
    {8, "AuthOK", "in", "empty"},
    {9, "AuthRefused", "in", "text, u32, u8"},
    {10, "Login", "out", "2 x text"},
    {11, "AuthRequest", "in", "empty"},
    {12, "Type12", "registered", "list16 of packet"},
    {13, "Type13", "registered", "empty"},
    {14, "Type14", "registered", "empty"},
    {15, "Type15", "registered", "text, u32, u8"},
    {16, "Type16", "registered", "text"},
    {25, "Auth", "out", "text, (bool)"},
    {50, "Seats", "in", "list8 of u32, u32"},
    {51, "Type51", "registered", "2 x u32"},
    {52, "Message", "in", "2 x u32, text"},
    {53, "Error", "in", "2 x u32, text, u32, u8"},
    {54, "Position", "in", "u32, u8, u32"},
    {55, "Type55", "registered", "3 x u32"},
    {56, "Type56", "registered", "3 x u32"},
    {57, "Fold", "both", "2 x u32"},
    {58, "State", "in", "2 x u32, text"},
    {59, "Win", "in", "2 x u32, list8 of u32"},
    {60, "Type60", "registered", "2 x u32, list8 of u8"},
    {61, "PlayerCards", "in", "2 x u32, list8 of u8"},
    {62, "BoardCards", "in", "2 x u32, list8 of u8"},
    {63, "Type63", "registered", "2 x u32, u64"},
    {64, "PlayerChips", "in", "2 x u32, 2 x u64"},
    {65, "Check", "both", "2 x u32"},
    {66, "Start", "in", "5 x u32, u8"},
    {67, "InGame", "in", "2 x u32, list8 of u32"},
    {68, "Call", "both", "2 x u32"},
    {69, "Raise", "both", "3 x u32"},
    {70, "Dealer", "in", "u32, 2 x u8"},
    {71, "TableJoin", "out", "2 x u32"},
    {72, "TableSelect", "out", "text, (bool)"},
    {73, "Table", "in", "u32, u8, u32, u16, 2 x u8, u16, u8, 2 x u16, u32, 5 x text, u32, (bool)"},
    {74, "TableList", "in", "list16 of packet, 2 x u32"},
    {75, "Sit", "both", "2 x u32"},
    {76, "Type76", "registered", "2 x u32"},
    {77, "Type77", "registered", "3 x u32, (bool)"},
    {78, "TimeoutNotice", "in", "2 x u32"},
    {79, "Seat", "out", "2 x u32, u8"},
    {80, "TableMove", "in", "2 x u32, u8, u32"},
    {81, "PlayerLeave", "both", "2 x u32, u8"},
    {82, "SitOut", "both", "2 x u32"},
    {83, "TableQuit", "out", "2 x u32"},
    {84, "BuyIn", "both", "3 x u32"},
    {85, "Rebuy", "both", "3 x u32"},
    {86, "Chat", "out", "2 x u32, text"},
    {87, "PlayerInfo", "out", "2 x u32, 3 x text"},
    {88, "PlayerArrive", "in", "2 x u32, 4 x text, 8 x u8"},
    {89, "HandSelect", "out", "text, u32, u8"},
    {90, "Type90", "registered", "text, u32, u8, list8 of u32, u32"},
    {91, "HandSelectAll", "out", "text, (bool)"},
    {92, "Type92", "registered", "3 x u32, 3 x text, list16 of {u16, u64, u64, u64}"},
    {93, "GetUserInfo", "out", "u32"},
    {94, "Ante", "both", "3 x u32"},
    {95, "Blind", "both", "4 x u32"},
    {96, "WaitBigBlind", "out", "2 x u32"},
    {97, "AutoBlindAnte", "both", "2 x u32"},
    {98, "NoAutoBlindAnte", "both", "2 x u32"},
    {99, "Type99", "registered", "3 x u32"},
    {100, "BlindRequest", "in", "4 x u32, text"},
    {101, "AnteRequest", "in", "3 x u32"},
    {102, "Type102", "registered", "2 x u32"},
    {103, "Type103", "registered", "2 x u32, text"},
    {104, "StreamMode", "in", "2 x u32"},
    {105, "BatchMode", "in", "2 x u32"},
    {106, "LookCards", "out", "2 x u32, (bool)"},
    {107, "TableRequestPlayersList", "out", "2 x u32"},
    {108, "Type108", "registered", "u32, list16 of {text, u32, u8}"},
    {109, "Type109", "registered", "3 x u32, 3 x text, list16 of {u16, u64, u64, u64}, 11 x text"},
    {110, "GetPersonalInfo", "out", "u32"},
    {111, "TourneySelect", "out", "text, (bool)"},
    {112, "Tourney", "in", "u32, (bool), 5 x u32, u8, 2 x u16, u32, 3 x u16, 5 x text"},
    {113, "TourneyInfo", "in", "u32, (bool), 5 x u32, u8, 2 x u16, u32, 3 x u16, 6 x text"},
    {114, "TourneyList", "in", "list16 of packet, 2 x u32"},
    {115, "TourneyRequestPlayersList", "out", "2 x u32"},
    {116, "TourneyRegister", "both", "2 x u32"},
    {117, "TourneyUnregister", "both", "2 x u32"},
    {118, "Type118", "registered", "u32, list16 of {text, u32, u8}"},
    {119, "Type119", "registered", "2 x u32, 2 x text"},
    {120, "Type120", "registered", "3 x u32, 3 x text, list16 of {u16, u64, u64, u64}, 11 x text"},
    {121, "Type121", "registered", "3 x u32, 3 x text, list16 of {u16, u64, u64, u64}, 11 x text"},
    {122, "Type122", "registered", "2 x u32"},
    {123, "GetPlayerInfo", "out", "empty"},
    {124, "Type124", "registered", "u32, text"},
    {125, "SetRole", "out", "u32, text"},
    {126, "ReadyToPlay", "out", "2 x u32"},
    {127, "ProcessingHand", "out", "2 x u32"},
    {128, "Type128", "registered", "2 x u32, list8 of u32"},
    {129, "AutoMuck", "out", "2 x u32, u8"},
    {130, "MuckAccept", "out", "2 x u32"},
    {131, "MuckDeny", "out", "2 x u32"},
    {132, "CashIn", "out", "u32, 3 x text, 2 x u32"},
    {133, "Type133", "registered", "u32, 3 x text, 2 x u32"},
    {134, "Type134", "registered", "text"},
    {135, "Type135", "registered", "text"},
    {136, "Type136", "registered", "2 x u32"},
    {137, "TourneyRank", "in", "5 x u32"},
    {138, "Type138", "registered", "u32, 2 x text"},
    {139, "GetPlayerImage", "out", "u32"},
    {140, "Type140", "registered", "2 x u32"},
    {141, "Type141", "registered", "2 x u32, text"},
    {142, "PokerExplain", "out", "u32"},
    {143, "Type143", "registered", "text"},
    {144, "Type144", "registered", "4 x u32"},
    {145, "BuyInLimits", "in", "5 x u32"},
    {146, "Type146", "registered", "empty"},
    {147, "Type147", "registered", "4 x u32"},
    {148, "GetTourneyManager", "out", "u32"},
    {149, "Type149", "registered", "empty"},
    {150, "PokerAutoPlay", "out", "2 x u32, u8"},
    {151, "Type151", "registered", "u32, text"},
    {152, "Type152", "registered", "u32, 2 x list8 of u32"},
    {153, "SetLocale", "out", "2 x u32, text"},
    {154, "Type154", "registered", "2 x u32"},
    {155, "Type155", "registered", "u32"},
    {156, "TourneyStart", "both", "3 x u32"},
    {157, "GetTourneyPlayerStats", "out", "2 x u32"},
    {158, "Type158", "registered", "2 x u32, 2 x u16, 2 x u64, u32, text"},
    {159, "TourneyCancel", "out", "2 x u32"},
    {160, "StateInformation", "in", "3 x u32, text"},
    {161, "Type161", "registered", "5 x u32"},
    {162, "TourneyRebuy", "both", "3 x u32"},
    {163, "Type163", "registered", "5 x u32, 2 x u8"},
    {165, "TablePicker", "out", "4 x u32, 2 x text, u8"},
    {166, "Type166", "registered", "u32, 3 x text, u32, 3 x text, 8 x u32, u8, u32, list8 of u32"},
    {167, "Type167", "registered", "2 x u32"},
    {168, "Type168", "registered", "empty"},
    {169, "Type169", "registered", "2 x u32, 2 x u8"},
    {170, "Type170", "registered", "2 x u32, list8 of u8, 2 x text, 2 x list8 of u8, u8"},
    {171, "Type171", "registered", "u32, u8, u32"},
    {173, "Type173", "registered", "8 x u32"},
    {174, "Type174", "registered", "2 x u32"},
    {175, "Type175", "registered", "2 x u32"},
    {176, "Type176", "registered", "3 x u32"},
    {177, "Type177", "registered", "3 x u32, u8"},
    {178, "Type178", "registered", "3 x u32, u8, text"},
    {179, "Type179", "registered", "2 x u32, list8 of u8, u8"},
    {180, "ChipsPotReset", "in", "2 x u32"},
    {181, "Type181", "registered", "3 x u32"},
    {182, "Type182", "registered", "2 x u32"},
    {184, "Type184", "registered", "2 x u32, u8, list8 of u32"},
    {187, "Type187", "registered", "u32, u8, u32"},
    {188, "Type188", "registered", "u32, u8, u32"},
    {189, "Type189", "registered", "2 x u32"},
    {190, "Type190", "registered", "2 x u32"},
    {197, "Type197", "registered", "2 x u32"},
    {198, "Type198", "registered", "list8 of u32, u8"},
    {199, "Type199", "registered", "2 x u32"},
    {201, "SitOutNextTurn", "in", "2 x u32"},
    {204, "Type204", "registered", "2 x u32, text"},
    {205, "Type205", "registered", "4 x u32"},
    {209, "Type209", "registered", "u32"},
    {210, "Type210", "registered", "2 x u32, text"},
};

// "2 x u32, list8 of u8, {text, u32, u8}" -> "u32,u32,list8<u8>,{text,u32,u8}".
std::string kindSignature(std::string kind) {
    // Group 1 is the list's number and group 2 its element kind, which goes through this function
    // again. "list16 of {u16, u64, u64, u64}" thus becomes "list16<{u16,u64,u64,u64}>".
    static const std::regex list("^list(8|16) of (.*)$");
    std::smatch m;
    if (std::regex_match(kind, m, list)) return "list" + m[1].str() + "<" + kindSignature(m[2].str()) + ">";
    // The closing brace must be the last character, as the first and last are cut off unseen.
    // Fields are split at each comma without counting braces, so a group inside a group would be
    // torn apart; the table has none. Counts such as "2 x" are not expanded in here, so repeated
    // fields are written out one by one.
    if (!kind.empty() && kind.front() == '{') {
        std::string inner = kind.substr(1, kind.size() - 2), out;
        std::stringstream parts(inner);
        for (std::string p; std::getline(parts, p, ',');) {
            p.erase(0, p.find_first_not_of(' '));
            // Adds the comma only between fields, so the result has none at either end.
            out += (out.empty() ? "" : ",") + kindSignature(p);
        }
        return "{" + out + "}";
    }
    // Plain kinds such as "u32", "packet" or "(bool)" are already in signature form.
    return kind;
}

// Splits the payload into its top-level parts, expands their counts and joins the signatures of
// the kinds. "u32, list16 of {text, u32, u8}" is cut only at its first comma and gives
// "u32,list16<{text,u32,u8}>".
std::string documentedSignature(const std::string& payload) {
    // A layout with no fields has an empty signature. Without this line the word itself would pass
    // through as a kind.
    if (payload == "empty") return "";
    std::vector<std::string> parts;
    int depth = 0;
    std::string cur;
    for (char ch : payload) {
        // Above zero between braces, where commas separate fields of one element and must not end
        // the part.
        depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
        if (ch == ',' && depth == 0) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // No comma follows the last part, so the loop has not stored it.
    parts.push_back(cur);
    static const std::regex repeat("^(\\d+) x (.*)$");
    std::string out;
    for (std::string p : parts) {
        p.erase(0, p.find_first_not_of(' '));
        int n = 1;
        std::smatch m;
        // The count is taken off before the kind is read, so it applies to a whole list: "2 x
        // list8 of u8" gives "list8<u8>,list8<u8>". A part without a count keeps n at 1.
        if (std::regex_match(p, m, repeat)) {
            // The match refers to the characters of p, so the count must be read before p is
            // overwritten.
            n = std::stoi(m[1].str());
            p = m[2].str();
        }
        for (int i = 0; i < n; ++i) out += (out.empty() ? "" : ",") + kindSignature(p);
    }
    return out;
}

struct BuiltRow {
    std::string name;
    std::string direction;
    std::string signature;
    // A plain function pointer lets rows for different layout types share one map. It tests the
    // packet's C++ type, which the signature string cannot do.
    bool (*isThisLayout)(TCPBasePacket*);
};

// The cast gives null for a packet built on another layout. Types that share a layout also share
// the packet class, so this tells layouts apart but not ids.
template <class Layout>
bool isLayout(TCPBasePacket* p) {
    return dynamic_cast<Packet<Layout>*>(p) != nullptr;
}

std::map<int, BuiltRow> builtCatalogue() {
    // Indexed by the value of the direction enumerator, so the order must follow that enumeration:
    // 0 is "registered" and 3 is "both".
    static const char* kDirections[] = {"registered", "in", "out", "both"};
    std::map<int, BuiltRow> rows;
// The direction and layout arguments are enumerator and type names completed with their scope
// here, while the name is turned into text. An id listed twice would overwrite its first row and
// leave the map one entry short, which the size check in the first test would notice.
#define ZELVARO_ROW(id, name, direction, layoutName)                     \
    rows[id] = {#name, kDirections[packetType::direction],               \
                wire::layoutSignature<packetType::layout::layoutName>(), \
                &isLayout<packetType::layout::layoutName>};
    ZELVARO_FOR_EACH_PACKET_TYPE(ZELVARO_ROW)
#undef ZELVARO_ROW
    return rows;
}

TEST(PacketCatalogue, MatchesTheDocumentedTableTypeByType) {
    const auto built = builtCatalogue();
    // The table, the map and the code's own constant must agree on the number. As each documented
    // id is also looked up in the map, equal sizes leave no room for a registered type that the
    // table lacks.
    ASSERT_EQ(std::size(kDocumented), 162u);
    EXPECT_EQ(built.size(), 162u);
    EXPECT_EQ(packetType::kRegisteredCount, 162);
    for (const CatalogueRow& row : kDocumented) {
        SCOPED_TRACE(row.id);
        auto it = built.find(row.id);
        // Ends the test at an id the code does not know, since the checks below read through the
        // iterator.
        ASSERT_NE(it, built.end());
        EXPECT_EQ(it->second.name, row.name);
        EXPECT_EQ(it->second.direction, row.direction);
        // Fields are compared in wire order, so two layouts with the same kinds in a different
        // order do not match.
        EXPECT_EQ(it->second.signature, documentedSignature(row.payload));
    }
}

TEST(PacketCatalogue, FiftyFourLayoutsAndFiftyTwoSentTypes) {
    std::map<std::string, int> layouts;
    int sent = 0;
    for (const auto& [id, row] : builtCatalogue()) {
        // Types with equal signatures fall on one key, and those without a payload share the empty
        // one. The map's size is therefore the number of different layouts.
        ++layouts[row.signature];
        // Adds one for each type the client may send; "both" counts here, while "in" and
        // "registered" do not.
        sent += row.direction == "out" || row.direction == "both";
    }
    EXPECT_EQ(layouts.size(), 54u);
    // The same forty types are listed by id in the last test, so a change to one of them has to be
    // made in both places.
    EXPECT_EQ(layouts["u32,u32"], 40);
    EXPECT_EQ(sent, 52);
}

TEST(PacketFactory, EveryIdGivesItsLayoutOrUnknown) {
    auto* factory = TCPPacketFactory::sharedTCPPacketFactory();
    const auto built = builtCatalogue();
    // Goes past the registered ids on purpose: it takes in the gaps between them and values above
    // 255, which do not fit in one byte.
    for (unsigned id = 0; id < 300; ++id) {
        SCOPED_TRACE(id);
        // Takes over the reference that came with the new packet, so it is released at the end of
        // each round.
        auto empty = engine::RefPtr<TCPBasePacket>::adopt(factory->createEmptyPacketForID(id));
        // Three bytes are too few for even one u32 and too many for an empty layout. The packet
        // must still be made and must keep the bytes as they came.
        const char payload[] = {1, 2, 3};
        auto read =
            engine::RefPtr<TCPBasePacket>::adopt(factory->createPacketForIDWithMessage(id, payload, 3));
        auto it = built.find(static_cast<int>(id));
        const bool registered = it != built.end();
        EXPECT_EQ(TCPPacketFactory::isRegistered(id), registered);
        // An id that is not registered does not give null but a packet of type 0, the "Unknown"
        // row.
        EXPECT_EQ(empty->getType(), registered ? id : 0u);
        EXPECT_EQ(read->getType(), registered ? id : 0u);
        EXPECT_EQ(empty->getLength(), 0u);
        // With no message there is no buffer at all, so callers must look at the length before
        // they read the bytes.
        EXPECT_EQ(empty->getRawBytes(), nullptr);
        ASSERT_EQ(read->getLength(), 3u);
        // Built with an explicit length, as the raw bytes are not promised to end in a zero.
        EXPECT_EQ(std::string(read->getRawBytes(), 3), std::string(payload, 3));
        // An unregistered id is held to the layout of row 0, in line with the type expected above.
        const BuiltRow& row = registered ? it->second : built.at(0);
        EXPECT_TRUE(row.isThisLayout(empty.get()));
        EXPECT_TRUE(row.isThisLayout(read.get()));
    }
}

TEST(PacketFactory, TheFortyTypesOfTwoU32ReadEightBytes) {
    const unsigned ids[] = {51,  57,  65,  68,  71,  75,  76,  78,  82,  83,  96,  97,  98,  102,
                            104, 105, 107, 115, 116, 117, 122, 126, 127, 130, 131, 136, 140, 154,
                            157, 159, 167, 174, 175, 180, 182, 189, 190, 197, 199, 201};
    // Guards the hand-written list, so that an id dropped by mistake does not simply go untested.
    ASSERT_EQ(std::size(ids), 40u);
    // Two numbers with the high byte first: 0, 0, 0, 7 is 7 and 0, 0, 1, 0 is 256. Read in the
    // opposite order the second would be 65536, so a mistake in byte order shows.
    const char payload[] = {0, 0, 0, 7, 0, 0, 1, 0};
    for (unsigned id : ids) {
        SCOPED_TRACE(id);
        auto p = engine::RefPtr<TCPBasePacket>::adopt(
            TCPPacketFactory::sharedTCPPacketFactory()->createPacketForIDWithMessage(id, payload, 8));
        // Borrowed from p, which owns the packet until the end of the round. The cast also proves
        // the layout, as get<0>() and get<1>() exist only on the typed packet.
        auto* typed = dynamic_cast<Packet<packetType::layout::U32x2>*>(p.get());
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->get<0>(), 7u);
        EXPECT_EQ(typed->get<1>(), 256u);
    }
}

}  // namespace
