/*
 * Checks how file names are resolved, read and refused across a zip package, its index and disk
 * folders, and how the writable folder is chosen. The package fixture writes a small zip and a
 * disk folder into a temporary directory and mounts the zip; its tests then vary search paths and
 * names. Other tests build their own archive, or change environment variables and restore them.
 * The last one uses the shared FileUtils and a package named by the environment, and is skipped
 * when there is none.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ServicesFixtures.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PackageArchive.h"

namespace {

using engine::FileUtils;
using services_test::TempDir;

// The length is given because the data holds NUL bytes: built from the literal alone, the string
// would end after 8 of its 16 bytes.
const std::string kBinary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// A package as the app ships it: assets, an index listing most of them, one entry left out of it.
class PackageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // button.png exists under hd and sd, and dup.txt under hd and the root, each with
        // different content, so a result shows which place was searched first.
        const std::vector<std::string> listed = {
            "assets/fileindex.txt",
            "assets/hd/button.png",
            "assets/sd/button.png",
            "assets/hd/dup.txt",
            "assets/dup.txt",
            "assets/root.txt",
            "assets/fonts/Open Sans Regular.ttf",
            "assets/en.lproj/Localizable.strings.plist",
        };
        std::string index;
        // One full entry name per line, each ended by a newline; the index lists itself too.
        for (const auto& e : listed) index += e + "\n";
        package = dir.file("package.zip");
        ASSERT_TRUE(
            services_test::writeZip(package, {
                                                 {"assets/fileindex.txt", index},
                                                 {"assets/hd/button.png", kBinary},
                                                 {"assets/sd/button.png", "sd"},
                                                 {"assets/hd/dup.txt", "hd dup"},
                                                 {"assets/dup.txt", "root dup"},
                                                 {"assets/root.txt", "root"},
                                                 {"assets/fonts/Open Sans Regular.ttf", "ttf"},
                                                 {"assets/en.lproj/Localizable.strings.plist", "<plist/>"},
                                                 {"assets/sd/unlisted.png", "not in the index"},
                                             }));
        // A fatal failure in SetUp keeps the test body from running against an unmounted package.
        ASSERT_TRUE(files.setPackagePath(package));
        disk = dir.path() + "/disk";
        dir.write("disk/button.png", "disk button");
        dir.write("disk/notes.txt", "disk notes");
    }

    // Declared before files and therefore destroyed after it, so the FileUtils never outlives the
    // folder that holds its package.
    TempDir dir;
    std::string package;
    std::string disk;
    FileUtils files;
};

// Each search path is tried in order, then the package root, and a name found nowhere comes back
// unchanged. With {"$DISK", "sd"}, root.txt is in neither folder, so the root gives
// "assets/root.txt". unlisted.png does lie in sd inside the archive, but without an index line it
// counts as not found.
TEST_F(PackageTest, FullPathFollowsTheSearchPathsThenTheRoot) {
    struct Case {
        const char* what;
        std::vector<std::string> searchPaths;
        std::string name;
        std::string expected;  // "$DISK" stands for the disk folder
    } cases[] = {
        {"first search path wins", {"hd", "sd"}, "button.png", "assets/hd/button.png"},
        {"order decides", {"sd", "hd"}, "button.png", "assets/sd/button.png"},
        {"trailing slash is dropped", {"sd/", "hd"}, "button.png", "assets/sd/button.png"},
        {"root comes after the search paths", {"hd"}, "root.txt", "assets/root.txt"},
        {"search path before root", {"hd"}, "dup.txt", "assets/hd/dup.txt"},
        {"empty search path is the root, in its place", {"", "hd"}, "dup.txt", "assets/dup.txt"},
        {"no search paths: root only", {}, "dup.txt", "assets/dup.txt"},
        {"names with folders",
         {"hd"},
         "en.lproj/Localizable.strings.plist",
         "assets/en.lproj/Localizable.strings.plist"},
        {"names with spaces", {"hd", "fonts"}, "Open Sans Regular.ttf", "assets/fonts/Open Sans Regular.ttf"},
        {"the index itself", {"hd"}, "fileindex.txt", "assets/fileindex.txt"},
        {"disk folder listed first", {"$DISK", "hd"}, "button.png", "$DISK/button.png"},
        {"disk folder without the file", {"$DISK", "sd"}, "root.txt", "assets/root.txt"},
        {"package folder listed before disk", {"sd", "$DISK"}, "button.png", "assets/sd/button.png"},
        {"disk only", {"hd", "$DISK"}, "notes.txt", "$DISK/notes.txt"},
        {"in the archive but not the index", {"sd"}, "unlisted.png", "unlisted.png"},
        {"nowhere", {"hd", "sd"}, "missing.png", "missing.png"},
        {"absolute path as given", {"hd"}, "/no/such/file.png", "/no/such/file.png"},
        {"package path as given", {"hd"}, "assets/sd/button.png", "assets/sd/button.png"},
        {"empty name", {"hd"}, "", ""},
    };
    // The disk folder is known only at run time, so the table uses a five-character marker:
    // "$DISK/button.png" becomes the disk path followed by "/button.png".
    auto expand = [&](std::string s) {
        if (s.starts_with("$DISK")) s.replace(0, 5, disk);
        return s;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths;
        for (const auto& p : c.searchPaths) paths.push_back(expand(p));
        // The same FileUtils serves all cases, so a result remembered from an earlier list would
        // fail here: the first two cases ask for button.png with the folders swapped.
        files.setSearchPaths(paths);
        EXPECT_EQ(files.fullPathForFilename(c.name), expand(c.expected));
    }
}

// Existence needs an exact index entry, with or without the leading "assets/". No search paths are
// set in this test, and "button.png" shows that a bare name is not looked for in hd or sd.
TEST_F(PackageTest, OnlyEntriesOfTheIndexExist) {
    struct Case {
        std::string path;
        bool exists;
    } cases[] = {
        {"assets/hd/button.png", true},
        {"hd/button.png", true},  // names are taken relative to the package root
        {"assets/fileindex.txt", true},
        {"assets/fonts/Open Sans Regular.ttf", true},
        {"assets/hd/button", false},  // a prefix of an entry
        {"assets/hd/button.pn", false},
        {"assets/hd", false},  // a folder
        {"assets/hd/", false},
        {"assets/", false},
        {"assets/hd/button.png.bak", false},
        {"assets/HD/button.png", false},    // case matters
        {"assets/sd/unlisted.png", false},  // in the archive, not in the index
        {"button.png", false},              // existence does not search
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(files.isFileExist(c.path), c.exists) << c.path;
    // Paths into the disk folder are answered by the file system, although the index does not list
    // them.
    EXPECT_TRUE(files.isFileExist(disk + "/button.png"));
    EXPECT_FALSE(files.isFileExist(disk + "/missing.png"));
    EXPECT_FALSE(files.isFileExist(disk));  // a folder is not a file
}

TEST_F(PackageTest, ReadsFilesFromThePackageAndFromDisk) {
    // button.png is in both places. hd comes first, so the bare name must give the package bytes,
    // while the disk copy is reached by its full path further down.
    files.setSearchPaths({"hd", disk});
    engine::FileData png = files.getFileData("button.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.bytes, kBinary);  // binary-safe, NUL bytes included
    EXPECT_EQ(files.getStringFromFile("assets/root.txt").bytes, "root");
    EXPECT_EQ(files.getStringFromFile("notes.txt").bytes, "disk notes");
    EXPECT_EQ(files.getStringFromFile(disk + "/button.png").bytes, "disk button");

    // Capturing starts after the successful reads, so the final count covers failed reads only.
    engine::LogCapture log;
    engine::FileData missing = files.getFileData("missing.png");
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.bytes.empty());
    EXPECT_TRUE(log.contains("missing.png"));
    EXPECT_FALSE(files.getFileData("assets/no/such.png").ok);
    EXPECT_FALSE(files.getFileData(disk + "/missing.png").ok);
    EXPECT_FALSE(files.getFileData("").ok);
    // One line for each of the four failed reads, the empty name included.
    EXPECT_EQ(log.lines().size(), 4u);
}

// The index, not the archive's own directory, decides what exists. Mounting without one still
// succeeds, but nothing in the package can be found by name.
TEST(FileUtilsPackage, PackageWithoutIndexHoldsNothingPresent) {
    TempDir dir;
    const std::string package = dir.file("noindex.zip");
    ASSERT_TRUE(services_test::writeZip(package, {{"assets/a.png", "a"}, {"assets/fonts/b.ttf", "b"}}));
    FileUtils files;
    engine::LogCapture log;
    EXPECT_TRUE(files.setPackagePath(package));
    EXPECT_TRUE(files.isPackageMounted());
    EXPECT_FALSE(files.hasPackageIndex());
    // The missing index is reported once, at mount time, and it is the only line logged.
    EXPECT_EQ(log.count("has no assets/fileindex.txt"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(files.isFileExist("assets/a.png"));
    EXPECT_FALSE(files.isFileExist("a.png"));
    files.setSearchPaths({"fonts"});
    // The archive does hold assets/fonts/b.ttf and "fonts" is a search path, yet the name comes
    // back unchanged, as for any file not found.
    EXPECT_EQ(files.fullPathForFilename("b.ttf"), "b.ttf");
    EXPECT_EQ(log.lines().size(), 1u);  // existence checks stay quiet
}

TEST(FileUtilsPackage, UnreadablePackagesAreRefused) {
    TempDir dir;
    // dir.file only names a path, so missing.zip is never created, while dir.write creates the
    // file and returns its path.
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", dir.file("missing.zip")},
        {"not a zip", dir.write("garbage.zip", "PK\x03\x04 not really a zip")},
        {"a folder", dir.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so no state from an earlier refusal can hide a failure.
        FileUtils files;
        engine::LogCapture log;
        EXPECT_FALSE(files.setPackagePath(c.path));
        EXPECT_FALSE(files.isPackageMounted());
        // A refused package leaves no path behind, and later lookups and reads simply fail.
        EXPECT_EQ(files.getPackagePath(), "");
        EXPECT_EQ(log.count("cannot be opened"), 1u);
        EXPECT_FALSE(files.isFileExist("assets/fileindex.txt"));
        EXPECT_FALSE(files.getFileData("assets/fileindex.txt").ok);
    }
}

// Works one level below FileUtils: the archive takes full entry names, adds no "assets/" and
// treats neither a prefix nor a folder as an entry.
TEST(FileUtilsPackage, ArchiveLooksUpExactEntryNames) {
    TempDir dir;
    const std::string package = dir.file("p.zip");
    ASSERT_TRUE(services_test::writeZip(package,
                                        {{"assets/fileindex.txt", "assets/a.png\n"}, {"assets/a.png", "a"}}));
    auto archive = engine::PackageArchive::open(package);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->hasEntry("assets/fileindex.txt"));
    EXPECT_FALSE(archive->hasEntry("assets/fileindex"));
    EXPECT_FALSE(archive->hasEntry("assets"));
    EXPECT_FALSE(archive->hasEntry(""));
    std::string bytes;
    EXPECT_TRUE(archive->readEntry("assets/a.png", bytes));
    EXPECT_EQ(bytes, "a");
    engine::LogCapture log;
    // bytes still holds "a" from the read before, so finding it empty afterwards proves that a
    // failed read clears the output.
    EXPECT_FALSE(archive->readEntry("assets/b.png", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(log.count("has no entry assets/b.png"), 1u);
    // Names are listed in the order they were written to the zip, not sorted: "assets/a.png" would
    // otherwise come first.
    EXPECT_EQ(archive->getEntryNames(), (std::vector<std::string>{"assets/fileindex.txt", "assets/a.png"}));

    // Drops the line about the missing entry, so that the check below sees only what the quiet
    // open logs.
    log.clear();
    EXPECT_EQ(engine::PackageArchive::open(dir.file("missing.zip"), /*quiet=*/true), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST(FileUtilsSearchPaths, SetAndAddKeepOneEntryEach) {
    FileUtils files;
    // The trailing slash is removed before comparing, so "hd/" becomes "hd" and the later "hd" is
    // a duplicate that is dropped. The empty path is kept as an entry of its own.
    files.setSearchPaths({"hd/", "ccbi", "hd", ""});
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"hd", "ccbi", ""}));
    files.addSearchPath("sfx");
    // Passing true puts the path in front. The default appends, and a path already in the list,
    // like "ccbi" on the next line, keeps its place.
    files.addSearchPath("fonts/", true);
    files.addSearchPath("ccbi");
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"fonts", "hd", "ccbi", "", "sfx"}));
    files.setSearchPaths({});
    EXPECT_TRUE(files.getSearchPaths().empty());
}

// Goes through the sources of the default folder one by one. XDG_DATA_HOME and HOME get an
// application subfolder, while ZELVARO_WRITABLE_PATH is used as it is; the result ends in one
// slash each time.
TEST(FileUtilsWritablePath, DefaultsToAPerUserFolderAndCanBeReplaced) {
    TempDir dir;
    // Puts a variable back when the test ends, even after a failed assertion. had separates a
    // variable that was unset from one set to an empty string.
    struct EnvGuard {
        std::string name;
        std::string old;
        bool had;
        explicit EnvGuard(const char* n) : name(n), had(std::getenv(n) != nullptr) {
            // Copied into a string, because a later setenv or unsetenv may invalidate the pointer
            // getenv returned.
            if (had) old = std::getenv(n);
        }
        ~EnvGuard() {
            if (had)
                setenv(name.c_str(), old.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    } writable("ZELVARO_WRITABLE_PATH"), xdg("XDG_DATA_HOME"), home("HOME");

    // Cleared first, since a value set by whoever runs the tests would take the place of the
    // defaults checked here.
    unsetenv("ZELVARO_WRITABLE_PATH");
    setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
    // A new FileUtils for each step, so a path worked out under the earlier environment cannot be
    // reused.
    EXPECT_EQ(FileUtils().getWritablePath(), dir.file("xdg") + "/zelvaro/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdg/zelvaro")));

    unsetenv("XDG_DATA_HOME");
    setenv("HOME", dir.file("home").c_str(), 1);
    EXPECT_EQ(FileUtils().getWritablePath(), dir.file("home") + "/.local/share/zelvaro/");

    setenv("ZELVARO_WRITABLE_PATH", dir.file("runner").c_str(), 1);
    FileUtils files;
    EXPECT_EQ(files.getWritablePath(), dir.file("runner") + "/");
    // An explicit path replaces the one from the environment. Its own trailing slash is not
    // doubled, and the folder is created.
    files.setWritablePath(dir.file("chosen/"));
    EXPECT_EQ(files.getWritablePath(), dir.file("chosen") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("chosen")));
}

// The package built from resources/ and the generated assets: every index line is an entry.
TEST(FileUtilsPackage, BuiltPackageCarriesAnIndexOfItsAssets) {
    const char* built = std::getenv("ZELVARO_PACKAGE");
    if (!built || !std::filesystem::exists(built)) GTEST_SKIP() << "no built package";
    FileUtils& files = FileUtils::getInstance();
    // This test does not mount anything: the shared instance must already have the package mounted
    // when it starts.
    ASSERT_EQ(files.getPackagePath(), built);
    ASSERT_TRUE(files.hasPackageIndex());
    // The name has no "assets/" and is found through the lookup that ends at the package root.
    engine::FileData index = files.getStringFromFile("fileindex.txt");
    ASSERT_TRUE(index.ok);
    std::istringstream lines(index.bytes);
    int count = 0;
    // A final newline yields no extra empty line, but a blank line inside the index would fail the
    // prefix check.
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_TRUE(line.starts_with("assets/")) << line;
        EXPECT_TRUE(files.isFileExist(line)) << line;
        EXPECT_TRUE(files.getFileData(line).ok) << line;
    }
    // An empty index would skip the loop and pass unnoticed without this check.
    EXPECT_GE(count, 1);
}

}  // namespace
