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

// After the hands and before the leave: a chat line with the second player through the table's chat
// popup, typed through the platform's text input, and a gift given through the gifts popup; each line
// says what the screen shows.
TEST(HostTableExtras, AChatWithTheSecondPlayerAndAGiftAreMadeByTouchesBeforeTheTableIsLeft) {
    const HostRun run = runHost({"--fast", "--hands", "1"}, {}, 300s);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto transcript = lines(run.out);

    const std::string bot = R"(Bot \d+)";
    const std::string row = "\"" + bot + R"(: )";
    const std::vector<std::string> milestones = {
        R"(chat: logged in over TLS)",
        R"(check: hand \d+ passes: .*\(1 of 1 played\))",
        R"(tablechat: the chat server confirmed the player in the room )"
        R"(table_1@conference\.chat\.zelvaro\.test as 4711%Demo%\d+$)",
        R"(host: the second player \(chat account u4712\) comes into the room as )" + bot +
            R"(, seated at seat \d)",
        R"(host: second player entered table_1@conference\.chat\.zelvaro\.test)",
        R"(host: second player says: Hi Demo, good luck at this table!)",
        R"(tablechat: a chat bubble at seat \d \()" + bot + R"(\) shows "Hi Demo, good luck)",
        R"(tablechat: tapped sprite_chat)",
        R"(tablechat: the chat popup is open \(ChatPopup\); its newest row shows )" + row +
            R"(Hi Demo, good luck at this table!")",
        R"(tablechat: tapped the input; the platform's text input opened and typed "Thanks!)",
        R"(tablechat: the input shows "Thanks! May the river be kind to us both\."; tapped the button \(Send\))",
        R"(tablechat: sent; the popup shows the row "Demo: Thanks! May the river be kind to us both\.", )"
        R"(the input is empty)",
        R"(tablechat: the popup shows the second player's answer )" + row +
            R"(Likewise\. Let's play!"; )"
            R"(its newest row )" +
            row + R"(Likewise)",
        R"(tablechat: tapped the button \(Close\) with the input empty)",
        R"(tablechat: the chat popup closed; the table screen is current)",
        R"(gift: tapped player_profile_\w+_sprite_gift of )" + bot + R"( at seat \d)",
        R"(gift: the gifts popup is open for )" + bot + R"( with \d+ columns of gifts)",
        R"(gift: picked "Cola" \(100 chips\); tapped spriteButtonBuy)",
        R"(gift: given to )" + bot +
            R"(: the gifts popup closed \(the web API accepted it\); )"
            R"(the player's seat shows "\d+" chips at the table)",
        R"(table: leaving through the pause menu)",
        R"(session complete: .*; \d+ hands played and checked, the table left)",
    };
    std::size_t at = 0;
    for (const std::string& milestone : milestones) {
        at = findLine(transcript, milestone, at);
        ASSERT_LT(at, transcript.size()) << "missing or out of order: " << milestone << "\n" << run.out;
    }
    // The second player hears the line the player sent before its answer reaches the popup.
    const std::size_t sent = findLine(transcript, R"(tapped the button \(Send\))", 0);
    const std::size_t heard =
        findLine(transcript, R"(host: second player heard: Thanks! May the river)", sent);
    EXPECT_LT(heard, findLine(transcript, R"(shows the second player's answer)", sent)) << run.out;
}

}  // namespace
