/*
 * Checks how a host run treats a part that fails. The first tests drive SessionScript and Journey
 * in-process with tiny steps whose outcome is chosen in advance; they separate a link's failure,
 * which skips the rest of that link, from a failure of the run itself, which ends it. The last
 * tests start the whole host through runHost and match its output against ordered patterns, once
 * with the chat server down and once with servers stopped and started again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "Journey.h"
#include "SessionScript.h"

namespace {

using namespace std::chrono_literals;
using hosttest::HostRun;
using hosttest::lines;
using hosttest::runHost;
using Status = SessionScript::Status;

/// A script of named steps that records which ones began, and each link failure it was told of.
struct ScriptRun {
    SessionScript script;
    std::vector<std::string> begun;
    std::vector<std::string> reported;

    // The reporter and the steps capture a pointer to this object, so a ScriptRun has to stay
    // where it was built: a copy's script would still write into the first object's vectors.
    ScriptRun() {
        script.setLinkReporter([this](const std::string& link, const std::string& reason) {
            reported.push_back(link + " / " + reason);
        });
    }
    // Builds a step from its name, a start action that records it in begun, and a check that gives
    // the same status on every call. A Failed check sets the script's failure text first, for
    // example "chat login broke", since that text ends up in the report.
    SessionScript::Step step(const std::string& name, Status status,
                             std::chrono::milliseconds timeout = 15s) {
        return {name, [this, name] { begun.push_back(name); },
                [this, name, status] {
                    if (status == Status::Failed) script.fail(name + " broke");
                    return status;
                },
                timeout};
    }
    /// Updates until the script stops (a bounded number of times).
    void run() {
        // The bound keeps a step that stays Waiting from hanging the test; the loop then ends with
        // the script unfinished.
        for (int i = 0; i < 1000 && script.update(); ++i) {
        }
    }
};

TEST(SessionScriptLinks, AFailedLinkIsReportedOnceItsLaterStepsAreSkippedAndTheRunGoesOn) {
    // Two ways for a link to fail: its check says Failed, or it stays Waiting past its timeout.
    // With 0 ms the second case runs out of time without a real wait.
    const struct {
        const char* name;
        Status chatLogin;
        std::chrono::milliseconds timeout;
        const char* reason;
    } cases[] = {
        {"refused", Status::Failed, 15s, "the chat link / chat login broke"},
        {"silent", Status::Waiting, 0ms, "the chat link / timed out waiting for chat login"},
    };
    for (const auto& c : cases) {
        ScriptRun r;
        r.script.add(r.step("web login", Status::Done));
        r.script.addToLink("the chat link", r.step("chat login", c.chatLogin, c.timeout));
        r.script.addToLink("the chat link", r.step("chat room", Status::Done));
        r.script.addToLink("the push link", r.step("push", Status::Done));
        r.script.add(r.step("game server", Status::Done));
        // Added after a step of the run itself, this still belongs to the failed chat link, so it
        // has to be skipped although "game server" before it ran.
        r.script.addToLink("the chat link", r.step("chat line at the table", Status::Done));
        r.script.add(r.step("hands", Status::Done));
        r.run();

        EXPECT_TRUE(r.script.finished()) << c.name;
        EXPECT_FALSE(r.script.failed()) << c.name;
        EXPECT_EQ(r.begun,
                  (std::vector<std::string>{"web login", "chat login", "push", "game server", "hands"}))
            << c.name;
        EXPECT_EQ(r.reported, std::vector<std::string>{c.reason}) << c.name;
        ASSERT_EQ(r.script.linkFailures().size(), 1u) << c.name;
        // rfind from position 0 can match only at the start, so a result of 0 means the text
        // begins with the link's name.
        EXPECT_EQ(r.script.linkFailures()[0].rfind("the chat link: ", 0), 0u) << r.script.linkFailures()[0];
        EXPECT_TRUE(r.script.linkFailed("the chat link"));
        EXPECT_FALSE(r.script.linkFailed("the push link"));
    }
}

TEST(SessionScriptLinks, AFailedStepOfTheRunStillEndsTheRun) {
    ScriptRun r;
    r.script.addToLink("the chat link", r.step("chat login", Status::Done));
    // Added with add rather than addToLink, so its failure belongs to the run: "hands" does not
    // begin, and no link is reported.
    r.script.add(r.step("game server", Status::Failed));
    r.script.add(r.step("hands", Status::Done));
    r.run();

    EXPECT_TRUE(r.script.failed());
    EXPECT_FALSE(r.script.finished());
    EXPECT_EQ(r.script.failure(), "game server broke");
    EXPECT_EQ(r.begun, (std::vector<std::string>{"chat login", "game server"}));
    EXPECT_TRUE(r.reported.empty());
    EXPECT_TRUE(r.script.linkFailures().empty());
}

// Against other servers the steps that need the embedded records are not run: each one is a line
// in the run, in its place, and the list says so; `--until` still ends after the step it names.
TEST(JourneySkips, EachSkippedStepIsALineInItsPlaceAndMarkedInTheList) {
    const struct {
        const char* until;
        std::vector<std::string> said;
    } cases[] = {
        {"",
         {"lobby", "skipped: table (a table joined): no records here",
          "skipped: gift (a gift given): no records here"}},
        {"table", {"lobby", "skipped: table (a table joined): no records here"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.until);
        ScriptRun r;
        std::vector<std::string> said;
        Journey journey;
        journey.add("lobby", "the lobby", [&] {
            r.script.add({"the lobby", [&] { said.push_back("lobby"); }, nullptr, 1s});
        });
        // Applies to the steps added after it: "lobby" above still runs, while "table" and "gift"
        // are replaced by a line each.
        journey.skipFrom("no records here", [&](const std::string& line) { said.push_back(line); });
        bool built = false;
        journey.add("table", "a table joined", [&] { built = true; });
        journey.add("gift", "a gift given", [&] { built = true; });
        // "lobby" is recorded when its step runs, so the skip lines have to come from the running
        // script as well; written during build they would stand before it.
        journey.build(r.script, c.until);
        r.run();

        EXPECT_FALSE(built);
        EXPECT_EQ(said, c.said);
        // A skipped step can still be the one named by until: with "table" the journey counts as
        // ended there, and the line for "gift" is not said. The list below does not depend on
        // until and names all three steps.
        EXPECT_EQ(journey.ended(), std::string(c.until) == "table");
        EXPECT_EQ(journey.list(),
                  "lobby  the lobby\ntable  a table joined (skipped: no records here)\n"
                  "gift   a gift given (skipped: no records here)\n");
    }
}

// The embedded chat server not started: the chat link fails at once, the game server's session and
// the table's hands run and are checked, and the run exits 1 naming the chat link.
TEST(HostLinks, WithTheChatServerDownTheGameServerPartStillRuns) {
    const HostRun run = runHost({"--fast", "--seconds", "1", "--hands", "2", "--chat-down"}, {}, 240s);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;

    // These are regular expressions, so fixed dots and parentheses are escaped while ports, seats
    // and hand numbers stay open. Neighbouring literals without a comma join into one pattern, as
    // in the last entry.
    const char* milestones[] = {
        R"(host: no chat server for chat\.zelvaro\.test \(--chat-down\): 127\.0\.0\.1:\d+ refuses connections)",
        R"(web API: chat login data for u4711@chat\.zelvaro\.test)",
        R"(the chat link failed: the first login attempt ended without a login .*; the run goes on without it)",
        R"(game server: connected to 127\.0\.0\.1:\d+ \(server 1\); greeting answered)",
        R"(game server: authentication accepted)",
        R"(game server: ping \d+ answered)",
        R"(table: seated at seat \d+)",
        R"(check: hand \d+ passes: .*\(1 of 2 played\))",
        R"(check: hand \d+ passes: .*\(2 of 2 played\))",
        R"(table: the game server saw the leave)",
        R"(host: servers stopped)",
        R"(session incomplete: the chat link: the first login attempt ended without a login .*; the start )"
        R"(prompt, the login screen, the lobby, game-server authentication and [1-9]\d* pings? answered; )"
        R"(2 hands played and checked)",
    };
    const auto transcript = lines(run.out);
    // One forward pass over the output: at stays on the line last matched and the next search
    // starts there, so other lines may stand between milestones, but a milestone printed too early
    // is not found. Reaching transcript.size() means the pattern ran out of lines.
    std::size_t at = 0;
    for (const char* milestone : milestones) {
        const std::regex pattern(milestone);
        while (at < transcript.size() && !std::regex_search(transcript[at], pattern)) ++at;
        ASSERT_LT(at, transcript.size()) << "missing or out of order: " << milestone << "\n" << run.out;
    }
    // Nothing of the chat ran after its login failed: no room, no second player.
    EXPECT_EQ(run.out.find("chat: entered the room"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("the second player"), std::string::npos) << run.out;
    // One line on the error stream, naming the link.
    EXPECT_EQ(lines(run.err),
              std::vector<std::string>{"zelvaro-host: error: the chat link failed: the first login "
                                       "attempt ended without a login (the chat server is down or "
                                       "refused it)"})
        << run.err;
}

// Each embedded server stopped and started again once: the run passes only with every recovery
// seen, in this order, and every hand still checked.
TEST(HostLinks, FaultsEachServerOnceAndEveryRecoveryIsSeen) {
    const HostRun run = runHost({"--fast", "--seconds", "1", "--hands", "3", "--faults"}, {}, 300s);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    // The order follows the outages: the game server during a hand, the chat server at the table,
    // then the web API as the table is left. Each has lines for the loss, the server's return and
    // the client's recovery, so a server that comes back without the client using it again fails
    // the test.
    const char* recoveries[] = {
        R"(table: seated at seat \d+)",
        R"(fault: the game server goes down during hand \d+; its tables wait)",
        R"(fault: the game-server link lost the connection and keeps trying)",
        R"(fault: the no-connection popup is shown on \w+: ".*")",
        R"(fault: the game server is back on 127\.0\.0\.1:\d+)",
        R"(fault: the game-server link reconnected and authenticated again; role "PLAY" set, the kept )"
        R"(message resent \(.+\); the player is back at table 1, seat \d+)",
        R"(fault: the no-connection popup is withdrawn \(\w+\))",
        R"(fault: the hands go on after the outage \(hand \d+ ended\))",
        R"(fault: the chat server goes down at the table)",
        R"(fault: the chat link lost its login and keeps trying)",
        R"(fault: the chat server is back on 127\.0\.0\.1:\d+)",
        R"(fault: the chat link logged in again)",
        R"(fault: the chat link entered the room table_\d+@conference\.chat\.zelvaro\.test again as 4711%Demo%\d+)",
        R"(fault: every recovery seen)",
        R"(fault: the web API goes down as the table is left)",
        R"(table: the game server saw the leave)",
        R"(fault: the lobby's refresh got no reply from the web API; LobbyScreen stays current with no box )"
        R"(over it and shows "[\d,.]+" chips from the session)",
        R"(fault: the web API is back on https://127\.0\.0\.1:\d+ with its records and sessions)",
        R"(fault: the retry: SettingsScreen and back; the lobby's refresh on entry got the player's record )"
        R"(from the web API and shows "[\d,.]+" chips)",
        R"(friends: the lobby's ccb_sprite_gifts opens FriendsAndGiftsScreen)",
        R"(session complete: .*3 hands played and checked)",
    };
    const auto transcript = lines(run.out);
    std::size_t at = 0;
    for (const char* recovery : recoveries) {
        const std::regex pattern(recovery);
        while (at < transcript.size() && !std::regex_search(transcript[at], pattern)) ++at;
        ASSERT_LT(at, transcript.size()) << "missing or out of order: " << recovery << "\n" << run.out;
    }
    // Every hand across the outages passed its check.
    EXPECT_EQ(run.out.find("FAILS"), std::string::npos) << run.out;
    // The absence of "FAILS" would also hold for a run that checked nothing, so a passing check
    // has to be present too.
    EXPECT_NE(run.out.find("passes: stacks, pot"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "") << run.err;
}

}  // namespace
