#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestHooks.h"
#include "engine/Thread.h"

namespace zelvaro::test {

std::vector<void (*)()>& startupHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

}  // namespace zelvaro::test

int main(int argc, char** argv) {
    // Tests play the role of the engine's main thread.
    engine::setMainThreadToCurrent();
    // ctest runs every case in a process of its own, several at once: each gets its own writable
    // folder, so settings, stored keys and cookie jars of one case never leak into another.
    if (const char* base = std::getenv("ZELVARO_WRITABLE_PATH"); base && *base) {
        std::string own = std::string(base) + "/" + std::to_string(getpid());
        std::error_code ignored;
        std::filesystem::remove_all(own, ignored);  // a recycled pid must not find an old run's files
        setenv("ZELVARO_WRITABLE_PATH", own.c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    for (auto hook : zelvaro::test::startupHooks()) hook();
    return RUN_ALL_TESTS();
}
