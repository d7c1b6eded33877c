/*
 * Starts the host program as a child process in one scenario after another and judges it from
 * outside, by its exit code, its two output streams and the PNG files it draws. Standard output is
 * mostly split into lines and matched against regular expressions, either as milestones in a fixed
 * order or as text that must be absent. runHost returns only once its process has ended, so the
 * checks work on finished output. The time-out and exit code are tested before the text, since the
 * output of a run cut short proves little.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "ScratchFolder.h"
#include "engine/PngFile.h"
#include "engine/RenderImage.h"

namespace {

using namespace std::chrono_literals;
using hosttest::HostRun;
using hosttest::lines;
using hosttest::runHost;

// Handed over in the environment, not as an argument, then searched for in the captured streams.
// It has to stay a text that no ordinary line would contain, or the leak checks would fail without
// a leak.
constexpr const char* kPassword = "e2e-Secret-Pw-4193";

/// The position of the first line at or after `from` that matches, or the line count.
using hosttest::findLine;

// Checks that the milestones occur in this order, with other lines allowed in between. A failed
// ASSERT_LT leaves only this helper, so the calling test goes on with its next statement.
void expectInOrder(const std::vector<std::string>& transcript, const std::vector<std::string>& milestones,
                   const std::string& out) {
    std::size_t at = 0;
    for (const std::string& milestone : milestones) {
        at = findLine(transcript, milestone, at);
        ASSERT_LT(at, transcript.size()) << "missing or out of order: " << milestone << "\n" << out;
    }
}

TEST(HostRunnerEndToEnd, TheJourneyFromTheStartPromptThroughTheLobbyToTheTableAndBack) {
    const HostRun run =
        runHost({"--fast", "--seconds", "1.5", "--hands", "2"}, {{"ZELVARO_HOST_PASSWORD", kPassword}});
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const auto transcript = lines(run.out);
    // Commas separate the milestones; neighbouring raw strings without a comma join into one
    // pattern, as the long start-up line does with its four pieces. A comma added inside such a
    // group would split it into separate milestones.
    expectInOrder(
        transcript,
        {
            R"(android: the Java stand-in answers as a phone: device language "en", 4 signal bars)",
            R"(host: web-API simulator on https://127\.0\.0\.1:\d+ )",
            R"(start-up: small tier \(scale 1\.00\); search paths CCBuilderGFX/resources-small, )"
            R"(ccbResources/resources-small, CCBuilderScreens, CCBuilderTableCells, sfx, fonts; localisations en, en; )"
            R"([1-9]\d* loaders registered; fonts default_small 8, default 10, normal 10, bold 10; )"
            R"(the start prompt runs)",
            R"(start-up: .*session handler created and registered; the current screen: StartScreenPrompt$)",
            R"(prompt: StartScreenPrompt is current: "Log in", "Facebook login", "Play as guest", "Register"$)",
            R"(prompt: tapped sprite_login \("Log in"\))",
            R"(login screen: LoginScreen is current: the boxes "E-mail address" and "Password", both empty)",
            R"(login screen: the e-mail box shows demo@zelvaro\.test, the password box hides what was typed; )"
            R"(tapped ccb_login_button)",
            R"(web API: logged in as user 4711 )",
            R"(web API: game servers stored in the session: cash game 127\.0\.0\.1:\d+ \(server 1\))",
            R"(web API: chat login data for u4711@chat\.zelvaro\.test)",
            R"(web API: 2 friends: Bob \(online\), Carla \(offline\))",
            R"(lobby: LobbyScreen is current: player "Demo", rank "Regular", 25000 chips; 1 friend requests)",
            R"(chat: logged in over TLS)",
            R"(lobby: tapped ccb_sprite_holdem; the lobby connects to the game server)",
            R"(game server: connected to 127\.0\.0\.1:\d+ \(server 1\); greeting answered)",
            R"(game server: user serial 4711 taken into the session)",
            R"(checked the auth key against the web API's session: accepted for user 4711)",
            R"(game server: authentication accepted; role "PLAY" set)",
            R"(game server: role confirmed)",
            R"(game server: ping 1 answered)",
            R"(life cycle: to the background for 1 s: frame loop stopped, sound ended)",
            R"(life cycle: back in the foreground: frame loop running again)",
            R"(life cycle: pings are answered again)",
            R"(tables: TableBuyInPopup is up \("Hold'em cash table"\): 3 cash tables; the row shown: blinds )",
            R"(tables: the slider shows the row of table 1 \(row \d of 3: blinds 1/2, buy-ins 40 / 200\); )"
            R"(tapped sprite_play_now)",
            R"(table: joined table 1 \(1/2, buy-in 40 to 200\))",
            R"(table: seated at seat \d with \d+ chips)",
            R"(check: hand \d+ passes: .*\(2 of 2 played\))",
            R"(table: back in the lobby \(Lobby\))",
            R"(host: servers stopped)",
            R"(session complete: .*; 2 hands played and checked, the table left$)",
        },
        run.out);
    // Holds for the whole transcript: a bracketed time with three decimals, one space, then text.
    // "[ 12.345] table: x" passes, while an empty line or "[12.34] x" fails.
    const std::regex timed(R"(^\[ *\d+\.\d{3}\] \S)");
    for (const auto& line : transcript) EXPECT_TRUE(std::regex_search(line, timed)) << line;

    // No secret reaches the transcript or the error stream: the password typed, nor any of the
    // keys and passwords the embedded servers made.
    for (const std::string* stream : {&run.out, &run.err}) {
        EXPECT_EQ(stream->find(kPassword), std::string::npos);
        // The servers' secrets are not known to the test, so they are recognised by shape: one of
        // four two-letter prefixes, a dash and 32 lower-case hexadecimal digits.
        EXPECT_FALSE(std::regex_search(*stream, std::regex(R"((ak|sk|cp|pw)-[0-9a-f]{32})"))) << *stream;
    }
}

TEST(HostRunnerEndToEnd, StepsListsTheJourneyAndUntilEndsItCleanlyAfterOne) {
    const HostRun list = runHost({"--steps"}, {}, 30s);
    ASSERT_EQ(list.exitCode, 0) << list.out << list.err;
    EXPECT_TRUE(list.err.empty()) << list.err;
    std::vector<std::string> ids;
    // A step's id is the text up to the first space; a line without a space is taken whole,
    // because find then returns npos.
    for (const auto& line : lines(list.out)) ids.push_back(line.substr(0, line.find(' ')));
    // The journey's front and the table, in this order, among the others' steps.
    expectInOrder(ids,
                  {"^startup$", "^prompt$", "^login$", "^lobby$", "^table$", "^seat$", "^hands$", "^leave$"},
                  list.out);

    const HostRun lobby = runHost({"--fast", "--until", "lobby"}, {{"ZELVARO_HOST_PASSWORD", kPassword}});
    ASSERT_FALSE(lobby.timedOut) << lobby.out << lobby.err;
    ASSERT_EQ(lobby.exitCode, 0) << lobby.out << lobby.err;
    const auto transcript = lines(lobby.out);
    expectInOrder(transcript,
                  {R"(login screen: the e-mail box shows)", R"(lobby: LobbyScreen is current: player "Demo")",
                   R"(host: servers stopped)",
                   R"(journey ended after the step "lobby" \(--until\): startup, prompt, login, lobby$)"},
                  lobby.out);
    // Nothing after the lobby ran.
    EXPECT_EQ(findLine(transcript, R"(chat: |game server: |tables: |table: )"), transcript.size())
        << lobby.out;
    EXPECT_TRUE(lobby.err.empty()) << lobby.err;

    const HostRun unknown = runHost({"--until", "nowhere"}, {}, 30s);
    EXPECT_EQ(unknown.exitCode, 2) << unknown.out << unknown.err;
    const auto errors = lines(unknown.err);
    ASSERT_EQ(errors.size(), 1u) << unknown.err;
    EXPECT_TRUE(
        std::regex_search(errors[0], std::regex(R"(^zelvaro-host: error: --until: the journey has no )"
                                                R"(step "nowhere" \(its steps: startup, prompt, )")))
        << errors[0];
    // No start message may appear: the step name has to be refused before the host begins
    // starting.
    EXPECT_EQ(unknown.out.find("host: starting"), std::string::npos) << unknown.out;
}

TEST(HostRunnerEndToEnd, ATableAtRandomIsTheLobbysImmediatePlay) {
    const HostRun run = runHost({"--fast", "--seconds", "1", "--table", "random", "--until", "seat"});
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto transcript = lines(run.out);
    // The table number is left open as \d+ since the choice is random. The list must be closed
    // before the lobby's button is tapped.
    expectInOrder(transcript,
                  {R"(tables: TableBuyInPopup is up)",
                   R"(tables: tapped ccb_close_sprite; the list closes for the lobby's immediate play)",
                   R"(lobby: tapped ccb_sprite_playnow for a table the player can afford, at random)",
                   R"(table: joined table \d+ )", R"(table: seated at seat \d with \d+ chips)",
                   R"(journey ended after the step "seat" \(--until\): .*, table, seat$)"},
                  run.out);
    // The immediate play asks for a seat itself: no seat is tapped.
    EXPECT_EQ(findLine(transcript, R"(table: tapped the empty seat)"), transcript.size()) << run.out;
}

TEST(HostRunnerEndToEnd, AWrongPasswordTypedLeavesTheLoginScreenShowingTheRefusal) {
    const HostRun run = runHost({"--fast", "--wrong-password"}, {{"ZELVARO_HOST_PASSWORD", kPassword}});
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const auto errors = lines(run.err);
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_TRUE(
        std::regex_search(errors[0], std::regex(R"(^zelvaro-host: error: the web API refused the login: )"
                                                R"(code \d+.*; the login screen shows the message box ")")))
        << errors[0];
    // A result equal to the line count means no line matched, so the journey stopped before the
    // lobby.
    EXPECT_EQ(findLine(lines(run.out), R"(lobby: )"), lines(run.out).size()) << run.out;
    EXPECT_EQ(run.out.find(kPassword), std::string::npos);
    EXPECT_EQ(run.err.find(kPassword), std::string::npos);
}

TEST(HostRunnerEndToEnd, BadOptionsAndUnreachableServersEndWithOneLineAndAnExitCode) {
    // One run of the program and what it must end with. `environment` is laid over the inherited
    // variables, and `message` is plain text looked for anywhere in the error line, not a regular
    // expression.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        // In the table, 2 goes with options turned down, 1 with a render or a login that failed,
        // and 3 with prosody not being found.
        int exitCode;
        const char* message;
    };
    // The prosody case works because runHost drops the inherited PATH before adding the one given
    // here. The host binary itself still starts, as posix_spawn takes a path and does not search
    // PATH.
    const Case cases[] = {
        {"unknown option", {"--frobnicate"}, {}, 2, "unknown option --frobnicate"},
        {"seconds not a number", {"--seconds", "soon"}, {}, 2, "--seconds needs a number"},
        {"missing value", {"--ca"}, {}, 2, "--ca needs a value"},
        {"plain http", {"--web-api", "http://127.0.0.1:1"}, {}, 2, "--web-api needs an https:// address"},
        {"no login for other servers",
         {"--web-api", "https://127.0.0.1:1"},
         {},
         2,
         "needs --email and --password"},
        {"missing CA file", {"--ca", "/nonexistent/ca.pem"}, {}, 2, "--ca: no such file"},
        {"render without a picture",
         {"--render", "Scene.ccbi"},
         {},
         2,
         "--render needs a scene file and a PNG file"},
        {"render in a session",
         {"--render", "Scene.ccbi", "out.png", "--screenshots", "shots"},
         {},
         2,
         "--render draws one scene file and runs no session"},
        {"render of no scene file",
         {"--render", "/nonexistent/Scene.ccbi", "/nonexistent/out.png"},
         {},
         1,
         "render: cannot read the scene file /nonexistent/Scene.ccbi"},
        // Nothing listens on port 1 of the loopback.
        {"unreachable web API",
         {"--web-api", "https://127.0.0.1:1", "--email", "demo@zelvaro.test", "--fast"},
         {{"ZELVARO_HOST_PASSWORD", kPassword}},
         1,
         "the web API refused the login: no reply could be read"},
        {"prosody not installed",
         {"--fast"},
         {{"PATH", "/nonexistent-folder"}},
         3,
         "prosody is not installed"},
    };
    // An ASSERT that fails in this loop ends the whole test, so the cases after it are not run; a
    // failed EXPECT lets the loop go on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun run = runHost(c.arguments, c.environment, 60s);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        const auto errors = lines(run.err);
        ASSERT_EQ(errors.size(), 1u) << run.err;
        // rfind with position 0 can match only at the start, so this tests a prefix: 0 when the
        // line begins with it, npos otherwise.
        EXPECT_EQ(errors[0].rfind("zelvaro-host: error: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(run.out.find(kPassword), std::string::npos);
        EXPECT_EQ(run.err.find(kPassword), std::string::npos);
    }
}

TEST(HostRunnerEndToEnd, ATerminationStopsTheServersFirst) {
    // runHost polls the growing output and sends SIGTERM once the pings line appears, so the
    // signal arrives with the game server in use.
    const HostRun run = runHost({"--seconds", "60"}, {}, 120s, "game server: answering pings");
    // `terminated` records that the signal was sent, not that it was obeyed. It stays false when
    // the program ends before the awaited text is seen, and the checks below would then mean
    // nothing.
    ASSERT_TRUE(run.terminated) << run.out << run.err;
    ASSERT_FALSE(run.timedOut);
    // An exit code is recorded only for a process that exits by itself; one killed outright by the
    // signal would leave -1. So 130 shows that the program handled SIGTERM and ended on its own.
    EXPECT_EQ(run.exitCode, 130) << run.out << run.err;
    EXPECT_NE(run.out.find("host: servers stopped"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("session complete"), std::string::npos) << run.out;
    EXPECT_EQ(lines(run.err), std::vector<std::string>{"zelvaro-host: error: interrupted"});
}

TEST(HostRunnerEndToEnd, QuietPrintsOnlyTheFinalLine) {
    const HostRun run = runHost({"--fast", "--quiet", "--seconds", "1", "--hands", "1"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto transcript = lines(run.out);
    ASSERT_EQ(transcript.size(), 1u) << run.out;
    EXPECT_NE(transcript[0].find("session complete"), std::string::npos);
}

TEST(HostRunnerEndToEnd, HelpDescribesTheOptionsAndExitsZero) {
    const HostRun run = runHost({"--help"}, {}, 30s);
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--web-api", "--ca", "--email", "--password", "--seconds", "--fast", "--quiet",
                               "--screenshots", "--render"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST(HostRunnerEndToEnd, RenderDrawsOneSceneFileWithTheAppsLoaders) {
    const char* source = std::getenv("ZELVARO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string scene = std::string(source) + "/tests/fixtures/host/RenderFixture.ccbi";
    // The picture needs a folder that lives until the end of this test: the one inside runHost is
    // local to that call.
    const zelvaro::test::ScratchFolder folder("host-render");
    const std::string picture = folder.file("render.png");
    const HostRun run = runHost({"--render", scene, picture}, {}, 60s);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("render: " + scene + " drawn into " + picture), std::string::npos) << run.out;

    engine::RenderImage image;
    ASSERT_TRUE(engine::PngFile::read(picture, image));
    const engine::PngFile::TextChunks text = engine::PngFile::readText(picture);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text[0].first, "Size");
    EXPECT_EQ(text[0].second, std::to_string(image.width()) + "x" + std::to_string(image.height()));
    EXPECT_EQ(text[1].first, "Scale");
    const float scale = std::stof(text[1].second);
    // The width is 480 points times the scale, rounded to the nearest pixel by adding a half
    // before the cast cuts off the fraction: at a scale of 1.33 that is 638.4, then 638.9, so 638.
    EXPECT_EQ(image.width(), static_cast<unsigned>(480 * scale + 0.5f));
    // The placeholder button (c8a03c, 120 x 40 points centred on (240, 90)) away from its name.
    const engine::Color4B button = image.straightPixelAtPoint({185.f, 75.f}, scale);
    // The button covers x 180 to 300 and y 70 to 110, so the sample at (185, 75) lies 5 points
    // inside two of its edges. Each channel may differ by 2 from the fill.
    EXPECT_NEAR(button.r, 0xc8, 2);
    EXPECT_NEAR(button.g, 0xa0, 2);
    EXPECT_NEAR(button.b, 0x3c, 2);
    // The gradient behind everything: green, darker at the bottom.
    const engine::Color4B top = image.straightPixelAtPoint({5.f, 315.f}, scale);
    // y counts upwards, so 315 is near the top and 5 near the bottom.
    const engine::Color4B bottom = image.straightPixelAtPoint({5.f, 5.f}, scale);
    EXPECT_GT(top.g, bottom.g);
    EXPECT_GT(top.g, top.r);
}

TEST(HostRunnerEndToEnd, ScreenshotsOfEachSceneAndTheEndOfTheSession) {
    const zelvaro::test::ScratchFolder scratch("host-shots");
    const std::string folder = scratch.file("shots");
    const HostRun run = runHost({"--fast", "--seconds", "1", "--hands", "1", "--screenshots", folder});
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The start prompt (it has no screen name) and the login screen, then, in this order, the lobby,
    // its cash-table list, the table screen and its pause menu (the add-chips popup may come and go
    // while the transition is still the running scene).
    std::vector<std::string> names{"001-scene.png", "002-Login.png"};
    std::size_t at = 0;
    for (const char* shown : {"Lobby", "TableBuyInPopup", "TableScreen", "TablePauseMenu"}) {
        std::smatch found;
        // Matched positions count from the start of `rest`, not of run.out. The copy also needs a
        // name, because the match keeps iterators into it and found[1] is read after the search.
        const std::string rest = run.out.substr(at);
        ASSERT_TRUE(std::regex_search(rest, found,
                                      std::regex("screenshot: " + folder + "/(\\d{3}-" + shown + "\\.png)")))
            << shown << "\n"
            << run.out;
        names.push_back(found[1]);
        // Moves past the match so that the next scene must come later: with `at` 100 and a match
        // at 50 of length 30, the next search starts at 180.
        at += static_cast<std::size_t>(found.position(0) + found.length(0));
    }
    for (const std::string& name : names) {
        engine::RenderImage image;
        EXPECT_TRUE(engine::PngFile::read(folder + "/" + name, image)) << name;
        EXPECT_FALSE(image.empty()) << name;
        EXPECT_NE(run.out.find("screenshot: " + folder + "/" + name), std::string::npos) << run.out;
    }
}

}  // namespace
