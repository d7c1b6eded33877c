// The requests tab: its three sections, the rows' buttons against the simulator, their boxes and
// the refresh that follows.
#include <cstdlib>
#include <ctime>

#include "SocialTestSupport.h"
#include "TestHooks.h"
#include "controls/CellSectionHeader.h"
#include "controls/CollapseableCellHeader.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "social/DynamicTableDataSourcePlayerRequest.h"
#include "social/PlayerCellRequest.h"
#include "social/PlayerCellRequestMailDate.h"
#include "social/PlayerCellSendRequest.h"

using namespace socialtest;

namespace {

// Dates are read in a zone fixed for the whole program, set before any thread starts: one hour
// east of UTC, so local midnight of 1 March 2013 is still 28 February in UTC.
void fixTimeZone() {
    // The sign in a POSIX TZ value is inverted: -1 puts local time one hour ahead of UTC. No
    // daylight saving rule follows the offset, so it holds all year and the expected dates don't
    // shift with the season.
    setenv("TZ", "CET-1", 1);
    // Makes the C library take up the new TZ value; changing the environment alone need not affect
    // conversions that have already read it.
    tzset();
}
// The comma expression registers the hook while the program's globals are initialised, before
// main, and then yields true because push_back returns nothing. The value shows that the hook was
// registered; the zone itself is set when the hook runs.
const bool kZoneFixed = (zelvaro::test::startupHooks().push_back(&fixTimeZone), true);

// Midnight UTC of that day is 1362096000; the zone is one hour ahead, so local midnight comes 3600
// seconds earlier.
constexpr std::int64_t kFirstMarch2013LocalMidnight = 1362092400;

// Adds to the shared fixture a compact text form of the tab's rows, taps on row buttons, and a
// direct look into the simulator. The tests can thus compare three things separately: what the
// client stored, what the table shows and what the server side holds.
class FriendRequestsTest : public SocialTest {
  protected:
    /// One letter per row: H header, P placeholder (with its title), R received, S sent, M mail.
    static std::vector<std::string> layout(DynamicTableDataSourcePlayerRequest* source) {
        // Rows are listed from the first cell to the last, so a comparison checks order as well as
        // content. A full section may read "H:Your sent requests", "S2006".
        std::vector<std::string> rows;
        for (engine::Node* content : contents(source)) {
            // The type of the content node decides the letter. Content of no known type, or a null
            // pointer, falls through to "?", so an unexpected row makes the comparison fail
            // instead of dropping out of the list.
            if (auto* header = dynamic_cast<CellSectionHeader*>(content))
                rows.push_back("H:" + header->getLabelHeader()->getString());
            else if (auto* placeholder = dynamic_cast<CollapseableCellHeader*>(content))
                rows.push_back("P:" + placeholder->getLabel_title()->getString());
            else if (auto* received = dynamic_cast<PlayerCellRequest*>(content))
                rows.push_back("R" + std::to_string(received->getID()));
            else if (auto* sent = dynamic_cast<PlayerCellSendRequest*>(content))
                rows.push_back("S" + std::to_string(sent->getID()));
            else if (auto* mail = dynamic_cast<PlayerCellRequestMailDate*>(content))
                rows.push_back("M" + std::to_string(mail->getInviteID()));
            else
                rows.push_back("?");
        }
        return rows;
    }
    static std::string text(engine::Node* root, const char* member) {
        auto* label = dynamic_cast<engine::LabelTTF*>(findMember(root, member));
        return label ? label->getString() : "<none>";
    }
    /// The screen on its requests tab with the first pending lists shown.
    FriendsAndGiftsScreen* openRequests() {
        // Returns null when the screen did not open or did not settle, so callers check the
        // pointer first. A wait for rows that runs out is not reported here; it shows up in the
        // caller's own checks of the rows.
        FriendsAndGiftsScreen* screen = openFriendsScreen();
        if (screen == nullptr || !settle(screen)) return nullptr;
        screen->switchToRequests();
        (void)pumpUntil([&] { return screen->getRequestDataSource()->getCellCount() > 0; });
        frames(2);
        return screen;
    }
    /// Taps the button of the row, scrolled into sight first.
    void tapRowButton(FriendsAndGiftsScreen* screen, engine::Node* row, engine::ControlButton* button) {
        // The table scrolls by index while the caller holds the content node, so the index is
        // found by comparing each cell's tagged content with the row.
        DynamicTableDataSourcePlayerRequest* source = screen->getRequestDataSource();
        for (unsigned i = 0; i < source->getCellCount(); ++i)
            if (source->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG) == row)
                scrollToRow(screen->getTableView(FriendsAndGiftsTab::Requests), i);
        // A button outside the running scene ends the helper before the tap. ASSERT_TRUE returns
        // from this function alone, so the calling test carries on with its next check.
        ASSERT_TRUE(button->isRunning());
        tap(button);
    }
    /// Taps away every box and waits for them to go.
    void dismissBoxes() {
        // Boxes may be stacked, so it taps near the corner and gives each tap half a second to
        // take effect before looking again. The loop ends only when no box is left and so relies
        // on such taps closing them.
        while (!boxes().empty()) {
            tapAt(engine::Point(5.f, 5.f));
            runFor(0.5f);
        }
    }
    /// The simulator's pending lists of the player, as JSON text.
    std::string simulatorPending() {
        // Asks the simulator's state directly, without the client, so the answer shows what the
        // server side holds whatever the client has stored. The reply is the player's own entry,
        // without the "1001" key around it.
        const std::string session = "session-1001";
        return api.simulator().state().handle("GET", "user/pendingFriends", &session, "").body;
    }
    std::string simulatorFriends() {
        const std::string session = "session-1001";
        return api.simulator().state().handle("GET", "user/friends", &session, "").body;
    }
    // Polls until title and text both match on the latest box. Another box showing meanwhile is
    // not a failure, and the result is false if no match comes in time.
    bool boxSays(const std::string& title, const std::string& message) {
        return pumpUntil([&] {
            MessageBoxPopup* box = lastBox();
            return box != nullptr && box->getTitle() == title && box->getText() == message;
        });
    }
};

TEST_F(FriendRequestsTest, TheSectionsAndTheirPlaceholdersFollowThePendingLists) {
    struct Case {
        const char* pending;
        std::vector<std::string> layout;
    };
    // The first case has no entry for player 1001 at all, and each section still gets its header
    // and a placeholder. In the second, the empty relationsOut alone yields a placeholder, which
    // shows that the sections are filled independently of each other.
    const std::vector<Case> cases = {
        {R"({})",
         {"H:Your friend requests", "P:No friend requests", "H:Your sent requests", "P:No sent requests",
          "H:Invitations by e-mail", "P:No invitations sent"}},
        {R"({"1001":{"relationsIn":[{"user_id":2005,"modified":0},{"user_id":2006,"modified":0}],
                     "relationsOut":[],"invites":[{"id":7,"email":"a@b.c","modified":0}]}})",
         {"H:Your friend requests", "R2005", "R2006", "H:Your sent requests", "P:No sent requests",
          "H:Invitations by e-mail", "M7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        ASSERT_TRUE(api.simulator().state().replaceSection("pendingFriends", c.pending));
        FriendsAndGiftsScreen* screen = openRequests();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(layout(screen->getRequestDataSource()), c.layout);
        // The first case has no such row, so the check applies to the second alone: 2006 is the
        // second received request and its counter reads "2".
        if (auto* second = screen->getRequestDataSource()->cellPlayerRequestWithPlayerID(2006)) {
            EXPECT_EQ(text(second, "ccb_label_counter"), "2");
        }
        // The client is drained and the scene popped before the next case replaces the section, so
        // each round opens a new screen on its own lists.
        drainClient();
        engine::Director::getInstance()->popScene();
        frames(3);
    }
}

// Player 2006 appears both as a received and as a sent request, so a single user record has to
// reach two rows of different types.
TEST_F(FriendRequestsTest, OneUserRecordNamesThePlayerInBothSectionsAndInvitationsShowTheirDate) {
    FriendsAndGiftsScreen* screen = openRequests();
    ASSERT_NE(screen, nullptr);
    DynamicTableDataSourcePlayerRequest* source = screen->getRequestDataSource();
    EXPECT_EQ(layout(source),
              (std::vector<std::string>{"H:Your friend requests", "R2005", "R2006", "H:Your sent requests",
                                        "S2006", "H:Invitations by e-mail", "M31"}));
    // Outstanding replies are dealt with first, so that a late one can't overwrite the name handed
    // in below.
    drainClient();
    // adopt takes over the reference that create returned, so the packet is released with this
    // pointer. It goes straight to the data source, without a request to the simulator.
    engine::RefPtr<RestUser> record = engine::RefPtr<RestUser>::adopt(RestUser::create());
    record->success = true;
    record->user.id = 2006;
    record->user.username = "Zed";
    source->handleRestUserPacket(record.get());
    frames(2);
    EXPECT_EQ(text(source->cellPlayerRequestWithPlayerID(2006), "ccb_label_name"), "Zed");
    EXPECT_EQ(text(source->cellPlayerSendRequestWithPlayerID(2006), "ccb_label_name"), "Zed");
    // The row of another player keeps its name: the record is matched by id and not applied to
    // each row.
    EXPECT_EQ(text(source->cellPlayerRequestWithPlayerID(2005), "ccb_label_name"), "Gina");

    // 1 March 2013, 00:00 in the zone of the test (the fixture's invitation).
    scrollToRow(screen->getTableView(FriendsAndGiftsTab::Requests), 6);
    // The layout above has seven rows, so index 6 is the last one, the invitation.
    auto* mail = dynamic_cast<PlayerCellRequestMailDate*>(contents(source).back());
    ASSERT_NE(mail, nullptr);
    // The label holds "-" until the row is filled, which may take some frames after scrolling;
    // hence the wait before the date is compared.
    ASSERT_TRUE(framesUntil([&] { return text(mail, "ccb_label_date") != "-"; }, 10));
    EXPECT_EQ(text(mail, "ccb_label_date"), "01.03.2013");
    EXPECT_EQ(text(mail, "ccb_label_mail"), "ivy@example.com");
}

// Checks the conversion first by itself and then through a row, where a failed conversion must
// leave the label as it was.
TEST_F(FriendRequestsTest, ADateTheCLibraryCannotConvertIsNotWritten) {
    ASSERT_TRUE(kZoneFixed);
    EXPECT_EQ(PlayerCellRequestMailDate::formatDate(kFirstMarch2013LocalMidnight), "01.03.2013");
    // One second before local midnight is 23:59:59 of the previous day, so this fails if the date
    // is off by even a small zone error.
    EXPECT_EQ(PlayerCellRequestMailDate::formatDate(kFirstMarch2013LocalMidnight - 1), "28.02.2013");
    // The year of this timestamp doesn't fit the int that struct tm has for it, so the C library
    // reports failure and the result is empty text.
    EXPECT_EQ(PlayerCellRequestMailDate::formatDate(INT64_MAX), "");
    ASSERT_TRUE(api.simulator().state().replaceSection("pendingFriends",
                                                       R"({"1001":{"relationsIn":[],"relationsOut":[],
                                      "invites":[{"id":9,"email":"z@y.x","modified":9223372036854775807}]}})"));
    FriendsAndGiftsScreen* screen = openRequests();
    ASSERT_NE(screen, nullptr);
    auto* mail = dynamic_cast<PlayerCellRequestMailDate*>(contents(screen->getRequestDataSource()).back());
    ASSERT_NE(mail, nullptr);
    // The address serves as proof that the row has been filled. Without this wait, the "-" below
    // could simply mean that filling had not happened yet.
    ASSERT_TRUE(framesUntil([&] { return text(mail, "ccb_label_mail") == "z@y.x"; }, 10));
    EXPECT_EQ(text(mail, "ccb_label_date"), "-");
}

// Follows one denial through its stages: the session's list right after the tap, then the box and
// the missing row, then the new request for the pending lists.
TEST_F(FriendRequestsTest, DenyDropsTheRequestAtOnceThenTheBoxTheRowAndTheRefresh) {
    FriendsAndGiftsScreen* screen = openRequests();
    ASSERT_NE(screen, nullptr);
    DynamicTableDataSourcePlayerRequest* source = screen->getRequestDataSource();
    PlayerCellRequest* row = source->cellPlayerRequestWithPlayerID(2005);
    ASSERT_NE(row, nullptr);
    // Opening the tab has already fetched the lists, so the later refresh is recognised by a count
    // above this one.
    const std::size_t refreshes = countTo("user/pendingFriends");
    tapRowButton(screen, row, row->getDenyButton());
    // A reference to the session's own list, read with no wait after the tap: the entry has to be
    // gone before any box is awaited.
    const auto& received = SessionValues::sharedSessionValues()->pendingFriendsIn;
    EXPECT_TRUE(
        std::none_of(received.begin(), received.end(), [](const auto& p) { return p.user_id == 2005; }));
    ASSERT_TRUE(boxSays("Information", "Friend request declined."));
    EXPECT_EQ(source->cellPlayerRequestWithPlayerID(2005), nullptr);
    // The data source having dropped the row is not enough; the table must not keep a cell on
    // screen that still holds it.
    for (engine::TableViewCell* shown : screen->getTableView(FriendsAndGiftsTab::Requests)->getCellsInSight())
        EXPECT_EQ(
            dynamic_cast<PlayerCellRequest*>(shown->getChildByTag(CELL_CONTENT_NODE_TAG)) != nullptr &&
                static_cast<PlayerCellRequest*>(shown->getChildByTag(CELL_CONTENT_NODE_TAG))->getID() == 2005,
            false);
    ASSERT_TRUE(pumpUntil([&] { return countTo("user/pendingFriends") > refreshes; }));
    EXPECT_EQ(simulatorPending().find("2005"), std::string::npos) << simulatorPending();
    const auto bodies = requestsTo("user/rejectFriend");
    // Exactly one request: neither the tap nor the refresh may send the denial again.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies.front().body, R"({"friend_id":2005})");
}

TEST_F(FriendRequestsTest, EachButtonSendsItsRequestAndShowsItsBox) {
    struct Case {
        const char* what;
        const char* route;
        const char* title;
        const char* message;
        // Whether the row has left the data source by the time the box shows. Withdrawing and
        // removing take it out by then; accepting, reminding and resending leave it in place.
        bool rowGoesAtOnce;
        // Looks at the simulator's own lists after the reply, so a box with the right words is not
        // enough to pass.
        std::function<bool()> simulatorTookIt;
    };
    const auto has = [](const std::string& text, const char* part) {
        return text.find(part) != std::string::npos;
    };
    // The checks look for traces in the JSON. A withdrawal leaves relationsOut without a first
    // element, so the text "[{" no longer follows it; a reminder keeps the entry of 2006;
    // resending replaces the invitation's old time 1362092400.
    const std::vector<Case> cases = {
        {"accept", "user/acceptFriend", "Information", "Friend request accepted.", false,
         [&] { return has(simulatorFriends(), "\"id\":2005") && !has(simulatorPending(), "2005"); }},
        {"withdraw", "user/deleteFriend", "Information", "The friend request was withdrawn.", true,
         [&] { return !has(simulatorPending(), "\"relationsOut\":[{"); }},
        {"remind", "user/requestFriend", "Information", "A reminder was sent to your friend.", false,
         [&] { return has(simulatorPending(), "\"relationsOut\":[{\"user_id\":2006"); }},
        {"remove", "user/removeInvite/31", "Information", "Invitation withdrawn.", true,
         [&] { return !has(simulatorPending(), "\"id\":31"); }},
        {"resend", "user/resendInvite/31", "Information", "Invitation sent.", false,
         [&] { return !has(simulatorPending(), "\"sent\",\"modified\":1362092400"); }},
    };
    // Taken before any case has changed the lists. Since it lacks the player's key, each round
    // wraps it in "1001" again when putting it back.
    const std::string original = simulatorPending();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(api.simulator().state().replaceSection("pendingFriends", "{\"1001\":" + original + "}"));
        FriendsAndGiftsScreen* screen = openRequests();
        ASSERT_NE(screen, nullptr);
        DynamicTableDataSourcePlayerRequest* source = screen->getRequestDataSource();
        engine::Node* row = nullptr;
        engine::ControlButton* button = nullptr;
        const std::string what = c.what;
        if (what == "accept") {
            auto* r = source->cellPlayerRequestWithPlayerID(2005);
            ASSERT_NE(r, nullptr);
            row = r;
            button = r->getConfirmButton();
        } else if (what == "withdraw" || what == "remind") {
            auto* r = source->cellPlayerSendRequestWithPlayerID(2006);
            ASSERT_NE(r, nullptr);
            row = r;
            button = what == "withdraw" ? r->getDeleteButton() : r->getReminderButton();
        } else {
            // Invitations form the last section and the lists hold one of them, so the last row is
            // the one wanted.
            auto* r = dynamic_cast<PlayerCellRequestMailDate*>(contents(source).back());
            ASSERT_NE(r, nullptr);
            row = r;
            button = what == "remove" ? r->getRemoveButton() : r->getReminderButton();
        }
        ASSERT_NE(button, nullptr);
        tapRowButton(screen, row, button);
        // The other four buttons lock the screen within five frames of the tap; accepting is left
        // out of this check. By the time the box shows, the lock must be off in all five cases.
        if (what != "accept") {
            ASSERT_TRUE(framesUntil([&] { return screen->isScreenLocked(); }, 5));
        }
        ASSERT_TRUE(boxSays(c.title, c.message));
        EXPECT_FALSE(screen->isScreenLocked());
        EXPECT_EQ(countTo(c.route), 1u);
        // The row is compared by address and not dereferenced, since a row that was taken out may
        // already have been destroyed.
        const std::vector<engine::Node*> now = contents(source);
        EXPECT_EQ(std::find(now.begin(), now.end(), row) == now.end(), c.rowGoesAtOnce);
        EXPECT_TRUE(c.simulatorTookIt()) << simulatorPending() << simulatorFriends();
        // Boxes are closed before the next round, as boxSays looks at the latest box and several
        // cases share a title.
        dismissBoxes();
        drainClient();
        engine::Director::getInstance()->popScene();
        frames(3);
        // Clears the recorded requests, so the next round's count covers that round alone.
        api.simulator().clearRequests();
    }
}

// The handlers are called directly, since a tap could not reach a row whose tab is hidden.
TEST_F(FriendRequestsTest, ARowOnATabNotShownSendsNothing) {
    FriendsAndGiftsScreen* screen = openRequests();
    ASSERT_NE(screen, nullptr);
    PlayerCellRequest* row = screen->getRequestDataSource()->cellPlayerRequestWithPlayerID(2005);
    ASSERT_NE(row, nullptr);
    screen->switchToRanking();
    row->handleButtonTapped(row->getDenyButton(), 32);
    row->handleButtonTapped(row->getConfirmButton(), 32);
    // Gives a request that was wrongly started time to go out and be counted before the checks.
    runFor(0.5f);
    drainClient();
    EXPECT_EQ(countTo("user/rejectFriend") + countTo("user/acceptFriend"), 0u);
    // A denial on the visible tab takes its entry out at once, so two remaining entries show that
    // the tap was ignored before touching the session.
    EXPECT_EQ(SessionValues::sharedSessionValues()->pendingFriendsIn.size(), 2u);
}

// Both handlers run with no frame between them, so the second withdrawal starts before the first
// reply can be handled.
TEST_F(FriendRequestsTest, TwoQuickWithdrawalsAreEachHandledByTheirOwnReply) {
    ASSERT_TRUE(api.simulator().state().replaceSection(
        "pendingFriends", R"({"1001":{"relationsIn":[],"relationsOut":[{"user_id":2005,"modified":0},
                                      {"user_id":2006,"modified":0}],"invites":[]}})"));
    FriendsAndGiftsScreen* screen = openRequests();
    ASSERT_NE(screen, nullptr);
    DynamicTableDataSourcePlayerRequest* source = screen->getRequestDataSource();
    PlayerCellSendRequest* first = source->cellPlayerSendRequestWithPlayerID(2005);
    PlayerCellSendRequest* second = source->cellPlayerSendRequestWithPlayerID(2006);
    ASSERT_TRUE(first && second);
    first->handleButtonTapped(first->getDeleteButton(), 32);
    second->handleButtonTapped(second->getDeleteButton(), 32);
    ASSERT_TRUE(pumpUntil([&] { return boxes().size() == 2; }));
    // Five more frames after the second box would bring up a third if one reply were handled
    // twice.
    frames(5);
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(source->cellPlayerSendRequestWithPlayerID(2005), nullptr);
    EXPECT_EQ(source->cellPlayerSendRequestWithPlayerID(2006), nullptr);
    const auto sent = requestsTo("user/deleteFriend");
    ASSERT_EQ(sent.size(), 2u);
    // The requests keep the order of the taps, and each carries its own player's id.
    EXPECT_EQ(sent[0].body, R"({"friend_id":2005})");
    EXPECT_EQ(sent[1].body, R"({"friend_id":2006})");
}

}  // namespace
