/*
 * Runs SignalStrength::fetchBars against a test JVM whose Java answers are set by the test and
 * whose received calls are recorded. Answers and record are static and shared, so a test that
 * reads the record resets it first.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/JniHelper.h"
#include "frame/SignalStrength.h"
#include "standin/JvmTestHost.h"

using standin::JvmTestHost;

namespace {

TEST(SignalStrengthTest, FetchBarsAsksTheAndroidSide) {
    ASSERT_NE(JvmTestHost::vm(), nullptr);
    JvmTestHost::reset();
    for (int bars : {0, 1, 4}) {
        // The answer is keyed by short class name and method, whereas the record below reports the
        // full class path.
        JvmTestHost::setInt("QelKitJNIStatic.getSignalStrength", bars);
        EXPECT_EQ(SignalStrength::fetchBars(), bars);
    }
    auto calls = JvmTestHost::calls("getSignalStrength");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].className, "com/trenmoor/qelkit/QelKitJNIStatic");
    EXPECT_TRUE(calls[0].args.empty());
}

TEST(SignalStrengthTest, PollingForAsLongAsTheAppRunsKeepsTheRecordBounded) {
    // The connection watcher asks every few seconds; the stand-in keeps the latest answers and
    // every rarer call.
    ASSERT_NE(JvmTestHost::vm(), nullptr);
    JvmTestHost::reset();
    ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod("com/zelvaro/zelvaromobile/ZelvaroJNI",
                                                        "logGoogleAnalyticsScreen", "(Ljava/lang/String;)V",
                                                        std::string("Table")));
    // Goes past the limit more than three times, so trimming has to work repeatedly and not just
    // once.
    const std::size_t polls = 3 * JvmTestHost::kCallsKeptPerMethod + 7;
    for (std::size_t i = 0; i < polls; ++i) {
        JvmTestHost::setInt("QelKitJNIStatic.getSignalStrength", static_cast<int>(i % 5));
        ASSERT_EQ(SignalStrength::fetchBars(), static_cast<int>(i % 5));
    }
    const auto calls = JvmTestHost::calls();
    // The kept polls plus the single analytics call, which stays at the front although far more
    // polls came after it.
    ASSERT_EQ(calls.size(), JvmTestHost::kCallsKeptPerMethod + 1);
    EXPECT_EQ(calls.front().method, "logGoogleAnalyticsScreen");
    for (std::size_t i = 1; i < calls.size(); ++i) ASSERT_EQ(calls[i].method, "getSignalStrength") << i;
    JvmTestHost::reset();
}

TEST(SignalStrengthTest, NoJavaSideMeansNoConnection) {
    JavaVM* vm = JvmTestHost::vm();
    ASSERT_NE(vm, nullptr);
    engine::JniHelper::setJavaVM(nullptr);
    int bars = SignalStrength::fetchBars();
    // Put back before the check, so that later tests find their JVM even if this one fails.
    engine::JniHelper::setJavaVM(vm);
    EXPECT_EQ(bars, 0);
}

}  // namespace
