#include <gtest/gtest.h>

#include "engine/Thread.h"
#include "TestHooks.h"

namespace zelvaro::test {

std::vector<void (*)()>& startupHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

}  // namespace zelvaro::test

int main(int argc, char** argv) {
    // Tests play the role of the engine's main thread.
    engine::setMainThreadToCurrent();
    testing::InitGoogleTest(&argc, argv);
    for (auto hook : zelvaro::test::startupHooks()) hook();
    return RUN_ALL_TESTS();
}
