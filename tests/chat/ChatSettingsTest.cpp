/*
 * Checks that the shared chat settings start from their defaults, take overrides for certificates,
 * push sender, server and deadlines, and return to the defaults on request.
 */
#include <gtest/gtest.h>

#include "chat/ChatSettings.h"

TEST(ChatSettingsTest, DefaultsAndOverrides) {
    ChatSettings& settings = ChatSettings::sharedChatSettings();
    // The settings object is shared by the whole process, so earlier changes have to be cleared
    // before the defaults can be checked.
    settings.restoreDefaults();
    EXPECT_EQ(settings.getCACertFiles(), (std::vector<std::string>{ZELVARO_DEFAULT_CA_BUNDLE}));
    EXPECT_EQ(settings.getPushSender("chat.example"), "chat.example")
        << "the chat host's bare domain by default";
    EXPECT_EQ(settings.getServerHost(), "");
    EXPECT_EQ(settings.getServerPort(), -1);
    EXPECT_EQ(settings.getDeadlines().login, std::chrono::seconds(30));
    EXPECT_EQ(settings.getDeadlines().pingInterval, std::chrono::seconds(60));
    EXPECT_EQ(settings.getDeadlines().pingAnswer, std::chrono::seconds(30));

    settings.setCACertFiles({"/tmp/a.pem", "/tmp/b.pem"});
    settings.setPushSender("push@chat.example");
    settings.setServer("127.0.0.1", 0);
    EXPECT_EQ(settings.getCACertFiles().size(), 2u);
    EXPECT_EQ(settings.getPushSender("chat.example"), "push@chat.example");
    // Port 0 is stored as -1, the same value as when no server has been set.
    EXPECT_EQ(settings.getServerPort(), -1) << "no port given: the default";
    settings.setServer("127.0.0.1", 5333);
    EXPECT_EQ(settings.getServerHost(), "127.0.0.1");
    EXPECT_EQ(settings.getServerPort(), 5333);

    // The order is login, ping interval, ping answer.
    settings.setDeadlines(
        {std::chrono::milliseconds(500), std::chrono::milliseconds(200), std::chrono::milliseconds(300)});
    EXPECT_EQ(settings.getDeadlines().login, std::chrono::milliseconds(500));
    EXPECT_EQ(settings.getDeadlines().pingInterval, std::chrono::milliseconds(200));
    EXPECT_EQ(settings.getDeadlines().pingAnswer, std::chrono::milliseconds(300));

    // Checks the way back and also leaves the shared object clean for tests that run later in this
    // process.
    settings.restoreDefaults();
    EXPECT_EQ(settings.getPushSender("chat.example"), "chat.example");
    EXPECT_EQ(settings.getServerHost(), "");
    EXPECT_EQ(settings.getDeadlines().login, std::chrono::seconds(30));
}
