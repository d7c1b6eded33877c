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

constexpr const char* kPassword = "e2e-Secret-Pw-4193";

TEST(HostRunnerEndToEnd, AWholeSessionAgainstTheEmbeddedServers) {
    const HostRun run =
        runHost({"--fast", "--seconds", "1.5", "--hands", "1"}, {{"ZELVARO_HOST_PASSWORD", kPassword}});
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    // The milestones, in this order.
    const char* milestones[] = {
        R"(android: the Java stand-in answers as a phone: device language "en", 4 signal bars)",
        R"(host: web-API simulator on https://127\.0\.0\.1:\d+ )",
        R"(start-up: small tier \(scale 1\.00\); search paths CCBuilderGFX/resources-small, )"
        R"(ccbResources/resources-small, CCBuilderScreens, CCBuilderTableCells, sfx, fonts; localisations en, en; )"
        R"([1-9]\d* loaders registered; fonts default_small 8, default 10, normal 10, bold 10; )"
        R"(the start prompt runs)",
        R"(start-up: .*session handler created and registered)",
        R"(android: analytics screen "HostRunner" \(logGoogleAnalyticsScreen\))",
        R"(web API: logged in as user 4711 )",
        R"(web API: game servers stored in the session: cash game 127\.0\.0\.1:\d+ \(server 1\))",
        R"(web API: chat login data for u4711@chat\.zelvaro\.test)",
        R"(web API: 2 friends: Bob \(online\), Carla \(offline\))",
        R"(chat: logged in over TLS)",
        R"(game server: connected; greeting answered)",
        R"(game server: user serial 4711 taken into the session)",
        R"(checked the auth key against the web API's session: accepted for user 4711)",
        R"(game server: authentication accepted; role "PLAY" set)",
        R"(game server: role confirmed)",
        R"(game server: ping 1 answered)",
        R"(screen: told the app went to the background)",
        R"(life cycle: to the background for 1 s: frame loop stopped, sound ended)",
        R"(screen: told the app is back in the foreground)",
        R"(life cycle: back in the foreground: frame loop running again)",
        R"(game server: ping \d+ answered)",
        R"(life cycle: pings are answered again)",
        R"(host: servers stopped)",
        R"(session complete: login, chat, game-server authentication and [1-9]\d* pings? answered)",
    };
    const auto transcript = lines(run.out);
    std::size_t at = 0;
    for (const char* milestone : milestones) {
        const std::regex pattern(milestone);
        while (at < transcript.size() && !std::regex_search(transcript[at], pattern)) ++at;
        ASSERT_LT(at, transcript.size()) << "missing or out of order: " << milestone << "\n" << run.out;
    }
    const std::regex timed(R"(^\[ *\d+\.\d{3}\] \S)");
    for (const auto& line : transcript) EXPECT_TRUE(std::regex_search(line, timed)) << line;

    // No secret reaches the transcript or the error stream: the password given, nor any of the
    // keys and passwords the embedded servers made.
    for (const std::string* stream : {&run.out, &run.err}) {
        EXPECT_EQ(stream->find(kPassword), std::string::npos);
        EXPECT_FALSE(std::regex_search(*stream, std::regex(R"((ak|sk|cp|pw)-[0-9a-f]{32})"))) << *stream;
    }
}

TEST(HostRunnerEndToEnd, BadOptionsAndUnreachableServersEndWithOneLineAndAnExitCode) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        int exitCode;
        const char* message;
    };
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun run = runHost(c.arguments, c.environment, 60s);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        const auto errors = lines(run.err);
        ASSERT_EQ(errors.size(), 1u) << run.err;
        EXPECT_EQ(errors[0].rfind("zelvaro-host: error: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(run.out.find(kPassword), std::string::npos);
        EXPECT_EQ(run.err.find(kPassword), std::string::npos);
    }
}

TEST(HostRunnerEndToEnd, ATerminationStopsTheServersFirst) {
    const HostRun run = runHost({"--seconds", "60"}, {}, 120s, "game server: answering pings");
    ASSERT_TRUE(run.terminated) << run.out << run.err;
    ASSERT_FALSE(run.timedOut);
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
    EXPECT_EQ(image.width(), static_cast<unsigned>(480 * scale + 0.5f));
    // The placeholder button (c8a03c, 120 x 40 points centred on (240, 90)) away from its name.
    const engine::Color4B button = image.straightPixelAtPoint({185.f, 75.f}, scale);
    EXPECT_NEAR(button.r, 0xc8, 2);
    EXPECT_NEAR(button.g, 0xa0, 2);
    EXPECT_NEAR(button.b, 0x3c, 2);
    // The gradient behind everything: green, darker at the bottom.
    const engine::Color4B top = image.straightPixelAtPoint({5.f, 315.f}, scale);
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
    // The host's own screen when it starts, then the table screen as it runs and its pause menu
    // (the add-chips popup may come and go while the transition is still the running scene), and
    // once more at the end.
    std::vector<std::string> names{"001-HostRunner.png", "002-TableScreen.png"};
    for (const char* popup : {"TablePauseMenu"}) {
        std::smatch found;
        ASSERT_TRUE(std::regex_search(run.out, found,
                                      std::regex("screenshot: " + folder + "/(\\d{3}-" + popup + "\\.png)")))
            << run.out;
        names.push_back(found[1]);
    }
    for (const std::string& name : names) {
        engine::RenderImage image;
        EXPECT_TRUE(engine::PngFile::read(folder + "/" + name, image)) << name;
        EXPECT_FALSE(image.empty()) << name;
        EXPECT_NE(run.out.find("screenshot: " + folder + "/" + name), std::string::npos) << run.out;
    }
}

}  // namespace
