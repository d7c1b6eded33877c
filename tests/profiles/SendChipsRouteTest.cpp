// The simulator's "user/sendChips": the quantity moves from sender to receiver, or nothing moves.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "webapisim/WebApiState.h"

namespace {

// Reads the fixture below the source directory, or below the working directory when the variable
// is unset. The 12 is the length of the placeholder; if the placeholder is not found, as with an
// unreadable file, replace throws out_of_range.
std::string socialFixture() {
    const char* source = std::getenv("ZELVARO_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tests/fixtures/profiles/webapi.json");
    std::ostringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    json.replace(json.find("HANDS_PLAYED"), 12, "310");
    return json;
}

// Asks the state's own user route, so the balance is the one a client would see.
double chipsOf(webapisim::WebApiState& state, int id) {
    const std::string session = "session-1001";
    const auto reply = state.handle("GET", "user/info/" + std::to_string(id), &session, "");
    return boost::json::parse(reply.body).as_object().at("chips_wf").to_number<double>();
}

TEST(SendChipsRoute, MovesTheQuantityOrAnswersWhyNot) {
    struct Case {
        const char* body;
        int status;
        double alice, mia;
    };
    // 500 chips turn 12,500 and 800 into 12,000 and 1300. 12,501 is one more than the sender has,
    // and 4242 is no known user; both leave the balances untouched.
    const Case cases[] = {
        {R"({"receiverUserId":1002,"message":"","qty":500})", 200, 12000, 1300},
        {R"({"receiverUserId":1002,"message":"","qty":12501})", 403, 12500, 800},
        {R"({"receiverUserId":4242,"message":"","qty":5})", 404, 12500, 800},
    };
    for (const Case& c : cases) {
        // A new state for each case, since a paid transfer changes the balances.
        webapisim::WebApiState state;
        std::string error;
        ASSERT_TRUE(state.load(socialFixture(), error)) << error;
        const std::string session = "session-1001";
        const auto reply = state.handle("POST", "user/sendChips", &session, c.body);
        EXPECT_EQ(reply.status, c.status) << c.body;
        if (c.status == 403) {
            EXPECT_NE(reply.body.find("You do not have enough chips."), std::string::npos) << reply.body;
        }
        EXPECT_EQ(chipsOf(state, 1001), c.alice) << c.body;
        EXPECT_EQ(chipsOf(state, 1002), c.mia) << c.body;
    }
}

}  // namespace
