#include <gtest/gtest.h>

#include "TestHooks.h"
#include "standin/JvmTestHost.h"

namespace {

// Creates the VM before the first test, on the main thread, and fails the run when it cannot.
// (Not at start-up: listing the tests needs no VM.)
class JvmTestEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_NE(standin::JvmTestHost::vm(), nullptr) << "no Java VM for the JNI tests";
    }
};

// GoogleTest owns the environment.
[[maybe_unused]] const bool g_registered = (zelvaro::test::startupHooks().push_back([] {
    ::testing::AddGlobalTestEnvironment(new JvmTestEnvironment());
}),
                                            true);

}  // namespace
