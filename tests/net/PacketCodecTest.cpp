/*
 * Checks packet encoding and decoding down to single bytes. In one direction a test sets members
 * on an empty packet, calls createMessageFromStruct() and compares the resulting frame with
 * literal bytes; in the other the factory decodes a literal payload and the members are compared.
 * A frame is a type byte, a two-byte big-endian payload length and the payload. The factory takes
 * the payload without those three header bytes, while getRawBytes() of a built packet includes
 * them. Members set after a build reach the frame with the next build. Refused and truncated input
 * is checked beside the valid cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "net/Packet.h"
#include "net/TCPPacketFactory.h"

namespace {

using namespace packetType;

// Taking int lets values above 127 stand in the braces, where char would be a narrowing error.
// Zeros are kept as ordinary characters, so bytes({0x39, 0, 8}) has size 3.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// T selects both the type number given to the factory and the class expected back, so a factory
// that makes another class shows up as a null cast. The check is an EXPECT because ASSERT macros
// need a function returning void.
template <packetType::type T>
engine::RefPtr<PacketOf<T>> read(const std::string& payload) {
    TCPBasePacket* p = TCPPacketFactory::sharedTCPPacketFactory()->createPacketOfTypeWithMessage(
        T, payload.data(), static_cast<unsigned>(payload.size()));
    auto* typed = dynamic_cast<PacketOf<T>*>(p);
    EXPECT_NE(typed, nullptr);
    return engine::RefPtr<PacketOf<T>>::adopt(typed);
}

template <packetType::type T>
engine::RefPtr<PacketOf<T>> empty() {
    auto* p =
        dynamic_cast<PacketOf<T>*>(TCPPacketFactory::sharedTCPPacketFactory()->createEmptyPacketOfType(T));
    EXPECT_NE(p, nullptr);
    return engine::RefPtr<PacketOf<T>>::adopt(p);
}

// Passing the length keeps zero bytes, at which a plain C-string conversion would stop.
std::string frameOf(const TCPBasePacket& p) {
    return std::string(p.getRawBytes(), p.getLength());
}

TEST(PacketWrite, FramesOfTheDocumentedExamples) {
    auto ping = empty<Ping>();
    ASSERT_TRUE(ping->createMessageFromStruct());
    EXPECT_EQ(frameOf(*ping), bytes({0x05, 0, 0}));

    auto fold = empty<Fold>();
    fold->get<0>() = 7;
    fold->get<1>() = 42;
    ASSERT_TRUE(fold->createMessageFromStruct());
    // The length 8 counts the two u32 members and leaves out the three header bytes.
    EXPECT_EQ(frameOf(*fold), bytes({0x39, 0, 8, 0, 0, 0, 7, 0, 0, 0, 0x2A}));

    auto role = empty<SetRole>();
    role->get<0>() = 7;
    ASSERT_TRUE(role->setText<1>("PLAY"));
    ASSERT_TRUE(role->createMessageFromStruct());
    // 0x0A is 10: four bytes of u32, two of text count and four letters. The text's own count
    // covers just the letters.
    EXPECT_EQ(frameOf(*role), bytes({0x7D, 0, 0x0A, 0, 0, 0, 7, 0, 4, 'P', 'L', 'A', 'Y'}));

    // The (bool) member is neither written nor read.
    auto select = empty<TableSelect>();
    ASSERT_TRUE(select->setText<0>("filter"));
    ASSERT_TRUE(select->createMessageFromStruct());
    EXPECT_EQ(frameOf(*select), bytes({0x48, 0, 8, 0, 6, 'f', 'i', 'l', 't', 'e', 'r'}));

    // Building again replaces the earlier frame.
    select->setText<0>("");
    ASSERT_TRUE(select->createMessageFromStruct());
    // An empty text still costs its two count bytes, hence a payload length of 2.
    EXPECT_EQ(frameOf(*select), bytes({0x48, 0, 2, 0, 0}));
}

TEST(PacketWrite, TextsAndPayloadsBeyondSixteenBitsAreRefused) {
    engine::LogCapture log;
    auto chat = empty<Chat>();
    // 65536 is one more than a two-byte count can hold. The refused call leaves the member as it
    // was, with count 0.
    EXPECT_FALSE(chat->setText<2>(std::string(65536, 'x')));
    EXPECT_EQ(chat->get<2>().first, 0u);
    EXPECT_TRUE(log.contains("refused"));

    // Each text fits, the payload does not: nothing is stored.
    auto info = empty<PlayerInfo>();
    ASSERT_TRUE(info->setText<2>(std::string(30000, 'a')));
    ASSERT_TRUE(info->setText<3>(std::string(30000, 'b')));
    // The strings alone add up to 66000 bytes, above the limit of 65535.
    ASSERT_TRUE(info->setText<4>(std::string(6000, 'c')));
    EXPECT_FALSE(info->createMessageFromStruct());
    EXPECT_EQ(info->getRawBytes(), nullptr);

    // A count that disagrees with its string would desynchronise the stream.
    auto bad = empty<Chat>();
    // Assigning the pair directly bypasses setText(), which would keep count and string in step;
    // here the count says 3 for seven characters.
    bad->get<2>() = {3, "toolong"};
    EXPECT_FALSE(bad->createMessageFromStruct());

    // The largest payload keeps its true frame size.
    auto big = empty<Type1>();
    // 65533 characters and the two count bytes make exactly 65535. The header brings the frame to
    // 65538, which no longer fits sixteen bits, so the frame length has to be held in a wider
    // type.
    ASSERT_TRUE(big->setText<0>(std::string(65533, 'z')));
    ASSERT_TRUE(big->createMessageFromStruct());
    EXPECT_EQ(big->getLength(), 65538u);
    EXPECT_EQ(frameOf(*big).substr(0, 5), bytes({1, 0xFF, 0xFF, 0xFF, 0xFD}));
}

TEST(PacketRead, IntegersAreBigEndianAndUnsigned) {
    auto chips = read<PlayerChips>(
        bytes({0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(chips->get<0>(), 1u);
    EXPECT_EQ(chips->get<1>(), 0xFFFFFFFFu);
    // The two 64-bit members mirror each other: 1 in the last byte is 1, 1 in the fourth byte is
    // 2^32. Swapped halves would exchange the two results.
    EXPECT_EQ(chips->get<2>(), 1ull);
    EXPECT_EQ(chips->get<3>(), 4294967296ull);

    auto table = read<Table>(bytes({0, 0, 0, 9, 0xC8, 0, 0, 0, 0, 0x00, 0xFF}));
    EXPECT_EQ(table->get<0>(), 9u);
    // 0xC8 is 200 as an unsigned byte; a signed read would give -56.
    EXPECT_EQ(table->get<1>(), 200u);
    EXPECT_EQ(table->get<3>(), 255u);

    auto err = read<CommonError>(bytes({0xFF, 0xFF}));
    EXPECT_EQ(err->get<0>().first, 65535u);
    EXPECT_EQ(err->get<0>().second, "");
}

TEST(PacketRead, ShortPayloadsAndOverrunningTexts) {
    // Five bytes as two u32: the second does not fit and is 0.
    auto twoU32 = read<Fold>(bytes({0, 0, 0, 5, 9}));
    EXPECT_EQ(twoU32->get<0>(), 5u);
    EXPECT_EQ(twoU32->get<1>(), 0u);

    // A text whose count overruns is empty; the next member starts at the would-be string.
    auto err = read<CommonError>(bytes({0, 9, 0, 0, 0, 3, 4}));
    // After the count 9 five bytes remain, too few for the text. Just the two count bytes are
    // consumed, so 0, 0, 0, 3 becomes the next u32 and 4 the byte after it.
    EXPECT_EQ(err->get<0>().first, 9u);
    EXPECT_EQ(err->get<0>().second, "");
    EXPECT_EQ(err->get<1>(), 3u);
    EXPECT_EQ(err->get<2>(), 4u);

    auto ok = read<CommonError>(bytes({0, 2, 'h', 'i', 0, 0, 0, 3, 4, 0xEE}));
    EXPECT_EQ(ok->get<0>().second, "hi");
    EXPECT_EQ(ok->get<1>(), 3u);
    EXPECT_EQ(ok->get<2>(), 4u);
    EXPECT_EQ(ok->getLength(), 10u);  // trailing bytes stay in the raw bytes

    // A list that says more items than the payload holds has only the items it holds; its count
    // stays as read.
    auto win = read<Win>(bytes({0, 0, 0, 1, 0, 0, 0, 2, 3, 0, 0, 0, 8}));
    EXPECT_EQ(win->get<2>().first, 3u);
    EXPECT_EQ(win->get<2>().second, std::vector<unsigned>{8u});

    auto nothing = read<PlayerArrive>("");
    EXPECT_EQ(nothing->get<0>(), 0u);
    EXPECT_EQ(nothing->get<2>().second, "");
    // An empty payload leaves a null pointer, not a pointer to an empty buffer.
    EXPECT_EQ(nothing->getRawBytes(), nullptr);
}

TEST(PacketRead, ListsRecordsAndEmbeddedPackets) {
    auto seats = read<Seats>(bytes({2, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0, 1}));
    EXPECT_EQ(seats->get<0>().first, 2u);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(seats->get<0>().second, (std::vector<unsigned>{7, 9}));
    EXPECT_EQ(seats->get<1>(), 1u);

    auto records = read<Type108>(bytes({0, 0, 0, 1, 0, 1, 0, 1, 'x', 0, 0, 0, 5, 6}));
    ASSERT_EQ(records->get<1>().second.size(), 1u);
    EXPECT_EQ(std::get<0>(records->get<1>().second[0]).second, "x");
    EXPECT_EQ(std::get<1>(records->get<1>().second[0]), 5u);
    EXPECT_EQ(std::get<2>(records->get<1>().second[0]), 6u);

    // Two-byte item count, then per item a type byte, a two-byte length and that many bytes: 73
    // carries 0xAB, 20 carries nothing. The two u32 follow directly.
    auto list = read<TableList>(bytes({0, 2, 73, 0, 1, 0xAB, 20, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2}));
    const auto& items = list->get<0>().second;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(std::get<0>(items[0]), 73u);
    EXPECT_EQ(std::get<2>(items[0]), std::vector<char>{static_cast<char>(0xAB)});
    EXPECT_EQ(std::get<0>(items[1]), 20u);
    EXPECT_TRUE(std::get<2>(items[1]).empty());
    EXPECT_EQ(list->get<1>(), 1u);
    EXPECT_EQ(list->get<2>(), 2u);
}

TEST(PacketRead, CountsBeyondThePayloadBuildOnlyTheItemsItHolds) {
    // Two u32 of the three announced, then two stray bytes that no item fits in.
    auto seats = read<Seats>(bytes({0xFF, 0, 0, 0, 7, 0, 0, 0, 9, 1, 2}));
    EXPECT_EQ(seats->get<0>().first, 255u);
    EXPECT_EQ(seats->get<0>().second, (std::vector<unsigned>{7, 9}));
    // The two bytes left are also too few for the u32 after the list, so it reads 0.
    EXPECT_EQ(seats->get<1>(), 0u);

    // An embedded packet whose count overruns gets the bytes there are.
    auto list = read<TableList>(bytes({0xFF, 0xFF, 73, 0xFF, 0xFF, 0xAA, 0xBB}));
    EXPECT_EQ(list->get<0>().first, 65535u);
    ASSERT_EQ(list->get<0>().second.size(), 1u);
    EXPECT_EQ(std::get<1>(list->get<0>().second[0]), 65535u);
    EXPECT_EQ(std::get<2>(list->get<0>().second[0]), (std::vector<char>{char(0xAA), char(0xBB)}));

    auto records = read<Type108>(bytes({0, 0, 0, 1, 0xFF, 0xFF, 0, 1, 'x', 0, 0, 0, 5, 6}));
    EXPECT_EQ(records->get<1>().first, 65535u);
    EXPECT_EQ(records->get<1>().second.size(), 1u);
}

TEST(FrameHeader, OneCodecReadsAndWritesTheThreeBytes) {
    struct Case {
        unsigned char type;
        unsigned length;
        std::string header;
    };
    const Case cases[] = {
        {5, 0, bytes({0x05, 0, 0})},
        {57, 8, bytes({0x39, 0, 8})},
        {200, 255, bytes({0xC8, 0, 0xFF})},
        {1, 256, bytes({0x01, 1, 0})},
        {0xFF, 65535, bytes({0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const wire::FrameHeader read = wire::readFrameHeader(c.header.data());
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(read.length, c.length);
        EXPECT_EQ(read.frameSize(), c.length + 3);
        // The writer gets a bare pointer and cannot grow the string, so the three bytes must exist
        // beforehand.
        std::string written(3, '\0');
        ASSERT_TRUE(wire::writeFrameHeader(written.data(), c.type, c.length));
        EXPECT_EQ(written, c.header);
    }
    // A refused length must leave the buffer alone, with no half-written header in it.
    std::string untouched(3, 'x');
    EXPECT_FALSE(wire::writeFrameHeader(untouched.data(), 1, 65536));
    EXPECT_EQ(untouched, "xxx");
}

TEST(PacketRead, BoolMembersTakeNoBytes) {
    // Twelve bytes hold three u32. If the bool took one byte, member 2 would start at offset 5 and
    // read 0, 0, 4, 0, which is 1024.
    std::string payload = bytes({0, 0, 0, 12, 0, 0, 0, 4, 0, 0, 0, 5});
    auto tourney = read<Tourney>(payload);
    EXPECT_EQ(tourney->get<0>(), 12u);
    EXPECT_FALSE(tourney->get<1>());
    EXPECT_EQ(tourney->get<2>(), 4u);
    EXPECT_EQ(tourney->get<3>(), 5u);
    auto info = read<TourneyInfo>(payload);
    EXPECT_FALSE(info->get<1>());
    EXPECT_EQ(info->get<2>(), 4u);

    // 24 bytes of integers, five empty texts, then the trailing u32.
    std::string table(34, '\0');
    // Each empty text is a two-byte count, so 24 + 10 = 34 puts this u32 at offset 34.
    table += bytes({0, 0, 0, 0x2A});
    auto t = read<Table>(table);
    EXPECT_EQ(t->get<16>(), 42u);
    EXPECT_FALSE(t->get<17>());
}

TEST(PacketRead, ItemsWrittenReadBackEqual) {
    // The writer and reader agree on every member kind (the fixture writes server packets).
    auto out = empty<Type92>();
    out->get<0>() = 1;
    out->setText<3>("a");
    out->setText<4>("");
    out->setText<5>("ccc");
    // The second item uses the largest values, so a member written or read too narrowly would not
    // compare equal.
    out->get<6>() = {2, {{1, 2, 3, 4}, {0xFFFF, ~0ull, 0, 1}}};
    ASSERT_TRUE(out->createMessageFromStruct());
    auto back = read<Type92>(frameOf(*out).substr(3));
    EXPECT_EQ(back->members(), out->members());
}

}  // namespace
