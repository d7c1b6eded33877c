/*
 * Exercises one FileUtils and one UserDefault from several threads at once. Three workers loop
 * over reads until told to stop, while the main thread changes search paths and settings, flushes
 * and remounts the package. Workers count wrong results in an atomic, which is checked after they
 * are joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ServicesFixtures.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

namespace {

// Workers (the web client, the picture loader) read files, the writable path and settings while
// the main thread goes on changing search paths and settings.
TEST(ServicesThreads, WorkersReadWhileTheMainThreadWrites) {
    services_test::TempDir dir;
    const std::string package = dir.file("p.zip");
    ASSERT_TRUE(services_test::writeZip(package, {{"assets/fileindex.txt", "assets/hd/a.png\nassets/b.txt\n"},
                                                  {"assets/hd/a.png", "a"},
                                                  {"assets/b.txt", "b"}}));
    engine::FileUtils files;
    ASSERT_TRUE(files.setPackagePath(package));
    files.setWritablePath(dir.file("writable"));
    engine::UserDefault store(dir.file("UserDefault.xml"));

    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&] {
            while (!stop.load()) {
                if (files.getFileData("assets/hd/a.png").bytes != "a") ++failures;
                // Both search path lists set by the main thread keep "", so this name resolves at
                // any moment of the run.
                if (files.getFileData("b.txt").bytes != "b") ++failures;
                if (!files.isFileExist("hd/a.png")) ++failures;
                if (files.getWritablePath() != dir.file("writable") + "/") ++failures;
                // The result is ignored, as the main thread keeps flipping this value; the call is
                // here to overlap with the writes.
                store.getBoolForKey("dailyBonus", false);
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        // The package has no "sd" folder, so "a.png" alone resolves through "hd" on odd rounds
        // only. The workers therefore ask for it with its folder.
        files.setSearchPaths({i % 2 ? "hd" : "sd", ""});
        files.fullPathForFilename("a.png");
        store.setIntegerForKey("round", i);
        store.setBoolForKey("dailyBonus", i % 2 == 0);
        if (i % 50 == 0) {
            EXPECT_TRUE(store.flush());
        }
        // Remounts fall on rounds 25, 75, 125 and 175, between the flushes on 0, 50, 100 and 150.
        if (i % 50 == 25) {
            EXPECT_TRUE(
                files.setPackagePath(package));  // a remount never pulls the archive from under a read
        }
    }
    // Must come before the joins, as the workers loop until they see it.
    stop = true;
    for (auto& w : workers) w.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(store.getIntegerForKey("round", 0), 199);
}

}  // namespace
