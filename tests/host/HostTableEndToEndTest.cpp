/*
 * Plays sessions at the poker table through the host program and judges them from the transcript,
 * the error stream and the exit code. One test expects a correct table: it checks the milestones
 * in order, counts passing and failing hands, and follows each slider raise from the line where
 * the player drags it to the line where the player's action is reported. The other has a stack
 * misreported and expects the hand check to fail the run.
 */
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

// Counts matching lines, not matches: a line that fits the pattern twice still adds 1.
std::size_t count(const std::vector<std::string>& transcript, const std::string& pattern) {
    const std::regex re(pattern);
    std::size_t n = 0;
    for (const auto& line : transcript) n += std::regex_search(line, re) ? 1 : 0;
    return n;
}

TEST(HostTableEndToEnd, TwentyHandsArePlayedOnTheTableScreenAndEachOneChecks) {
    const HostRun run = runHost({"--fast", "--hands", "20"}, {}, 420s);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto transcript = lines(run.out);

    const char* milestones[] = {
        R"(table: entering table 1 through the table transition; seed 1)",
        R"(table: joined table 1 \(1/2, buy-in 40 to 200\))",
        R"(table: tapped the empty seat \d \(player_profile_\w+_sprite_avatar\))",
        R"(table: the add-chips popup is up; tapped ccb_button_addChips)",
        R"(table: seated at seat \d with \d+ chips)",
        R"(table: the player lets this turn run out)",
        R"(Demo let the turn run out and sits out)",
        R"(table: the turn ran out; the player taps sprite_keepPlaying and plays on)",
        R"(check: hand \d+ passes: .*\(20 of 20 played\))",
        R"(table: leaving through the pause menu)",
        R"(table: the game server saw the leave.* and the end of the connection)",
        R"(table: (the lobby's scene file LobbyScreen\.ccbi is missing|back in the lobby))",
        R"(session complete: .*; 20 hands played and checked, the table left)",
    };
    std::size_t at = 0;
    for (const char* milestone : milestones) {
        // The search resumes on the matched line itself, so one line may satisfy two neighbouring
        // milestones.
        at = findLine(transcript, milestone, at);
        ASSERT_LT(at, transcript.size()) << "missing or out of order: " << milestone << "\n" << run.out;
    }
    // Every hand the player played has its check line; none failed, and the player acted by the
    // buttons, raised with the slider and met a side pot.
    EXPECT_GE(count(transcript, R"(^\[ *[\d.]+\] check: hand \d+ passes)"), 20u) << run.out;
    EXPECT_EQ(count(transcript, R"(check: hand \d+ FAILS)"), 0u) << run.out;
    EXPECT_GT(count(transcript, R"(table: the player taps sprite_(fold|check|call))"), 0u) << run.out;
    // Each slider raise reached the game server as the amount the bubble showed.
    const std::regex drag(
        R"re(table: the player drags the raise slider to \d\.\d\d \(the bubble shows "([\d,.]+)"\))re");
    // Fits only the player's own actions, so the lines of other seats are passed over when looking
    // for the raise that belongs to a drag.
    const std::regex userAction(R"(\] - Demo (folds|checks|calls|raises))");
    std::size_t drags = 0;
    for (std::size_t i = 0; i < transcript.size(); ++i) {
        std::smatch shown;
        if (!std::regex_search(transcript[i], shown, drag)) continue;
        ++drags;
        std::string amount = shown[1];
        // Commas and points are dropped because the action line is expected to give bare digits:
        // "1,250" becomes "1250".
        std::erase_if(amount, [](char c) { return c == ',' || c == '.'; });
        std::size_t next = i + 1;
        while (next < transcript.size() && !std::regex_search(transcript[next], userAction)) ++next;
        // Without a later action by the player there is nothing to compare; stopping here also
        // keeps the index below in range.
        ASSERT_LT(next, transcript.size()) << transcript[i];
        EXPECT_NE(transcript[next].find("- Demo raises, putting in " + amount), std::string::npos)
            << transcript[i] << "\n"
            << transcript[next];
    }
    // Without this the loop above would pass on a transcript that has no slider raise at all.
    EXPECT_GT(drags, 0u) << run.out;
    EXPECT_GT(count(transcript, R"(side pot: \d+ beside the main pot)"), 0u) << run.out;
    // The info line was compared before and after the flop.
    EXPECT_GT(count(transcript, R"(- info line at the pre-flop ".+"; the simulator reads ")"), 0u) << run.out;
    EXPECT_GT(count(transcript, R"(- info line at the (flop|turn|river) ".+"; the simulator reads ")"), 0u)
        << run.out;
    EXPECT_EQ(count(transcript, R"(recorded a fault)"), 0u) << run.out;
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST(HostTableEndToEnd, AStackTheServerMisreportsFailsTheRunWithTheDifference) {
    const HostRun run = runHost({"--fast", "--hands", "3", "--misreport-stack"}, {}, 180s);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    const auto transcript = lines(run.out);
    // findLine gives the line count when nothing matches, so a smaller index means the failing
    // hand was reported. The same kind of difference must also be the only error line.
    EXPECT_LT(
        findLine(transcript,
                 R"(check: hand \d+ FAILS: seat \d: stack \d+ in the client's model, \d+ at the simulator)"),
        transcript.size())
        << run.out;
    const auto errors = lines(run.err);
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_TRUE(std::regex_search(
        errors[0],
        std::regex(
            R"(^zelvaro-host: error: hand \d+: seat \d: stack (\d+) in the client's model, \d+ at the simulator$)")))
        << errors[0];
}

}  // namespace
