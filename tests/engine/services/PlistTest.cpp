/*
 * Checks how engine::Plist turns XML property lists into Value trees, writes them back to text and
 * reads them from disk. Good input is judged by comparing whole trees, so a wrong type fails as
 * surely as a wrong value. Bad input must give a null Value and a log message, so those tests put
 * an engine::LogCapture in place before the call and look at it afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "ServicesFixtures.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace {

using engine::Plist;
using engine::Value;

// Puts all opening tags before all closing ones, so the arrays sit inside each other: depth 2
// gives "<array><array></array></array>". The innermost array is empty, and depth 0 gives an empty
// string.
std::string nestedArrays(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

TEST(Plist, ReadsEveryKindOfValue) {
    const char* doc = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>button.png</key>
        <dict><key>frame</key><string>{{2,2},{64,32}}</string><key>rotated</key><false/></dict>
    </dict>
    <key>list</key>
    <array><integer>-12</integer><integer> +7 </integer><real>2.5</real><real>-1e3</real><true/><string/></array>
    <key>spaced</key><string>  two words  </string>
    <key>escaped</key><string>a &amp; b &lt;c&gt;</string>
    <key>empty</key><dict/>
</dict>
</plist>)";
    Value v = Plist::parse(doc);
    Value::Dictionary frame{{"frame", "{{2,2},{64,32}}"}, {"rotated", false}};
    // Blanks and a plus sign around an integer are dropped (" +7 " becomes 7), while blanks inside
    // a string are kept. A real stays a double even when it is whole, so -1e3 is expected as
    // -1000.0, not as an integer.
    Value expected(Value::Dictionary{
        {"frames", Value::Dictionary{{"button.png", frame}}},
        {"list", Value::Array{std::int64_t{-12}, std::int64_t{7}, 2.5, -1000.0, true, ""}},
        {"spaced", "  two words  "},
        {"escaped", "a & b <c>"},
        {"empty", Value::Dictionary{}},
    });
    EXPECT_EQ(v, expected);
}

TEST(Plist, SerializedValuesReadBackEqual) {
    // The integer is -(2^53 + 1), which a double cannot hold: a detour through double would come
    // back as -9007199254740992. 0.1 has no exact binary form, so it needs enough written digits
    // to read back as the same double.
    Value original(Value::Dictionary{
        {"de", Value::Dictionary{{"_key_", "Schließen & <weiter>"}}},
        {"n", std::int64_t{-9007199254740993}},
        {"r", 0.1},
        {"flags", Value::Array{true, false, Value::Array{}}},
    });
    EXPECT_EQ(Plist::parse(Plist::serialize(original)), original);
}

TEST(Plist, MalformedDocumentsGiveNullAndOneLogLine) {
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"not XML", "this is not a plist"},
        {"unclosed element", "<plist><dict><key>a</key><string>b</string>"},
        {"wrong root", "<dict><key>a</key><true/></dict>"},
        {"empty plist", "<plist version=\"1.0\"></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>b</string></dict></plist>"},
        {"unsupported element", "<plist><array><data>AAAA</data></array></plist>"},
        {"bad integer", "<plist><integer>12a</integer></plist>"},
        {"integer out of range", "<plist><integer>99999999999999999999</integer></plist>"},
        {"empty integer", "<plist><integer></integer></plist>"},
        {"bad real", "<plist><real>1.5.2</real></plist>"},
        {"too deep", "<plist>" + nestedArrays(Plist::kMaxDepth + 2) + "</plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture per case keeps the counts below from including lines of earlier cases.
        engine::LogCapture log;
        EXPECT_TRUE(Plist::parse(c.xml, "fixture.plist").isNull());
        // Together the two counts show that the single line logged is the message naming the
        // source passed to parse.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("plist fixture.plist is malformed"), 1u);
    }
}

TEST(Plist, FileReadsReportMissingFilesAndWrongTopLevel) {
    services_test::TempDir dir;
    const std::string strings = dir.write("en.lproj/Localizable.strings.plist",
                                          "<plist><dict><key>_ok_</key><string>OK</string></dict></plist>");
    const std::string array = dir.write("list.plist", "<plist><array/></plist>");

    Value table = Plist::readDictionaryFromFile(strings);
    ASSERT_TRUE(table.isDictionary());
    // The pointer is dereferenced on the next line, so a missing key has to end the test here.
    ASSERT_NE(table.find("_ok_"), nullptr);
    EXPECT_EQ(table.find("_ok_")->asString(), "OK");

    engine::LogCapture log;
    EXPECT_TRUE(Plist::readFile(dir.file("missing.plist")).isNull());
    EXPECT_TRUE(log.contains("missing.plist"));
    log.clear();
    // The same file reads well as an array, so the null from readDictionaryFromFile comes from its
    // top-level check and not from a parse failure.
    EXPECT_TRUE(Plist::readFile(array).isArray());
    EXPECT_TRUE(Plist::readDictionaryFromFile(array).isNull());
    EXPECT_TRUE(log.contains("does not hold a dictionary"));
}

}  // namespace
