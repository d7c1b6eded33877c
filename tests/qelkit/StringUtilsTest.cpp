/*
 * Pins down the text helpers at their edges: backslash escapes turned into UTF-8, text
 * replacement, number formatting and colour conversion. A table runs whole strings through the
 * decoder, then separate tests call the hex reader and the UTF-8 encoder directly. The helpers are
 * static and the tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "qelkit/StringUtils.h"

using qelkit::StringUtils;

namespace {

struct DecodeCase {
    const char* name;
    std::string input;
    std::string expected;
};

class DecodeUnicodeString : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUnicodeString, Decodes) {
    EXPECT_EQ(StringUtils::decodeUnicodeString(GetParam().input), GetParam().expected);
}

// A surrogate pair is joined: D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four
// bytes. A high half without its partner empties the whole result, while a lone low half is
// encoded as three bytes. An escaped quote keeps its backslash; an escaped slash loses it.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeUnicodeString,
                         testing::Values(DecodeCase{"latin", "caf\\u00e9", "caf\xC3\xA9"},
                                         DecodeCase{"euro", "\\u20AC", "\xE2\x82\xAC"},
                                         DecodeCase{"surrogatePair", "\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},
                                         DecodeCase{"loneLowSurrogate", "\\uDE00", "\xED\xB8\x80"},
                                         DecodeCase{"highSurrogateAtEnd", "\\uD83D", ""},
                                         DecodeCase{"highSurrogateThenLetter", "\\uD83Dx", ""},
                                         DecodeCase{"highSurrogateThenNonEscape", "\\uD83Dabcdef", ""},
                                         DecodeCase{"escapedQuoteKept", "a\\\"b", "a\\\"b"},
                                         DecodeCase{"doubleBackslash", "a\\\\b", "a\\b"},
                                         DecodeCase{"escapedSlash", "a\\/b", "a/b"},
                                         DecodeCase{"controls", "\\b\\f\\n\\r\\t", "\b\f\n\r\t"},
                                         DecodeCase{"trailingBackslash", "abc\\", ""},
                                         DecodeCase{"unknownEscape", "a\\qb", ""},
                                         DecodeCase{"nonHexDigit", "\\u00G0", ""},
                                         DecodeCase{"twoDigitsLeft", "ab\\u00", ""},
                                         DecodeCase{"plain", "no escapes", "no escapes"}),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(StringUtils, EscapeSequenceNeedsFourCharactersAndStopsAfterANonDigit) {
    // Starts at 7 so that digits added on top of the caller's value would show.
    std::uint32_t value = 7;
    std::size_t pos = 1;
    // The third argument is the end of the input: from 1 to 3 only two characters remain, too few
    // for four digits.
    EXPECT_FALSE(StringUtils::decodeUnicodeEscapeSequence("x12", pos, 3, value));
    EXPECT_EQ(pos, 1u);  // not moved
    pos = 0;
    EXPECT_TRUE(StringUtils::decodeUnicodeEscapeSequence("00aF", pos, 4, value));
    EXPECT_EQ(value, 0xAFu);
    EXPECT_EQ(pos, 4u);
    pos = 0;
    EXPECT_FALSE(StringUtils::decodeUnicodeEscapeSequence("0z00", pos, 4, value));
    EXPECT_EQ(pos, 2u);  // just after the bad character
}

// Tests the limits of the encoded lengths: 0x7F is the last single byte, 0x80 the first pair,
// 0xFFFF the last triple. Past 0x10FFFF the result is empty.
TEST(StringUtils, CodePointToUTF8Lengths) {
    EXPECT_EQ(StringUtils::codePointToUTF8(0x7F), "\x7F");
    EXPECT_EQ(StringUtils::codePointToUTF8(0x80), "\xC2\x80");
    EXPECT_EQ(StringUtils::codePointToUTF8(0xFFFF), "\xEF\xBF\xBF");
    EXPECT_EQ(StringUtils::codePointToUTF8(0x10FFFF), "\xF4\x8F\xBF\xBF");
    EXPECT_EQ(StringUtils::codePointToUTF8(0x110000), "");
}

// Searching inserted text again would never end for "a" to "aa". An empty search text leaves the
// input unchanged.
TEST(StringUtils, ReplaceContinuesAfterTheReplacement) {
    EXPECT_EQ(StringUtils::stringReplaceString("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(StringUtils::stringReplaceString("-x-y-", "-", ""), "xy");
    EXPECT_EQ(StringUtils::stringReplaceString("a<br>b<br>", "<br>", "\n"), "a\nb\n");
    EXPECT_EQ(StringUtils::stringReplaceString("abc", "", "x"), "abc");
}

TEST(StringUtils, NumbersAndColours) {
    EXPECT_EQ(StringUtils::intToString(-42), "-42");
    // The largest 32-bit value would print as -1 if it passed through a signed type.
    EXPECT_EQ(StringUtils::uintToString(4294967295u), "4294967295");
    EXPECT_EQ(StringUtils::floatToString(1.5f), "1.5");
    EXPECT_EQ(StringUtils::floatToString(100000.f), "100000");
    // Floats keep six significant digits, so a seven-digit number switches to exponent form.
    EXPECT_EQ(StringUtils::floatToString(1000000.f), "1e+06");
    EXPECT_EQ(StringUtils::temporaryAppendToString("ab", "cd"), "abcd");
    const auto c = StringUtils::ccc4FFrom4B(255, 0, 128, 255);
    EXPECT_FLOAT_EQ(c.r, 1.f);
    EXPECT_FLOAT_EQ(c.g, 0.f);
    // Bytes are divided by 255, so 128 gives about 0.50196, while ccc4Float takes its parts
    // unscaled.
    EXPECT_NEAR(c.b, 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(c.a, 1.f);
    EXPECT_EQ(StringUtils::ccc4Float(0.1f, 0.2f, 0.3f, 0.4f), (engine::Color4F{0.1f, 0.2f, 0.3f, 0.4f}));
}

}  // namespace
