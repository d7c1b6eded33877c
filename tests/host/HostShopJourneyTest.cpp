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

/// The position of the first line at or after `from` that matches, or the line count.
using hosttest::findLine;

// After the table (where a 100-chip gift leaves the seeded demo player 24900 chips; 5 gold, a blue
// shirt owned and worn) and the friends screen, the player buys the red shirt in the avatar shop,
// puts the blue one back on and saves, then buys the store's 10-gold pack; each screen's line shows
// what it shows then, and the chips and gold move by what was paid.
TEST(HostShopJourney, TheAvatarShopAndTheStoreAreUsedFromTheLobbyByTouches) {
    const HostRun run = runHost({"--fast", "--hands", "1"}, {}, 240s);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto transcript = lines(run.out);

    const char* milestones[] = {
        R"(table: back in the lobby)",
        R"(shop: tapped the lobby's player header; the profile popup \(PlayerProfilePopup\) shows chips "24900" and gold "5")",
        R"(shop: tapped ccb_sprite_style_avatar; the avatar shop is open \(AvatarShopScreen\) with the categories .*"Clothes".*; the preview picture shows the avatar in items 301$)",
        R"(shop: tapped "Clothes" and "Shirts"; the items: Blue shirt \(owned, worn\); Red shirt \(1500 chips, 0 gold\)$)",
        R"(shop: tapped "Red shirt"; the preview picture shows the avatar in items 302; the basket shows ".*1.*", 1500 chips, 0 gold; the button says ".+")",
        R"(shop: tapped ccb_button_buy; the message box says ".+": ".+" \(dismissed\))",
        R"(shop: bought "Red shirt" for 1500 chips and 0 gold; the basket shows ".*0.*", 0 chips, 0 gold)",
        R"(shop: tapped "Blue shirt" to put it back on; the preview picture shows the avatar in items 301; the button says ".+")",
        R"(shop: tapped ccb_button_buy; the message box says ".+": ".+" \(dismissed\))",
        R"(shop: saved the outfit; the server keeps Blue shirt \(301\)$)",
        R"(shop: back in the lobby \(LobbyScreen\); the profile popup, opened again, shows chips "23400" and gold "5")",
        R"(store: tapped ccb_sprite_buy_chips; the chips-and-gold store is open \(BuyChipsAndGoldScreen\), the chips tab shows "25,000 chips" .+, "5,000 chips" .+)",
        R"(store: tapped ccb_button_gold and "10 gold"; the Android stand-in's billing sold 10 gold \(gold\.10, .+\) and the store's settlement was answered 200)",
        R"(store: tapped ccb_button_close; the profile popup shows chips "23400" and gold "15")",
        R"(store: back in the lobby \(LobbyScreen\))",
        R"(session complete: )",
    };
    std::size_t at = 0;
    for (const char* milestone : milestones) {
        at = findLine(transcript, milestone, at);
        ASSERT_LT(at, transcript.size()) << "missing or out of order: " << milestone << "\n" << run.out;
        ++at;
    }
    EXPECT_TRUE(run.err.empty()) << run.err;
}

}  // namespace
