#include <gtest/gtest.h>

#include "frame/BuildSettings.h"
#include "standin/JvmTestHost.h"

using standin::JvmTestHost;

namespace {

// Without a provider installed, the web API's language is the one the Android side reports.
TEST(BuildSettingsTest, DeviceLanguageComesFromTheAndroidSide) {
    ASSERT_NE(JvmTestHost::vm(), nullptr);
    JvmTestHost::reset();
    BuildSettings& settings = BuildSettings::sharedBuildSettings();
    settings.setDeviceLanguageProvider(nullptr);
    for (const char* language : {"de", "es", ""}) {
        JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", std::string(language));
        EXPECT_EQ(settings.getDeviceLanguage(), language);
    }
    EXPECT_FALSE(JvmTestHost::calls("getCurrentLanguageRegion").empty());
}

}  // namespace
