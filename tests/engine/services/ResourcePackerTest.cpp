/*
 * Runs the zelvaro-resgen tool as a separate process on small folder trees and checks the package
 * it writes. A test lays out input files in a TempDir, calls pack() with the output path and the
 * roots, then opens the result through engine::FileUtils or engine::PackageArchive. The exit
 * status tells success (0) from refusal (1), and a refusal must leave the output file as it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "ServicesFixtures.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PackageArchive.h"

namespace {

using services_test::TempDir;

// Runs the packer built with the tests; returns its exit status.
class ResourcePacker : public ::testing::Test {
  protected:
    // An unset variable leaves the path empty, and a path to no file counts the same: the test is
    // skipped, and its body does not run with a tool that cannot start.
    void SetUp() override {
        const char* binaryDir = std::getenv("ZELVARO_BINARY_DIR");
        if (binaryDir) tool = std::string(binaryDir) + "/tools/resgen/zelvaro-resgen";
        if (tool.empty() || !std::filesystem::exists(tool)) GTEST_SKIP() << "zelvaro-resgen not built";
    }

    // Single quotes keep a path with spaces together as one shell argument, so the paths passed in
    // must not contain a single quote themselves.
    int pack(const std::string& output, const std::vector<std::string>& roots) {
        std::string cmd = "'" + tool + "' --output '" + output + "'";
        for (const auto& r : roots) cmd += " --root '" + r + "'";
        cmd += " 2>/dev/null";
        int status = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be extracted. A
        // command that did not end by exiting gives -1, which matches neither 0 nor 1 in the
        // tests.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string tool;
    TempDir dir;
};

TEST_F(ResourcePacker, PacksEveryRootUnderAssetsWithAnIndex) {
    dir.write("resources/CCBuilderScreens/LobbyScreen.ccbi", "{}");
    dir.write("resources/de.lproj/Localizable.strings.plist", "<plist><dict/></plist>");
    dir.write("resources/.hidden", "x");
    dir.write("resources/.git/config", "x");
    // The length is given because the bytes start with a NUL: built from the literal alone, the
    // string would be empty.
    dir.write("generated/fonts/Open Sans Regular.ttf", std::string("\0ttf", 4));
    const std::string out = dir.file("package/p.zip");
    std::filesystem::create_directories(dir.file("package"));
    ASSERT_EQ(pack(out, {dir.file("resources"), dir.file("generated"), dir.file("absent")}), 0);

    engine::FileUtils files;
    ASSERT_TRUE(files.setPackagePath(out));
    ASSERT_TRUE(files.hasPackageIndex());
    // The index lists itself and is sorted by byte value, so the capital C comes before the
    // lower-case names, and "fileindex" before "fonts".
    EXPECT_EQ(files.getStringFromFile("fileindex.txt").bytes,
              "assets/CCBuilderScreens/LobbyScreen.ccbi\n"
              "assets/de.lproj/Localizable.strings.plist\n"
              "assets/fileindex.txt\n"
              "assets/fonts/Open Sans Regular.ttf\n");
    EXPECT_EQ(files.getFileData("assets/fonts/Open Sans Regular.ttf").bytes, std::string("\0ttf", 4));
    EXPECT_FALSE(files.isFileExist("assets/.hidden"));
    auto archive = engine::PackageArchive::open(out);
    ASSERT_NE(archive, nullptr);
    // Three packed files plus the index; a packed dot file or .git entry would raise the count.
    EXPECT_EQ(archive->getEntryNames().size(), 4u);

    // The same inputs give the same bytes.
    const std::string again = dir.file("package/again.zip");
    // This run leaves out the absent root, so equal bytes also show that a missing root leaves no
    // trace in the package.
    ASSERT_EQ(pack(again, {dir.file("resources"), dir.file("generated")}), 0);
    EXPECT_EQ(services_test::readAll(out), services_test::readAll(again));
}

TEST_F(ResourcePacker, EmptyTreeGivesTheIndexAlone) {
    std::filesystem::create_directories(dir.file("resources"));
    const std::string out = dir.file("p.zip");
    ASSERT_EQ(pack(out, {dir.file("resources")}), 0);
    engine::FileUtils files;
    ASSERT_TRUE(files.setPackagePath(out));
    EXPECT_EQ(files.getStringFromFile("assets/fileindex.txt").bytes, "assets/fileindex.txt\n");
}

TEST_F(ResourcePacker, RefusesConflictsAndLeavesTheOldPackage) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
    } cases[] = {
        {"same path from two roots", {{"a/sfx/chip.ogg", "1"}, {"b/sfx/chip.ogg", "2"}}},
        {"a file in place of the index", {{"a/fileindex.txt", "assets/x\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder per case keeps the first case's clashing files out of the second.
        TempDir local;
        for (const auto& [name, bytes] : c.files) local.write(name, bytes);
        // The second case writes nothing below "b", so the folder is made here for both roots to
        // exist.
        std::filesystem::create_directories(local.file("b"));
        const std::string out = local.write("p.zip", "previous");
        EXPECT_EQ(pack(out, {local.file("a"), local.file("b")}), 1);
        EXPECT_EQ(services_test::readAll(out), "previous");
    }
}

}  // namespace
