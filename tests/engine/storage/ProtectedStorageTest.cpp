/*
 * Checks FileProtectedStorage, a key-value store that keeps its values in a file only the owner
 * may read. Values stay in memory until flush(); a new object on the same path then shows what
 * reached the disk. A file with wider permissions, or a symbolic link in its place, is refused on
 * reading: the store starts empty, wasRefused() tells so, and the next flush puts a proper file
 * there. The tests also cover damaged content, a failing flush, and that no stored value gets into
 * the log.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ScratchFolder.h"
#include "engine/Log.h"
#include "engine/ProtectedStorage.h"

using engine::FileProtectedStorage;

namespace {

class ProtectedStorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = std::make_unique<zelvaro::test::ScratchFolder>("protected");
        m_dir = m_folder->path();
        ASSERT_FALSE(m_dir.empty());
        m_path = m_dir + "/" + FileProtectedStorage::kFileName;
    }
    void TearDown() override { m_folder.reset(); }

    // Uses lstat, so a link would be reported by its own mode and not its target's. The mask drops
    // the file type and keeps the permission and special bits: a regular file's 0100600 becomes
    // 0600.
    static unsigned mode(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    std::unique_ptr<zelvaro::test::ScratchFolder> m_folder;
    std::string m_dir;
    std::string m_path;
};

// Holds the characters that have a role in the file's lines, "=", backslash and newline, plus
// non-ASCII letters, so it survives only if it is escaped and unescaped correctly.
const std::string kSecret = "pa55=w\\ord\nGrüße";

TEST_F(ProtectedStorageTest, RoundTripInAnOwnerOnlyFile) {
    // With no umask a file created with default permissions would end up as 0666, so 0600 can only
    // be the store's own doing.
    mode_t old = ::umask(0);  // the file's mode must not depend on the process's umask
    {
        FileProtectedStorage s(m_path);
        s.setStringForKey("default_login_name", "ana@example.org");
        s.setStringForKey("default_login_pw", kSecret);
        // Keys need escaping as well: unescaped, this one would split at its "=" and end its line
        // early.
        s.setStringForKey("odd=key\n", "v");
        s.setIntegerForKey("UserDefaultSerialKey", -42);
        EXPECT_FALSE(std::filesystem::exists(m_path)) << "nothing is written before flush";
        ASSERT_TRUE(s.flush());
    }
    ::umask(old);
    EXPECT_EQ(mode(m_path), 0600u);
    // No temporary file may stay behind after a successful flush.
    EXPECT_FALSE(std::filesystem::exists(m_path + ".tmp"));

    FileProtectedStorage again(m_path);
    EXPECT_FALSE(again.wasRefused());
    EXPECT_EQ(again.getStringForKey("default_login_name"), "ana@example.org");
    EXPECT_EQ(again.getStringForKey("default_login_pw"), kSecret);
    EXPECT_EQ(again.getStringForKey("odd=key\n"), "v");
    EXPECT_EQ(again.getIntegerForKey("UserDefaultSerialKey"), -42);
    EXPECT_EQ(again.getStringForKey("UserDefaultAuthKey", "none"), "none");
    EXPECT_EQ(again.getIntegerForKey("default_login_name", 7), 7) << "not a number";

    again.removeKey("default_login_pw");
    ASSERT_TRUE(again.flush());
    EXPECT_EQ(FileProtectedStorage(m_path).getStringForKey("default_login_pw", "gone"), "gone");
}

TEST_F(ProtectedStorageTest, FileOpenToOthersIsRefusedAndReplacedOnFlush) {
    {
        FileProtectedStorage s(m_path);
        s.setStringForKey("UserDefaultSessionKey", kSecret);
        ASSERT_TRUE(s.flush());
    }
    // Group read, others read, group read and write, others write: one permission beyond the
    // owner's is enough for a refusal. A failure trace prints the mode in decimal, so 0640 shows
    // as 416.
    for (unsigned bad : {0640u, 0604u, 0660u, 0602u}) {
        SCOPED_TRACE(bad);
        ASSERT_EQ(::chmod(m_path.c_str(), bad), 0);
        engine::LogCapture log;
        FileProtectedStorage s(m_path);
        EXPECT_EQ(s.getStringForKey("UserDefaultSessionKey"), "");
        EXPECT_TRUE(s.wasRefused());
        EXPECT_TRUE(log.contains(m_path));
        EXPECT_FALSE(log.contains(kSecret));
    }
    // The file still has the mode of the last round, so this store is refused too; its flush must
    // replace the file and bring the mode back to 0600.
    FileProtectedStorage s(m_path);
    s.setStringForKey("UserDefaultSessionKey", "fresh");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(mode(m_path), 0600u);
    EXPECT_EQ(FileProtectedStorage(m_path).getStringForKey("UserDefaultSessionKey"), "fresh");
}

TEST_F(ProtectedStorageTest, SymbolicLinkIsNeverFollowed) {
    std::string target = m_dir + "/elsewhere";
    // The target has a valid header, a valid entry and, after the chmod, the right mode, so the
    // link alone is the reason for the refusal.
    std::ofstream(target) << "zelvaro-protected-store 1\nUserDefaultAuthKey=planted\n";
    ::chmod(target.c_str(), 0600);
    std::filesystem::create_symlink(target, m_path);
    FileProtectedStorage s(m_path);
    EXPECT_EQ(s.getStringForKey("UserDefaultAuthKey"), "");
    EXPECT_TRUE(s.wasRefused());
    s.setStringForKey("UserDefaultAuthKey", "mine");
    ASSERT_TRUE(s.flush());
    // The flush has to replace the link itself with a regular file; writing through it would
    // change the target, which is read back below.
    EXPECT_FALSE(std::filesystem::is_symlink(m_path));
    std::ifstream in(target);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content.find("mine"), std::string::npos) << "the link's target was written";
}

TEST_F(ProtectedStorageTest, DamagedFileKeepsItsReadableEntries) {
    // After the header come a line without "=", one with an unknown escape (\q) and a good one.
    // The bad lines are skipped one by one, and the good entry after them is still read.
    std::ofstream(m_path)
        << "zelvaro-protected-store 1\nno separator\nbad=esc\\q\nUserDefaultAuthKey=s3cret_k1\n";
    ::chmod(m_path.c_str(), 0600);
    engine::LogCapture log;
    FileProtectedStorage s(m_path);
    EXPECT_EQ(s.getStringForKey("UserDefaultAuthKey"), "s3cret_k1");
    EXPECT_EQ(s.getStringForKey("bad", "x"), "x");
    // The log names the file, whose random folder name may hold any letters and digits, but no "_".
    EXPECT_FALSE(log.contains("s3cret_k1"));

    // Without the expected first line nothing in the file counts, not even a well-formed entry.
    // Rewriting an existing file keeps its 0600 mode, so permissions play no part here.
    std::ofstream(m_path) << "something else\nUserDefaultAuthKey=k2\n";
    EXPECT_EQ(FileProtectedStorage(m_path).getStringForKey("UserDefaultAuthKey"), "");
}

TEST_F(ProtectedStorageTest, UnwritableFolderMakesFlushFail) {
    // The folders in between do not exist, and flush is expected to fail instead of creating them.
    FileProtectedStorage s(m_dir + "/missing/dir/" + FileProtectedStorage::kFileName);
    s.setStringForKey("k", "v");
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getStringForKey("k"), "v") << "the value stays for a later flush";
}

}  // namespace
