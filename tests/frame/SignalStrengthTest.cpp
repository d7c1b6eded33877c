#include <gtest/gtest.h>

#include "engine/JniHelper.h"
#include "frame/SignalStrength.h"
#include "standin/JvmTestHost.h"

using standin::JvmTestHost;

namespace {

TEST(SignalStrengthTest, FetchBarsAsksTheAndroidSide) {
    ASSERT_NE(JvmTestHost::vm(), nullptr);
    JvmTestHost::reset();
    for (int bars : {0, 1, 4}) {
        JvmTestHost::setInt("QelKitJNIStatic.getSignalStrength", bars);
        EXPECT_EQ(SignalStrength::fetchBars(), bars);
    }
    auto calls = JvmTestHost::calls("getSignalStrength");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].className, "com/trenmoor/qelkit/QelKitJNIStatic");
    EXPECT_TRUE(calls[0].args.empty());
}

TEST(SignalStrengthTest, NoJavaSideMeansNoConnection) {
    JavaVM* vm = JvmTestHost::vm();
    ASSERT_NE(vm, nullptr);
    engine::JniHelper::setJavaVM(nullptr);
    int bars = SignalStrength::fetchBars();
    engine::JniHelper::setJavaVM(vm);
    EXPECT_EQ(bars, 0);
}

}  // namespace
