// The web-API simulator's account routes, asked directly (no transfer): what the account screens'
// tests rely on it to answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "webapisim/WebApiState.h"

namespace {

// googletest builds a new fixture object for each test, so every test starts with a freshly loaded
// state and a password changed in one is not seen by the next.
class AccountRoutesTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        // A fatal failure in SetUp keeps the test body from running, so a missing source directory
        // or a fixture that does not load is reported here and not as wrong replies.
        ASSERT_NE(source, nullptr);
        std::ifstream in(std::string(source) + "/tests/fixtures/rest/webapi.json");
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        ASSERT_TRUE(state.load(text.str(), error)) << error;
    }
    webapisim::WebApiReply post(const std::string& route, const std::string& session,
                                const std::string& body) {
        // The session goes in by pointer and is never null here; the string it points to lives
        // until the call returns.
        return state.handle("POST", route, &session, body);
    }
    webapisim::WebApiState state;
};

struct RouteCase {
    const char* name;
    const char* route;
    const char* session;
    const char* body;
    int status;
    const char* bodyPart;
};

// Adds the table parameter to the shared fixture, so the table cases run against the same loaded
// state as the plain tests.
class AccountRoutes : public AccountRoutesTest, public testing::WithParamInterface<RouteCase> {};

TEST_P(AccountRoutes, Answer) {
    const RouteCase& c = GetParam();
    const auto reply = post(c.route, c.session, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    // Only a part of the body is compared, so further fields in a reply do not break a case.
    EXPECT_NE(reply.body.find(c.bodyPart), std::string::npos) << reply.body;
}

// The name of each case becomes part of the test name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Routes, AccountRoutes,
    testing::Values(RouteCase{"LostPasswordKnownBeforeALogin", "user/lostPassword", "",
                              R"({"email":"bob@example.com"})", 200, R"("code":200)"},
                    RouteCase{"LostPasswordUnknown", "user/lostPassword", "",
                              R"({"email":"nobody@example.com"})", 404, "_lost password unknown mail_"},
                    RouteCase{"LostPasswordEmpty", "user/lostPassword", "", R"({"email":""})", 404,
                              "_lost password unknown mail_"},
                    RouteCase{"ChangePasswordEmpty", "user/changePassword", "session-1001",
                              R"({"password":""})", 400, R"("code":400)"},
                    RouteCase{"ChangePasswordWithoutSession", "user/changePassword", "",
                              R"({"password":"abcdef"})", 401, R"("code":401)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The old password must fail as well as the new one work; checking only the new one would miss a
// simulator that accepts both.
TEST_F(AccountRoutesTest, AChangedPasswordIsTheOneThatLogsIn) {
    EXPECT_EQ(post("user/changePassword", "session-1001", R"({"password":"fresh-pass"})").status, 200);
    EXPECT_EQ(post("user/login", "", R"({"email":"alice@example.com","password":"alice-pass"})").status, 401);
    EXPECT_EQ(post("user/login", "", R"({"email":"alice@example.com","password":"fresh-pass"})").status, 200);
}

TEST_F(AccountRoutesTest, ARefusedChangeKeepsTheOldPassword) {
    EXPECT_EQ(post("user/changePassword", "session-1001", R"({"password":""})").status, 400);
    EXPECT_EQ(post("user/login", "", R"({"email":"alice@example.com","password":"alice-pass"})").status, 200);
}

TEST_F(AccountRoutesTest, TheLogoutEndsTheSession) {
    // Proves that the session was valid first; otherwise the 0 after the logout would say nothing.
    ASSERT_EQ(state.userForSession("session-1001"), 1001);
    EXPECT_EQ(post("user/logout", "session-1001", "").status, 200);
    EXPECT_EQ(state.userForSession("session-1001"), 0);
    // The password sent is an acceptable one, so the 401 comes from the ended session and not from
    // the 400 rule for passwords.
    EXPECT_EQ(post("user/changePassword", "session-1001", R"({"password":"abcdef"})").status, 401);
}

}  // namespace
