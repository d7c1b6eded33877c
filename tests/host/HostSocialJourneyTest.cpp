// The journey after the table: the friends-and-gifts screen, the profile popup, the settings
// screen and the logout, each reached by taps and typing on the screens' own nodes.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "HostProcess.h"

namespace {

using namespace std::chrono_literals;
using hosttest::HostRun;
using hosttest::lines;
using hosttest::runHost;

using hosttest::findLine;

TEST(HostSocialJourney, FromTheLobbyThroughFriendsProfileAndSettingsToTheStartPrompt) {
    const std::string password = "journey-Secret-7";
    // With the library's log on standard error: a picture asked of any host but the simulator shows there.
    const HostRun run =
        runHost({"--fast", "--hands", "1", "--password", password}, {{"ZELVARO_HOST_LOG", "1"}}, 300s);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto transcript = lines(run.out);

    const char* milestones[] = {
        R"(table: back in the lobby \(Lobby\))",
        R"(friends: the lobby's ccb_sprite_gifts opens FriendsAndGiftsScreen; the ranking lists Bob, Carla$)",
        R"(friends: ccb_button_confirm on Dora's request: the screen says "Information: Friend request )"
        R"(accepted\."; the requests list no longer shows Dora)",
        R"(friends: back to the lobby and ccb_sprite_gifts again: FriendsAndGiftsScreen; the ranking lists )"
        R"((.*, )?Dora)",
        R"(friends: the invitations tab: Erik <erik@example\.com> typed, ccb_sprite_send_an: the screen says )"
        R"("Information: Invitation sent\.")",
        R"(friends: the gifts tab shows 2 gifts: ".+", ".+")",
        R"(friends: ccb_button_back: Lobby is current again)",
        R"(profile: the lobby's header opens PlayerProfilePopup: Demo, level 3, chips \d+, gold \d+, friends \d+)",
        R"(profile: ccb_close_sprite closes the popup; Lobby is current)",
        R"(settings: the lobby's ccb_sprite_settings opens SettingsScreen: \d+ rows in the sections )",
        R"(settings: "Daily bonus reminder" tapped: now (not )?ticked)",
        R"(settings: back to the lobby and ccb_sprite_settings again: SettingsScreen)",
        R"(settings: "Daily bonus reminder" is still (not )?ticked: kept)",
        R"(settings: a new password typed twice into ChangePasswordPopup, ccb_button_submit: the screen says )"
        R"("Information: Your password has been changed\."; the popup closed)",
        R"(logout: ccb_button_logout: the start prompt \(StartScreenPrompt\) is the current screen)",
        R"(session complete)",
    };
    std::size_t at = 0;
    for (const char* milestone : milestones) {
        at = findLine(transcript, milestone, at);
        ASSERT_LT(at, transcript.size()) << "missing or out of order: " << milestone << "\n" << run.out;
    }
    // The tap leaves the setting the other way round from how it was, and the screen opened again
    // shows what the tap left.
    const std::regex tapped(R"(settings: "Daily bonus reminder" tapped: now ((not )?ticked))");
    const std::regex kept(R"(settings: "Daily bonus reminder" is still ((not )?ticked): kept)");
    std::smatch a, b;
    const std::string joined = run.out;
    ASSERT_TRUE(std::regex_search(joined, a, tapped));
    ASSERT_TRUE(std::regex_search(joined, b, kept));
    EXPECT_EQ(a[1].str(), b[1].str());
    EXPECT_EQ(run.out.find(password), std::string::npos);
    EXPECT_EQ(run.err.find(password), std::string::npos);
    EXPECT_EQ(run.err.find("zelvaro-host: error"), std::string::npos) << run.err;
    // The friends' avatars, the player's and the bots' come from the simulator on loopback.
    EXPECT_EQ(run.err.find("W/HttpClient"), std::string::npos) << run.err;
}

}  // namespace
