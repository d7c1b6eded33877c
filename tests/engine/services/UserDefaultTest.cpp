/*
 * Checks that engine::UserDefault keeps typed settings in a file and falls back to the caller's
 * default when it has no usable value. Most tests set values, flush, and open a second store on
 * the same path, so what they read must have come from disk. Others start from a damaged file,
 * flush to an impossible place, or repoint the process-wide store. Each test works in its own
 * TempDir.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "ServicesFixtures.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

using engine::UserDefault;
using services_test::TempDir;

TEST(UserDefault, ValuesSurviveFlushAndReread) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.xml");
    // Blanks at both ends, markup characters, a non-ASCII letter, a tab and a newline: content
    // that is lost or changed if the file is written without escaping or read with trimming.
    const std::string awkward = "  <a & \"b\"> ü\ttab\nline  ";
    {
        UserDefault store(path);
        store.setBoolForKey("options_sfx", false);
        store.setBoolForKey("options_chat", true);
        store.setIntegerForKey("tourney_id_17", 3);
        store.setIntegerForKey("min", INT_MIN);
        store.setFloatForKey("volume", 0.35f);
        store.setDoubleForKey("ratio", 0.1);
        store.setStringForKey("incoming_intent_path", awkward);
        store.setStringForKey("empty", "");
        // The second set changes the type as well as the value; the reread must find the string
        // alone.
        store.setIntegerForKey("overwritten", 1);
        store.setStringForKey("overwritten", "now a string");
        ASSERT_TRUE(store.flush());
    }
    UserDefault reread(path);
    // The defaults in these reads differ from the stored values, so a lost key cannot pass as a
    // stored one.
    EXPECT_FALSE(reread.getBoolForKey("options_sfx", true));
    EXPECT_TRUE(reread.getBoolForKey("options_chat", false));
    EXPECT_EQ(reread.getIntegerForKey("tourney_id_17", 0), 3);
    EXPECT_EQ(reread.getIntegerForKey("min", 0), INT_MIN);
    EXPECT_EQ(reread.getFloatForKey("volume", 0.f), 0.35f);
    EXPECT_EQ(reread.getDoubleForKey("ratio", 0.0), 0.1);
    EXPECT_EQ(reread.getStringForKey("incoming_intent_path", "x"), awkward);
    EXPECT_EQ(reread.getStringForKey("empty", "x"), "");
    EXPECT_EQ(reread.getStringForKey("overwritten", ""), "now a string");
}

TEST(UserDefault, AbsentKeysGiveTheDefault) {
    TempDir dir;
    UserDefault store(dir.file("UserDefault.xml"));
    // Gives the store one key whose text has no integer form, for the conversion check further
    // down.
    store.setStringForKey("name", "not a number");
    EXPECT_TRUE(store.getBoolForKey("options_vibration", true));
    EXPECT_FALSE(store.getBoolForKey("options_vibration", false));
    EXPECT_EQ(store.getIntegerForKey("tourney_id_5", 0), 0);
    EXPECT_EQ(store.getIntegerForKey("tourney_id_5", -7), -7);
    EXPECT_EQ(store.getFloatForKey("f", 1.5f), 1.5f);
    EXPECT_EQ(store.getDoubleForKey("d", 2.25), 2.25);
    EXPECT_EQ(store.getStringForKey("s", "fallback"), "fallback");
    // A stored value that does not convert also gives the default.
    EXPECT_EQ(store.getIntegerForKey("name", 42), 42);
    // Nothing was written by reading.
    EXPECT_FALSE(std::filesystem::exists(dir.file("UserDefault.xml")));
}

TEST(UserDefault, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    // Some of these are broken XML, others are well-formed but hold an array or an element that
    // settings do not use. All must be treated as damage. The cut-off one breaks inside the value
    // of options_sfx, so that key must give its default as well.
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"not XML", "\x01\x02 garbage"},
        {"cut off mid-write",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>options_sfx</key><tr"},
        {"empty file", ""},
        {"array at the top", "<plist version=\"1.0\"><array><true/></array></plist>"},
        {"unknown element", "<plist><dict><key>k</key><date>2020-01-01</date></dict></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.write("UserDefault.xml", c.content);
        // Captured before the store is built, so the message is seen whether the file is read on
        // construction or on first use.
        engine::LogCapture log;
        UserDefault store(path);
        EXPECT_TRUE(store.getBoolForKey("options_sfx", true));
        EXPECT_EQ(log.count("UserDefault: settings file " + path + " is damaged"), 1u);
        ASSERT_TRUE(std::filesystem::exists(path + ".damaged"));
        // The bad bytes are moved, not rewritten: the copy holds them unchanged and the original
        // path is free again.
        EXPECT_EQ(services_test::readAll(path + ".damaged"), c.content);
        EXPECT_FALSE(std::filesystem::exists(path));

        // The store works on: a flush writes a good file that reads back.
        store.setBoolForKey("options_sfx", false);
        // The reread below asks with true as its default, so its false can only come from the file
        // flushed here.
        ASSERT_TRUE(store.flush());
        EXPECT_FALSE(UserDefault(path).getBoolForKey("options_sfx", true));
    }
}

TEST(UserDefault, FlushToAnUnwritablePlaceFailsAndKeepsTheValues) {
    TempDir dir;
    // A plain file stands where the folder should be. No path can be created below it even with
    // full permissions, so the flush fails under any user.
    const std::string blocker = dir.write("not-a-folder", "x");
    UserDefault store(blocker + "/UserDefault.xml");
    store.setIntegerForKey("k", 5);
    engine::LogCapture log;
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(log.contains("UserDefault: cannot"));
    EXPECT_EQ(store.getIntegerForKey("k", 0), 5);
}

TEST(UserDefault, SharedStoreLivesInTheWritablePathAndCanBeRepointed) {
    TempDir dir;
    auto& files = engine::FileUtils::getInstance();
    // FileUtils and the shared store outlive this test, so the old path is kept here and put back
    // at the end.
    const std::string oldWritable = files.getWritablePath();
    // Done before the shared store is repointed, because its default file is expected inside this
    // folder.
    files.setWritablePath(dir.path());
    auto& shared = UserDefault::getInstance();
    shared.setFilePath("");
    EXPECT_EQ(shared.getFilePath(), dir.path() + "/UserDefault.xml");
    shared.setBoolForKey("dailyBonus", true);
    ASSERT_TRUE(shared.flush());
    // A separate store reads the file itself, so this checks what was flushed and not what the
    // shared store holds in memory.
    EXPECT_TRUE(UserDefault(dir.file("UserDefault.xml")).getBoolForKey("dailyBonus", false));

    // Pointing it at a fresh file drops what it held.
    shared.setFilePath(dir.file("fresh.xml"));
    EXPECT_FALSE(shared.getBoolForKey("dailyBonus", false));

    shared.setFilePath("");
    files.setWritablePath(oldWritable);
}

}  // namespace
