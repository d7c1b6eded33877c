/*
 * Checks conversions between UTF-8, UTF-16 and code points at the edges where encodings go wrong.
 * One table of byte strings drives decode, toUtf16, fromUtf16 and encode together, so they must
 * agree on where U+FFFD goes. Separate tests cover decodeOne, which reports failure as a length of
 * 0, and appendCodePoint, which accepts surrogates where encode and fromUtf16 replace them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Utf8.h"

using engine::Utf8;

namespace {

// Every invalid form, each offending byte giving one U+FFFD, and the well-formed ones at their limits.
struct DecodeCase {
    const char* what;
    // Built with an explicit length when it holds a nul, since a bare literal would end at the nul
    // and leave just "a".
    std::string in;
    std::u32string out;
};

// Some literals are split before a or b because a hex escape takes in the hex digits that follow:
// "\x82a" would be one escape, not a byte and a letter.
const DecodeCase kDecodeCases[] = {
    {"ascii and nul", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    {"two to four bytes", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     U"\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
    {"overlong two bytes", "\xC0\xAF\xC1\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"overlong three bytes", "\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"encoded surrogates", "\xED\xA0\x80\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"lead 0xF5 with continuations", "\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"lead 0xF7 with continuations", "x\xF7\xBF\xBF\xBFy", U"x\uFFFD\uFFFD\uFFFD\uFFFDy"},
    {"lead 0xF8 with continuations", "\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"lead 0xFC with continuations", "\xFC\x84\x80\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"bytes 0xFE and 0xFF", "\xFE\xFF\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"truncated at the end", "x\xE2\x82", U"x\uFFFD\uFFFD"},
    {"truncated four bytes", "\xF0\x9F\x98", U"\uFFFD\uFFFD\uFFFD"},
    {"cut short by a non-continuation",
     "\xE2\x82"
     "a\xC3"
     "b",
     U"\uFFFD\uFFFDa\uFFFDb"},
    {"stray continuation bytes",
     "\x80"
     "a\xBF\xBF",
     U"\uFFFDa\uFFFD\uFFFD"},
};

TEST(Utf8, DecodingReplacesEveryOffendingByte) {
    for (const auto& c : kDecodeCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8::decode(c.in), c.out);
        // UTF-16 carries the same characters.
        std::u16string utf16;
        // The expected units are computed from the code points: U+10000 gives D800 DC00 and
        // U+10FFFF gives DBFF DFFF.
        for (char32_t cp : c.out) {
            if (cp >= 0x10000) {
                utf16.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
                utf16.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            } else {
                utf16.push_back(static_cast<char16_t>(cp));
            }
        }
        EXPECT_EQ(Utf8::toUtf16(c.in), utf16);
        // Compared with the re-encoded result, not with c.in, because malformed bytes have become
        // U+FFFD and cannot be recovered.
        EXPECT_EQ(Utf8::fromUtf16(utf16), Utf8::encode(c.out));
    }
}

// The return value is the number of bytes read, so the '!' after the three bytes of U+20AC does
// not count. Empty, malformed and truncated input give 0.
TEST(Utf8, DecodeOneReadsOnlyAWellFormedSequence) {
    char32_t cp = 0;
    EXPECT_EQ(Utf8::decodeOne("\xE2\x82\xAC!", cp), 3u);
    EXPECT_EQ(cp, U'\u20AC');
    EXPECT_EQ(Utf8::decodeOne("", cp), 0u);
    EXPECT_EQ(Utf8::decodeOne("\xF5\x80\x80\x80", cp), 0u);
    EXPECT_EQ(Utf8::decodeOne("\xE2\x82", cp), 0u);
}

TEST(Utf8, EncodingWritesSurrogatesOnlyWhenAskedByCodePoint) {
    const struct {
        char32_t cp;
        bool written;
        std::string bytes;
    } points[] = {
        {0x7F, true, "\x7F"},
        {0x80, true, "\xC2\x80"},
        {0xFFFF, true, "\xEF\xBF\xBF"},
        {0xDE00, true, "\xED\xB8\x80"},
        {0x10FFFF, true, "\xF4\x8F\xBF\xBF"},
        {0x110000, false, ""},
    };
    for (const auto& p : points) {
        // The marker shows that bytes go after existing text and that refusing 0x110000 leaves the
        // string as it was.
        std::string out = "<";
        EXPECT_EQ(Utf8::appendCodePoint(out, p.cp), p.written) << std::hex << static_cast<unsigned>(p.cp);
        EXPECT_EQ(out, "<" + p.bytes) << std::hex << static_cast<unsigned>(p.cp);
    }
    // A text is encoded as valid UTF-8: what no scalar value is becomes U+FFFD.
    EXPECT_EQ(Utf8::encode(std::u32string{U'a', 0xD800, 0x110000, 0x1F0A1}),
              "a\xEF\xBF\xBD\xEF\xBF\xBD\xF0\x9F\x82\xA1");
}

// In D83C D83C DCA1 the first unit has no low surrogate after it and is replaced, while the second
// still pairs: 0x10000 + (0x3C << 10) + 0xA1 = 0x1F0A1.
TEST(Utf8, Utf16LoneSurrogatesBecomeReplacements) {
    const struct {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u"\U0001F0A1", "\xF0\x9F\x82\xA1"},
        {std::u16string{0xD83C}, "\xEF\xBF\xBD"},
        {std::u16string{0xDCA1, u'x'}, "\xEF\xBF\xBDx"},
        {std::u16string{0xD83C, 0xD83C, 0xDCA1}, "\xEF\xBF\xBD\xF0\x9F\x82\xA1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8::fromUtf16(c.in), c.out);
}

}  // namespace
