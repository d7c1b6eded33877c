/*
 * Checks that a byte stream is cut back into the same whole frames however the reads split it. A
 * helper builds frames in wire form, and a collector feeds pieces to the reassembler and stores
 * what its callback hands out. The tests then compare that list with the frames that went in, or
 * look at the bytes still pending.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/FrameReassembler.h"

namespace {

// One type byte, then the payload size with the high byte first: 300 bytes give 0x01 0x2C. The
// size has 16 bits, so 65535 is the largest payload.
std::string frame(unsigned char type, const std::string& payload) {
    std::string f;
    f.push_back(static_cast<char>(type));
    f.push_back(static_cast<char>(payload.size() >> 8));
    f.push_back(static_cast<char>(payload.size()));
    return f + payload;
}

struct Collector {
    std::vector<std::string> frames;
    // The callback copies the bytes and captures this, so a Collector must not be copied or moved.
    FrameReassembler reassembler{[this](const char* f, unsigned n) { frames.emplace_back(f, n); }};
    void feed(const std::string& s) {
        reassembler.preParseForPackets(s.data(), static_cast<unsigned>(s.size()));
    }
};

// An empty ping, a frame whose payload is 9 bytes (12 in all), and one of 300 bytes.
const std::vector<std::string> kFrames = {frame(5, ""), frame(57, std::string(9, '\x07')),
                                          frame(74, std::string(300, '\xAB'))};

std::string joined() {
    std::string s;
    for (const auto& f : kFrames) s += f;
    return s;
}

TEST(FrameReassembly, ThreeFramesOverEveryPairOfSplitPoints) {
    const std::string stream = joined();
    for (size_t a = 0; a <= stream.size(); ++a) {
        // The stream has 318 bytes. The second split moves by one below 20, which covers all three
        // headers, and above 298; between them it moves by 37 to save time.
        for (size_t b = a; b <= stream.size(); b += (b < 20 || b + 20 > stream.size()) ? 1 : 37) {
            SCOPED_TRACE(testing::Message() << a << "," << b);
            Collector c;
            c.feed(stream.substr(0, a));
            // Empty when a equals b, so reads of no bytes are covered as well.
            c.feed(stream.substr(a, b - a));
            c.feed(stream.substr(b));
            ASSERT_EQ(c.frames, kFrames);
            EXPECT_EQ(c.reassembler.pendingSize(), 0u);
        }
    }
}

TEST(FrameReassembly, OneByteAtATimeAndAllAtOnce) {
    Collector bytewise;
    for (char ch : joined()) bytewise.feed(std::string(1, ch));
    EXPECT_EQ(bytewise.frames, kFrames);

    Collector whole;
    whole.feed(joined());
    EXPECT_EQ(whole.frames, kFrames);
}

TEST(FrameReassembly, EmptyPayloadFrameIsHandedOnOnceItsHeaderIsComplete) {
    Collector c;
    c.feed("\x05");
    // The explicit length is needed, as a plain "\x00" would convert to an empty string.
    c.feed(std::string("\x00", 1));
    EXPECT_TRUE(c.frames.empty());
    EXPECT_EQ(c.reassembler.pendingSize(), 2u);
    // The size is unknown before the third header byte, so nothing is reported missing yet.
    EXPECT_EQ(c.reassembler.missing(), 0u);
    c.feed(std::string("\x00", 1));
    EXPECT_EQ(c.frames, (std::vector<std::string>{frame(5, "")}));
}

TEST(FrameReassembly, LargestPayloadOverSeventeenReads) {
    const std::string big = frame(1, std::string(65535, 'z'));
    Collector c;
    unsigned reads = 0;
    for (size_t at = 0; at < big.size(); at += 4096, ++reads) {
        c.feed(big.substr(at, 4096));
        // The frame has 65538 bytes: sixteen reads bring 65536 and the seventeenth the last two.
        if (at + 4096 < big.size()) {
            ASSERT_TRUE(c.frames.empty());
        }
    }
    EXPECT_EQ(reads, 17u);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], big);
}

TEST(FrameReassembly, ResetDropsAPartialFrame) {
    Collector c;
    c.feed(kFrames[2].substr(0, 100));
    // The whole frame has 303 bytes, of which 100 are in.
    EXPECT_EQ(c.reassembler.missing(), 203u);
    c.reassembler.reset();
    // Without the reset these 15 bytes would be taken as more of the old payload.
    c.feed(kFrames[0] + kFrames[1]);
    EXPECT_EQ(c.frames, (std::vector<std::string>{kFrames[0], kFrames[1]}));
}

}  // namespace
