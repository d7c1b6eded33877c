/*
 * Checks that a player's name loses the refused characters, and that the nick built from it joins
 * the user id, the cleaned name and a last piece with percent signs.
 */
#include <gtest/gtest.h>

#include <string>

#include "chat/RoomNick.h"

namespace {

TEST(RoomNickTest, TheNameGoesInWithoutTheCharactersANickMayNotHold) {
    struct Case {
        const char* name;
        std::string userName;
        std::string expected;
    };
    // Only the offending bytes go: in the row with FF and C3 the lead byte C3 lacks its follower
    // and is dropped, but the parenthesis after it stays. Literals are split where a following
    // letter would be read as part of the hex escape.
    const Case cases[] = {
        {"a plain name stays", "Demo Player", "Demo Player"},
        {"letters beyond ASCII stay", "J\xC3\xBCrgen \xE6\x9D\x8E", "J\xC3\xBCrgen \xE6\x9D\x8E"},
        {"a four-byte character stays", "ace \xF0\x9F\x82\xA1", "ace \xF0\x9F\x82\xA1"},
        {"controls go", std::string("tab\there\nnul") + '\0' + "\x1B[31m\x7F", "tabherenul[31m"},
        {"controls of the second block go",
         "a\xC2\x85"
         "b\xC2\x9F"
         "c",
         "abc"},
        {"a no-break space and a zero-width joiner go",
         "a\xC2\xA0"
         "b\xE2\x80\x8D"
         "c",
         "abc"},
        {"a direction override goes",
         "abc\xE2\x80\xAE"
         "def",
         "abcdef"},
        {"private use and non-characters go", "x\xEE\x80\x80y\xEF\xBF\xBEz\xEF\xB7\x90", "xyz"},
        {"bytes that are not UTF-8 go", "ok\xFF\xC3(\xE2\x82", "ok("},
        {"an overlong form and a surrogate go",
         "a\xC0\xAF"
         "b\xED\xA0\x80"
         "c",
         "abc"},
        {"nothing left", "\x01\x02", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoomNick::withoutRefusedCharacters(c.userName), c.expected);
        // A name with nothing left still gives a nick of three pieces, "4711%%99".
        EXPECT_EQ(RoomNick::build(4711, c.userName, "99"), "4711%" + c.expected + "%99");
    }
}

}  // namespace
