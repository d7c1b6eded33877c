/*
 * Exercises the shared game configuration: its list of popups, the registered tourneys and their
 * stored text, and the parsing and delivery of deep links. Fake popups and a fake screen record
 * what is passed on to them. The configuration, the session values and the user defaults outlive
 * each test, so the fixture's teardown undoes what a test changed in them; several tests rely on
 * starting with no tourney registered and nobody logged in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/UserDefault.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"

namespace {

using Zelvaro::GameConfiguration;

class FakePopup : public ZelvaroPopupInterface {
  public:
    FakePopup(int type, bool running, int z) : type(type), running(running), z(z) {}
    int type;
    bool running;
    int z;
    std::vector<ZelvaroTableCell*> taps;
    // Runs in the middle of a tap broadcast, which lets a test change the popup list while the
    // configuration is still going through it.
    std::function<void()> onTap;

    const char* getScreenName() const override { return ""; }
    void wantToShowNoConnectionPopup() override {}
    void wantToHideNoConnectionPopup() override {}
    void replaceWithSceneFromCCBI(const char*) override {}
    void handleJoinMeMessage(XMPPJoinMesMessage*) override {}
    void handleIncomingIntent(const std::string&) override {}
    engine::Ref* getObserverObject() override { return nullptr; }
    int getPopupType() const override { return type; }
    bool isPopupRunning() const override { return running; }
    int getPopupZOrder() const override { return z; }
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView*) override {
        taps.push_back(cell);
        if (onTap) onTap();
    }
};

class FakeScreen : public ZelvaroScreenInterface {
  public:
    std::vector<std::string> intents;
    const char* getScreenName() const override { return "Fake"; }
    void wantToShowNoConnectionPopup() override {}
    void wantToHideNoConnectionPopup() override {}
    void replaceWithSceneFromCCBI(const char*) override {}
    void handleJoinMeMessage(XMPPJoinMesMessage*) override {}
    void handleIncomingIntent(const std::string& path) override { intents.push_back(path); }
    engine::Ref* getObserverObject() override { return nullptr; }
};

class GameConfigurationTest : public ::testing::Test {
  protected:
    GameConfiguration& config = *GameConfiguration::sharedGameConfiguration();
    std::vector<FakePopup*> added;

    void add(FakePopup& p) {
        // Only an accepted popup is noted for the teardown, so a refused duplicate is not removed
        // twice.
        if (config.addPopup(&p)) added.push_back(&p);
    }
    void TearDown() override {
        for (auto* p : added) config.removePopup(p);
        // Goes over a copy, since each unregister call takes an entry out of the configuration's
        // own map and would disturb a loop running over that map.
        for (const auto& [id, start] : std::map<int, unsigned>(config.getRegisteredTourneys()))
            config.unregisterFromTourney(id, start);
        config.setCurrentScreen(nullptr);
        SessionValues::sharedSessionValues()->loggedIn = false;
        engine::UserDefault::getInstance().setStringForKey("incoming_intent_path", "");
    }
};

TEST_F(GameConfigurationTest, PopupListKeepsEachPopupOnceInRegistrationOrder) {
    // Two popups share type 9, so the lookup by type has to choose: it gives the one registered
    // first, and gives b only once a is removed. The lookup also finds c, which is not running.
    FakePopup a(9, true, 5), b(9, false, 12), c(3, false, 7);
    EXPECT_TRUE(config.addPopup(&a));
    added.push_back(&a);
    EXPECT_FALSE(config.addPopup(&a));
    add(b);
    add(c);
    EXPECT_EQ(config.getPopupsVisibleCount(), 3u);
    EXPECT_EQ(config.getPopup(9), &a);
    EXPECT_EQ(config.getPopup(3), &c);
    EXPECT_EQ(config.getPopup(5), nullptr);
    EXPECT_EQ(config.getPopup(20), nullptr);
    // The last registered popups are not running: the earlier running one is on top.
    EXPECT_EQ(config.getTopPopup(), &a);
    // The topmost z also counts popups that are not running: the highest of 5, 12 and 7 is b's 12,
    // although a is the top popup.
    EXPECT_EQ(config.getPopupsTopmostZ(), 12);
    config.removePopup(&a);
    // b and c are still listed, but neither is running, so there is no top popup.
    EXPECT_EQ(config.getTopPopup(), nullptr);
    EXPECT_EQ(config.getPopup(9), &b);
    config.removePopup(&b);
    config.removePopup(&c);
    // With an empty list the topmost z is 0.
    EXPECT_EQ(config.getPopupsTopmostZ(), 0);
}

TEST_F(GameConfigurationTest, TapBroadcastSkipsPopupsClosedDuringIt) {
    FakePopup a(1, true, 0), b(2, true, 0), c(3, true, 0);
    add(a);
    add(b);
    add(c);
    // Removes b after a has been told and before b's turn. The broadcast must skip b and still
    // reach c, so it cannot simply walk the list as it stood at the start, nor lose its place when
    // the list shrinks.
    a.onTap = [&] { config.removePopup(&b); };
    // The fakes store the pointer and never look behind it.
    auto* cell = reinterpret_cast<ZelvaroTableCell*>(&a);  // an opaque pointer is enough here
    config.broadcastPopup_HandleTapOnCellOfTable(cell, nullptr);
    EXPECT_EQ(a.taps.size(), 1u);
    EXPECT_TRUE(b.taps.empty());
    EXPECT_EQ(c.taps.size(), 1u);
}

TEST_F(GameConfigurationTest, NextTourneyIsTheEarliestThenTheSmallestId) {
    // With nothing registered the answer is id 0 and the largest unsigned start time, so a caller
    // can tell it by the id.
    EXPECT_EQ(config.getNextTourney(), std::make_pair(0, 0xFFFFFFFFu));
    config.registerForTourney(7, 500);
    config.registerForTourney(3, 500);
    // Both start at 500, so the smaller id decides, although 7 was registered first.
    EXPECT_EQ(config.getNextTourney(), std::make_pair(3, 500u));
    config.registerForTourney(9, 100);
    EXPECT_EQ(config.getNextTourney(), std::make_pair(9, 100u));
    config.registerForTourney(9, 50);  // an entry keeps its start time
    EXPECT_EQ(config.getStartTimeForRegisteredTourney(9), 100u);
    // The entry goes although the start time passed is 0 and the stored one is 100: the id alone
    // selects it. Asking for the start time of an unknown id then gives 0.
    config.unregisterFromTourney(9, 0);
    EXPECT_EQ(config.getStartTimeForRegisteredTourney(9), 0u);
}

TEST_F(GameConfigurationTest, RegisteredTourneysRoundTripThroughTheStoredText) {
    auto& store = engine::UserDefault::getInstance();
    config.registerForTourney(15, 900);
    config.registerForTourney(12, 500);
    // The text is rewritten on each change, in order of id and not of registration, and each entry
    // ends with a comma, the last one too.
    EXPECT_EQ(store.getStringForKey("tourney_ids"), "12=500,15=900,");
    config.unregisterFromTourney(12, 0);
    config.unregisterFromTourney(15, 0);
    EXPECT_EQ(store.getStringForKey("tourney_ids"), "");

    store.setStringForKey("tourney_ids", "12=500,15=900,");
    // The stored text was changed directly, which the configuration does not notice by itself;
    // this call reads it in.
    config.initializeTourneySet();
    EXPECT_EQ(config.getRegisteredTourneys(), (std::map<int, unsigned>{{12, 500}, {15, 900}}));
    // The set is emptied first, so that nothing from this read can show up in the result of the
    // next one.
    config.unregisterFromTourney(12, 0);
    config.unregisterFromTourney(15, 0);

    // Malformed entries give 0 for what cannot be read; text after the last comma is ignored.
    store.setStringForKey("tourney_ids", "x=5,8=y,-3=99999999999,4=1");
    config.initializeTourneySet();
    // "x=5" becomes id 0 with start 5, and "8=y" becomes id 8 with start 0. 99999999999 does not
    // fit 32 bits and is held at 4294967295. "4=1" has no comma after it and is left out.
    EXPECT_EQ(config.getRegisteredTourneys(), (std::map<int, unsigned>{{0, 5}, {8, 0}, {-3, 4294967295u}}));
}

TEST_F(GameConfigurationTest, StartTimesKeepTheWholeUnsignedRange) {
    auto& store = engine::UserDefault::getInstance();
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so a signed conversion on
    // the way to the text or back would show up as a different number.
    config.registerForTourney(7, 3000000000u);
    config.registerForTourney(8, 4294967295u);
    EXPECT_EQ(store.getStringForKey("tourney_ids"), "7=3000000000,8=4294967295,");
    config.unregisterFromTourney(7, 0);
    config.unregisterFromTourney(8, 0);

    store.setStringForKey("tourney_ids", "7=3000000000,8=4294967295,9=-1,");
    config.initializeTourneySet();
    // The stored "-1" wraps round to 4294967295, while larger numbers are held at that limit.
    EXPECT_EQ(config.getRegisteredTourneys(),
              (std::map<int, unsigned>{{7, 3000000000u}, {8, 4294967295u}, {9, 4294967295u}}));
    EXPECT_EQ(config.getNextTourney(), std::make_pair(7, 3000000000u));
    // Ids stay signed 32-bit numbers, as deep-link numbers do.
    EXPECT_EQ(GameConfiguration::parseDeepLink("tourney/play/3000000000").tourneyId, INT_MAX);
}

TEST_F(GameConfigurationTest, DeepLinksAreTakenApartByPosition) {
    using Kind = GameConfiguration::DeepLinkKind;
    // The two flags separate a part that is absent from one that is empty or zero: "prizepoolxx=0"
    // sets hasPrize with prize 0, while a link without that part leaves hasPrize false.
    struct Case {
        const char* path;
        Kind kind;
        int id;
        bool hasName;
        const char* name;
        bool hasPrize;
        int prize;
    };
    // A "?" is enough for hasName, even with nothing after it, as in "tourney/play/9?". An "&" is
    // enough for hasPrize, even when it comes before the "?", as in "tourney/play/1&x?name=N",
    // where the name then stays empty and the prize 0. The table link must match as a whole, so
    // "table/play/" with its extra slash is no known kind.
    const Case cases[] = {
        {"table/play", Kind::TablePlay, 0, false, "", false, 0},
        {"shop/avatar", Kind::ShopAvatar, 0, false, "", false, 0},
        {"table/list", Kind::TableList, 0, false, "", false, 0},
        {"tourney/list", Kind::TourneyList, 0, false, "", false, 0},
        {"tourney/play/42?name=Sunday&prizepoolxx=5000", Kind::TourneyPlay, 42, true, "Sunday", true, 5000},
        {"tourney/play/42", Kind::TourneyPlay, 42, false, "", false, 0},
        {"tourney/play/42?name=Sunday", Kind::TourneyPlay, 42, true, "Sunday", false, 0},
        {"tourney/play/7?name=X&prizepoolxx=0", Kind::TourneyPlay, 7, true, "X", true, 0},
        {"tourney/play", Kind::TourneyPlay, 0, false, "", false, 0},
        {"tourney/play/9?", Kind::TourneyPlay, 9, true, "", false, 0},
        {"tourney/play/1&x?name=N", Kind::TourneyPlay, 1, true, "", true, 0},
        {"tourney/pla", Kind::None, 0, false, "", false, 0},
        {"table/play/", Kind::None, 0, false, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto link = GameConfiguration::parseDeepLink(c.path);
        EXPECT_EQ(link.kind, c.kind);
        EXPECT_EQ(link.tourneyId, c.id);
        EXPECT_EQ(link.hasName, c.hasName);
        EXPECT_EQ(link.tourneyName, c.name);
        EXPECT_EQ(link.hasPrize, c.hasPrize);
        EXPECT_EQ(link.prize, c.prize);
    }
}

TEST_F(GameConfigurationTest, IncomingLinksWaitForTheLobbyUntilSomeoneIsLoggedIn) {
    auto& store = engine::UserDefault::getInstance();
    FakeScreen screen;
    config.setCurrentScreen(&screen);
    config.handleIncomingIntent("table/play");
    config.handleIncomingIntent("shop/avatar");
    // One link is kept at a time: the second replaces the first, and the current screen is told of
    // neither.
    EXPECT_EQ(store.getStringForKey("incoming_intent_path"), "shop/avatar");
    EXPECT_TRUE(screen.intents.empty());

    SessionValues::sharedSessionValues()->loggedIn = true;
    config.handleIncomingIntent("tourney/list");
    EXPECT_EQ(screen.intents, std::vector<std::string>{"tourney/list"});
    // A link that goes straight to the screen leaves the kept one as it was.
    EXPECT_EQ(store.getStringForKey("incoming_intent_path"), "shop/avatar");
}

}  // namespace
