/*
 * Pins down how the JSON helpers parse, read and write. Parsing yields either one complete value
 * or null, and the typed readers look a member up by key, report by their result whether its type
 * fits, and leave the caller's variable alone if it does not. Writing gives compact text with the
 * members in the order they were put in.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "frame/RestJson.h"

namespace {

// Uses EXPECT because ASSERT needs a function returning void. After a failed parse, or for a value
// that is not an object, the caller gets an empty object and its reads then fail.
boost::json::object parsed(const char* text) {
    boost::json::value value;
    EXPECT_TRUE(RestJson::parse(text, value)) << text;
    return value.is_object() ? value.as_object() : boost::json::object{};
}

TEST(RestJson, RejectsWhatIsNotOneJsonText) {
    for (const char* text : {"", "<html><body>502</body></html>", "{\"a\":1", "{} {}", "[1,]", "nul"}) {
        // Starts as a number, so the null afterwards shows that a failed parse overwrites the old
        // value.
        boost::json::value value = 5;
        EXPECT_FALSE(RestJson::parse(text, value)) << text;
        EXPECT_TRUE(value.is_null());
    }
}

TEST(RestJson, KeepsInvalidUtf8AsBytes) {
    boost::json::value value;
    // The literal is split after \xff because a hex escape takes in all hex digits that follow,
    // and "b" is one.
    ASSERT_TRUE(
        RestJson::parse("{\"name\":\"a\xff"
                        "b\"}",
                        value));
    std::string name;
    EXPECT_TRUE(RestJson::readString(value.as_object(), "name", name));
    EXPECT_EQ(name,
              "a\xff"
              "b");
}

TEST(RestJson, LastOfTwoDuplicateMembersWins) {
    const auto object = parsed(R"({"id":1,"name":"first","id":2})");
    std::int32_t id = 0;
    EXPECT_TRUE(RestJson::readInt(object, "id", id));
    EXPECT_EQ(id, 2);
}

TEST(RestJson, IntegersKeepTheirLow32Bits) {
    // big is 2^32 + 1, so its low 32 bits are 1. huge is 2^64 - 1, all bits set, which reads as
    // -1. wide is 2^31, the sign bit alone, which gives INT32_MIN.
    const auto object =
        parsed(R"({"big":4294967297,"neg":-1,"huge":18446744073709551615,"wide":2147483648})");
    std::int32_t value = 0;
    ASSERT_TRUE(RestJson::readInt(object, "big", value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(RestJson::readInt(object, "neg", value));
    EXPECT_EQ(value, -1);
    ASSERT_TRUE(RestJson::readInt(object, "huge", value));
    EXPECT_EQ(value, -1);
    ASSERT_TRUE(RestJson::readInt(object, "wide", value));
    EXPECT_EQ(value, INT32_MIN);
    std::int64_t wide = 0;
    ASSERT_TRUE(RestJson::readInt64(object, "big", wide));
    EXPECT_EQ(wide, 4294967297LL);
}

TEST(RestJson, MismatchedTypesLeaveTheDefault) {
    const auto object =
        parsed(R"({"real":1.5,"text":"12","null":null,"flag":true,"list":[1],"obj":{},"num":3})");
    struct Case {
        const char* key;
        bool intOk, stringOk, boolOk, numberOk;
    };
    // Nothing is converted: the text "12" is no number and 1.5 is no integer. An integer such as 3
    // does count as a number too.
    const Case cases[] = {
        {"real", false, false, false, true},  {"text", false, true, false, false},
        {"null", false, false, false, false}, {"flag", false, false, true, false},
        {"list", false, false, false, false}, {"obj", false, false, false, false},
        {"num", true, false, false, true},    {"missing", false, false, false, false},
    };
    for (const auto& c : cases) {
        std::int32_t i = 42;
        std::string s = "keep";
        bool b = false;
        double d = -1;
        EXPECT_EQ(RestJson::readInt(object, c.key, i), c.intOk) << c.key;
        EXPECT_EQ(RestJson::readString(object, c.key, s), c.stringOk) << c.key;
        EXPECT_EQ(RestJson::readBool(object, c.key, b), c.boolOk) << c.key;
        EXPECT_EQ(RestJson::readNumber(object, c.key, d), c.numberOk) << c.key;
        if (!c.intOk) {
            EXPECT_EQ(i, 42) << c.key;
        }
        if (!c.stringOk) {
            EXPECT_EQ(s, "keep") << c.key;
        }
    }
    EXPECT_NE(RestJson::findArray(object, "list"), nullptr);
    EXPECT_EQ(RestJson::findArray(object, "obj"), nullptr);
    EXPECT_NE(RestJson::findObject(object, "obj"), nullptr);
    // A member holding null is present, although each typed reader above refuses it.
    EXPECT_TRUE(RestJson::has(object, "null"));
}

TEST(RestJson, WritesCompactlyInInsertionOrderWithEscapes) {
    boost::json::object body{
        {"z", 1}, {"a", "quote \" backslash \\ line\nend"}, {"m", true}, {"u", "caf\xC3\xA9"}};
    // Quotes, backslashes and the line break are escaped, while the two UTF-8 bytes of the
    // accented letter go out unchanged.
    EXPECT_EQ(RestJson::write(body),
              "{\"z\":1,\"a\":\"quote \\\" backslash \\\\ line\\nend\",\"m\":true,\"u\":\"caf\xC3\xA9\"}");
    EXPECT_EQ(RestJson::write(boost::json::array{}), "[]");
}

}  // namespace
