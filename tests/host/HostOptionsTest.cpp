/*
 * Checks HostOptions::parse, which turns command-line arguments and environment variables into the
 * settings of a host run, or gives no options and an error text. A small helper replaces the
 * process environment with a map, so the results do not depend on variables set on the machine.
 * Accepted arguments are compared field by field and refused ones by their exact message; the
 * refusals cover limits as well as options that exclude each other.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "HostOptions.h"

namespace {

// The lookup answers as getenv does: null for a name that is not set, otherwise the text inside
// the map. That pointer is good while environment lives; the braced maps the tests pass last until
// the end of the full expression with the call.
std::optional<HostOptions> parse(const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environment, std::string& error) {
    return HostOptions::parse(
        arguments,
        [&environment](const char* name) -> const char* {
            auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        },
        error);
}

TEST(HostOptions, ReadsValuesInBothFormsAndTakesTheLoginFromTheEnvironment) {
    std::string error;
    const auto options =
        parse({"--web-api=https://api.example//", "--seconds", "2.5", "--fast", "--quiet"},
              {{"ZELVARO_HOST_EMAIL", "me@example.com"}, {"ZELVARO_HOST_PASSWORD", "from-env"}}, error);
    ASSERT_TRUE(options) << error;
    // Both trailing slashes are dropped, not just the last one.
    EXPECT_EQ(options->webApi, "https://api.example");
    // An address given with --web-api turns embedded() off, and a session then needs a login; here
    // the environment supplies it.
    EXPECT_FALSE(options->embedded());
    EXPECT_DOUBLE_EQ(options->seconds, 2.5);
    EXPECT_TRUE(options->fast);
    EXPECT_TRUE(options->quiet);
    EXPECT_EQ(options->email, "me@example.com");
    EXPECT_EQ(options->password, "from-env");
}

TEST(HostOptions, TheCommandLineWinsOverTheEnvironment) {
    std::string error;
    const auto options =
        parse({"--email", "cli@example.com", "--password", "from-cli"},
              {{"ZELVARO_HOST_EMAIL", "env@example.com"}, {"ZELVARO_HOST_PASSWORD", "from-env"}}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->embedded());
    EXPECT_EQ(options->email, "cli@example.com");
    EXPECT_EQ(options->password, "from-cli");
    EXPECT_DOUBLE_EQ(options->seconds, 3.0);
}

TEST(HostOptions, RefusesWhatCannotRunASession) {
    // The range is open at 0 and closed at 3600. "2s" starts with a number but has text after it.
    // "nan" needs care because it compares false with both limits, so a test for being outside
    // them would let it pass. The last row gives an email but no password, and a login counts only
    // when both are there.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--seconds", "0"}, "--seconds needs a number of seconds above 0 and at most 3600"},
        {{"--seconds", "3601"}, "--seconds needs a number of seconds above 0 and at most 3600"},
        {{"--seconds", "2s"}, "--seconds needs a number of seconds above 0 and at most 3600"},
        {{"--seconds", "nan"}, "--seconds needs a number of seconds above 0 and at most 3600"},
        {{"--email="}, "--email needs a value"},
        {{"--fast=yes"}, "--fast takes no value"},
        {{"stray"}, "unknown option 'stray'"},
        {{"--web-api", "https://"}, "--web-api needs an https:// address"},
        {{"--web-api", "https://api.example", "--email", "me@example.com"},
         "--web-api needs --email and --password (or ZELVARO_HOST_EMAIL and ZELVARO_HOST_PASSWORD)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.arguments, {}, error)) << c.arguments[0];
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostOptions, ScreenshotsAndRenderTakeTheirFiles) {
    // With "--render=" the scene is the value and the PNG file is still the next argument, so this
    // form also takes two files; both spellings give the same fields.
    const struct {
        std::vector<std::string> arguments;
        std::string screenshots, scene, output;
    } cases[] = {
        {{"--screenshots", "shots"}, "shots", "", ""},
        {{"--screenshots=shots", "--fast"}, "shots", "", ""},
        {{"--render", "Lobby.ccbi", "lobby.png"}, "", "Lobby.ccbi", "lobby.png"},
        {{"--render=Lobby.ccbi", "lobby.png"}, "", "Lobby.ccbi", "lobby.png"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto options = parse(c.arguments, {}, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->screenshots, c.screenshots);
        EXPECT_EQ(options->renderScene, c.scene);
        EXPECT_EQ(options->renderOutput, c.output);
        EXPECT_EQ(options->rendersScene(), !c.scene.empty());
    }
    // --render takes both files or is refused, so one file alone gets the same message as none.
    // The last row has both files and is refused for the extra option.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } refused[] = {
        {{"--screenshots"}, "--screenshots needs a value"},
        {{"--render", "Lobby.ccbi"}, "--render needs a scene file and a PNG file"},
        {{"--render"}, "--render needs a scene file and a PNG file"},
        {{"--render", "Lobby.ccbi", "lobby.png", "--screenshots", "shots"},
         "--render draws one scene file and runs no session: it takes no other option"},
    };
    for (const auto& c : refused) {
        std::string error;
        EXPECT_FALSE(parse(c.arguments, {}, error)) << c.arguments[0];
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostOptions, TheTablePhaseTakesItsHandsSeedAndTable) {
    std::string error;
    const auto defaults = parse({}, {}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_EQ(defaults->hands, 5);
    EXPECT_EQ(defaults->seed, 1u);
    EXPECT_EQ(defaults->table, 1u);
    EXPECT_FALSE(defaults->misreportStack);

    const auto options =
        parse({"--hands", "20", "--seed=18446744073709551615", "--table", "random", "--misreport-stack"}, {},
              error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->hands, 20);
    // This is 2^64 - 1, the largest seed an unsigned 64-bit value holds; one more is refused below
    // instead of wrapping to 0.
    EXPECT_EQ(options->seed, 18446744073709551615ULL);
    // A random table is stored as 0, so a typed "--table 0" has to be refused below: it could not
    // be told from "random".
    EXPECT_EQ(options->table, 0u);
    EXPECT_TRUE(options->misreportStack);
    const auto byId = parse({"--table=3"}, {}, error);
    ASSERT_TRUE(byId) << error;
    EXPECT_EQ(byId->table, 3u);

    // The hands rows step just outside both ends of the range. 4294967296 is 2^32, one above the
    // largest 32-bit id, and would become 0, the random table, if it were cut to 32 bits. "+1" is
    // refused although its value is whole: a seed takes no sign.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } refused[] = {
        {{"--hands", "0"}, "--hands needs a number of hands from 1 to 1000"},
        {{"--hands", "1001"}, "--hands needs a number of hands from 1 to 1000"},
        {{"--hands", "-3"}, "--hands needs a number of hands from 1 to 1000"},
        {{"--hands", "5x"}, "--hands needs a number of hands from 1 to 1000"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--seed", "+1"}, "--seed needs a whole number"},
        {{"--table", "0"}, "--table needs a table id or \"random\""},
        {{"--table", "4294967296"}, "--table needs a table id or \"random\""},
        {{"--table", "any"}, "--table needs a table id or \"random\""},
        {{"--misreport-stack=1"}, "--misreport-stack takes no value"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(parse(c.arguments, {}, error)) << c.arguments[0] << " " << c.arguments.back();
        // One error string serves all the calls in this test, so a refusal has to replace the text
        // of the one before, not add to it.
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostOptions, StepsAndUntilChooseHowMuchOfTheJourneyRuns) {
    std::string error;
    const auto defaults = parse({}, {}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_FALSE(defaults->listSteps);
    EXPECT_EQ(defaults->until, "");
    EXPECT_FALSE(defaults->wrongPassword);
    const auto refusedLogin = parse({"--wrong-password", "--until", "login"}, {}, error);
    ASSERT_TRUE(refusedLogin) << error;
    EXPECT_TRUE(refusedLogin->wrongPassword);

    const struct {
        std::vector<std::string> arguments;
        bool listSteps;
        std::string until;
    } cases[] = {
        {{"--steps"}, true, ""},
        {{"--until", "lobby", "--fast"}, false, "lobby"},
        {{"--until=hands"}, false, "hands"},
        // The list logs in nowhere: other servers need no login for it.
        {{"--web-api", "https://api.example", "--steps"}, true, ""},
    };
    for (const auto& c : cases) {
        const auto options = parse(c.arguments, {}, error);
        ASSERT_TRUE(options) << c.arguments[0] << ": " << error;
        EXPECT_EQ(options->listSteps, c.listSteps) << c.arguments[0];
        EXPECT_EQ(options->until, c.until) << c.arguments[0];
    }

    // The address that --steps accepts without a login is refused with --until, since that still
    // runs a session. An empty value counts as a missing one, so "--until" and "--until=" get the
    // same message.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } refused[] = {
        {{"--until"}, "--until needs a value"},
        {{"--until="}, "--until needs a value"},
        {{"--steps=all"}, "--steps takes no value"},
        {{"--wrong-password=yes"}, "--wrong-password takes no value"},
        {{"--web-api", "https://api.example", "--until", "lobby"},
         "--web-api needs --email and --password (or ZELVARO_HOST_EMAIL and ZELVARO_HOST_PASSWORD)"},
        {{"--render", "Lobby.ccbi", "lobby.png", "--steps"},
         "--render draws one scene file and runs no session: it takes no other option"},
        {{"--render", "Lobby.ccbi", "lobby.png", "--until", "lobby"},
         "--render draws one scene file and runs no session: it takes no other option"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(parse(c.arguments, {}, error)) << c.arguments[0] << " " << c.arguments.back();
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostOptions, TheEmbeddedServersCanRunWithTheChatDown) {
    std::string error;
    const auto defaults = parse({}, {}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_FALSE(defaults->chatDown);
    const auto down = parse({"--chat-down", "--hands", "2"}, {}, error);
    ASSERT_TRUE(down) << error;
    EXPECT_TRUE(down->chatDown);

    // The second row has a full login, so its refusal comes from --chat-down itself and not from
    // the missing-login rule: with an address for other servers there is no embedded chat server
    // to leave out.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } refused[] = {
        {{"--chat-down=yes"}, "--chat-down takes no value"},
        {{"--chat-down", "--web-api", "https://api.example", "--email", "me@example.com", "--password", "pw"},
         "--chat-down applies to the embedded servers only"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(parse(c.arguments, {}, error)) << c.arguments.back();
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostOptions, HelpNeedsNothingElse) {
    std::string error;
    // Without --help this address would be refused for want of a login; asking for help lifts that
    // rule.
    const auto options = parse({"--web-api", "https://api.example", "--help"}, {}, error);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->help);
}

}  // namespace
