// The invitation form: what the recorded request carries for what was typed, adding and removing
// rows, the social network's invite and the keyboard lift.
#include "SocialTestSupport.h"
#include "engine/EditBox.h"
#include "engine/IMEDispatcher.h"
#include "engine/TextFieldTTF.h"
#include "social/DynamicTableDataSourcePlayerInvite.h"
#include "social/PlayerCellInviteAddRecipient.h"
#include "social/PlayerCellInviteMessage.h"
#include "social/PlayerCellInviteNameMail.h"

using namespace socialtest;

namespace {

// Fills the invitation form by taps and typed text, sends it and compares the body of the recorded
// request character for character. The fixture's helpers build on one another: indexOf finds a
// row's place in the data source, tapInRow and typeIn scroll there first, and addRow and send go
// through tapInRow. Lists of rows are snapshots, so a test fetches them again after adding a row.
// The text below is what the cases expect when the message field was not touched.
constexpr const char* kDefaultMessage = "Come and play poker with me!";

class InvitationFormTest : public SocialTest {
  protected:
    // Draining the client lets the requests made on opening finish before a test starts counting.
    // A null screen is passed on, so callers assert the result first.
    FriendsAndGiftsScreen* openForm() {
        FriendsAndGiftsScreen* screen = openFriendsScreen(true);
        if (screen != nullptr) drainClient();
        return screen;
    }
    static DynamicTableDataSourcePlayerInvite* form(FriendsAndGiftsScreen* screen) {
        return screen->getInviteDataSource();
    }
    static QelTableView* view(FriendsAndGiftsScreen* screen) {
        return screen->getTableView(FriendsAndGiftsTab::Invites);
    }
    // Gives the place among the data source's contents, or -1 for a node that is not there.
    // tapInRow and typeIn cast the result to unsigned, so the row they are given must still be in
    // the form.
    static int indexOf(FriendsAndGiftsScreen* screen, engine::Node* content) {
        auto all = contents(form(screen));
        auto it = std::find(all.begin(), all.end(), content);
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }
    // Keeps table order and passes over cells of other classes, whose cast yields null. The result
    // may be empty, while callers using front() need at least one such row.
    template <class Row>
    static std::vector<Row*> rowsOf(FriendsAndGiftsScreen* screen) {
        std::vector<Row*> rows;
        for (engine::Node* content : contents(form(screen)))
            if (auto* row = dynamic_cast<Row*>(content)) rows.push_back(row);
        return rows;
    }
    /// Taps a node of a row after putting the row in sight.
    void tapInRow(FriendsAndGiftsScreen* screen, engine::Node* row, engine::Node* node) {
        scrollToRow(view(screen), static_cast<unsigned>(indexOf(screen, row)));
        // ASSERT macros need a function returning void, and a failure leaves only this helper: the
        // calling test goes on with the failure recorded.
        ASSERT_TRUE(node->isRunning());
        tap(node);
    }
    void addRow(FriendsAndGiftsScreen* screen) {
        PlayerCellInviteAddRecipient* add = rowsOf<PlayerCellInviteAddRecipient>(screen).front();
        tapInRow(screen, add, findMember(add, "ccb_sprite_add"));
        runFor(0.3f);
    }
    void typeIn(FriendsAndGiftsScreen* screen, PlayerCellInviteNameMail* row, engine::EditBox* field,
                const std::string& text) {
        // Empty text means the field is not even touched, so an empty name or address in a case is
        // a field left as the form created it.
        if (text.empty()) return;
        scrollToRow(view(screen), static_cast<unsigned>(indexOf(screen, row)));
        typeInto(field, text);
        runFor(0.3f);
    }
    PlayerCellInviteMessage* message(FriendsAndGiftsScreen* screen) {
        return rowsOf<PlayerCellInviteMessage>(screen).front();
    }
    void send(FriendsAndGiftsScreen* screen) {
        PlayerCellInviteMessage* row = message(screen);
        tapInRow(screen, row, findMember(row, "ccb_sprite_send_an"));
        runFor(0.3f);
    }
};

TEST_F(InvitationFormTest, TheRequestCarriesWhatWasTyped) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> rows;
        // Tells an untouched message, which is sent as the default text, from one touched and left
        // empty, which is sent as an empty string.
        bool touchMessage;
        std::string typedMessage;
        std::string body;  // empty: nothing is sent
    };
    const std::string deflt = kDefaultMessage;
    const std::vector<Case> cases = {
        {"the first of a name wins",
         {{"Ann", "a@x.org"}, {"Ann", "b@x.org"}},
         false,
         "",
         R"([{"name":"Ann","email":"a@x.org","message":")" + deflt + R"("}])"},
        {"an empty name counts once",
         {{"", "e@x.org"}, {"", "f@x.org"}},
         false,
         "",
         R"([{"name":"","email":"e@x.org","message":")" + deflt + R"("}])"},
        {"empty addresses are skipped",
         {{"Bob", ""}, {"Cy", "c@x.org"}},
         false,
         "",
         R"([{"name":"Cy","email":"c@x.org","message":")" + deflt + R"("}])"},
        {"all empty sends nothing", {{"Bob", ""}, {"", ""}}, false, "", ""},
        {"names in byte order",
         {{"bob", "b@x.org"}, {"Bob", "B@x.org"}, {"Ann", "a@x.org"}},
         false,
         "",
         R"([{"name":"Ann","email":"a@x.org","message":")" + deflt +
             R"("},{"name":"Bob","email":"B@x.org","message":")" + deflt +
             R"("},{"name":"bob","email":"b@x.org","message":")" + deflt + R"("}])"},
        {"typed after touching",
         {{"Ann", "a@x.org"}},
         true,
         "Hi there",
         R"([{"name":"Ann","email":"a@x.org","message":"Hi there"}])"},
        {"touched and left empty",
         {{"Ann", "a@x.org"}},
         true,
         "",
         R"([{"name":"Ann","email":"a@x.org","message":""}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FriendsAndGiftsScreen* screen = openForm();
        ASSERT_NE(screen, nullptr);
        while (rowsOf<PlayerCellInviteNameMail>(screen).size() < c.rows.size()) addRow(screen);
        // Fetched after the rows were added, since an earlier list would lack them and the index
        // below would run past its end.
        const auto rows = rowsOf<PlayerCellInviteNameMail>(screen);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            typeIn(screen, rows[i], rows[i]->getTextFieldName(), c.rows[i].first);
            typeIn(screen, rows[i], rows[i]->getTextFieldMail(), c.rows[i].second);
            EXPECT_EQ(rows[i]->getTextFieldName()->getText(), c.rows[i].first);
            EXPECT_EQ(rows[i]->getTextFieldMail()->getText(), c.rows[i].second);
        }
        if (c.touchMessage) {
            PlayerCellInviteMessage* row = message(screen);
            tapInRow(screen, row, row->gettextFieldMessage());
            engine::IMEDispatcher::getInstance()->injectText(c.typedMessage);
            // The line break ends the typing and is not part of the message: the expected body
            // holds "Hi there" without it.
            engine::IMEDispatcher::getInstance()->injectText("\n");
            frames(2);
        }
        // Clears the record right before sending, so that what requestsTo finds comes from this
        // tap.
        api.simulator().clearRequests();
        send(screen);
        drainClient();
        const auto sent = requestsTo("user/inviteFriend");
        if (c.body.empty()) {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(boxes().empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent.front().body, c.body);
            ASSERT_TRUE(pumpUntil([] { return lastBox() != nullptr; }));
            EXPECT_EQ(lastBox()->getText(), "Invitation sent.");
        }
        // Leaves the screen so that the next case opens a new form without the rows and texts of
        // this one.
        engine::Director::getInstance()->popScene();
        frames(3);
    }
}

TEST_F(InvitationFormTest, AnAddedRowLandsAboveTheAddRowAndWithoutNameRowsNothingIsSent) {
    FriendsAndGiftsScreen* screen = openForm();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(form(screen)->getCellCount(), 3u);
    addRow(screen);
    auto all = contents(form(screen));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_NE(dynamic_cast<PlayerCellInviteNameMail*>(all[0]), nullptr);
    EXPECT_NE(dynamic_cast<PlayerCellInviteNameMail*>(all[1]), nullptr);
    EXPECT_NE(dynamic_cast<PlayerCellInviteAddRecipient*>(all[2]), nullptr);
    EXPECT_NE(dynamic_cast<PlayerCellInviteMessage*>(all[3]), nullptr);
    // After the insertion the table must stand exactly at its maximum offset; the comparison has
    // no tolerance.
    EXPECT_EQ(view(screen)->getContentOffset().y, view(screen)->getMaxContainerOffset().y);

    // The loop runs over a snapshot, so removing a row does not disturb it. Each row gets an
    // address first: a row without one would be skipped anyway, and the missing request would not
    // show that the removal worked.
    for (PlayerCellInviteNameMail* row : rowsOf<PlayerCellInviteNameMail>(screen)) {
        typeIn(screen, row, row->getTextFieldMail(), "x@y.org");
        tapInRow(screen, row, findMember(row, "ccb_sprite_remove_cell"));
        runFor(0.3f);
    }
    EXPECT_EQ(form(screen)->getCellCount(), 2u);
    send(screen);
    drainClient();
    EXPECT_EQ(countTo("user/inviteFriend"), 0u);
}

TEST_F(InvitationFormTest, TheSocialButtonOpensTheFriendInviteAQuarterSecondLater) {
    FriendsAndGiftsScreen* screen = openForm();
    ASSERT_NE(screen, nullptr);
    PlayerCellInviteMessage* row = message(screen);
    scrollToRow(view(screen), static_cast<unsigned>(indexOf(screen, row)));
    auto* touches = engine::TouchDispatcher::getInstance();
    const engine::Point at = centreOf(findMember(row, "ccb_sprite_facebook_an"));
    // Raw touches leave the passing of time to the two runFor calls. After 0.2 seconds there is no
    // call yet, after 0.3 in all there is one, which brackets the quarter second.
    touches->injectTouchBegan(1, at);
    touches->injectTouchEnded(1, at);
    runFor(0.2f);
    EXPECT_EQ(javaCalls("doFriendInvite"), 0u);
    runFor(0.1f);
    ASSERT_EQ(javaCalls("doFriendInvite"), 1u);
    EXPECT_EQ(standin::JvmTestHost::calls("doFriendInvite").front().className,
              "com/zelvaro/zelvaromobile/jni/facebook/FacebookJNI");
}

TEST_F(InvitationFormTest, TwoKeyboardNoticesAndOneHideLeaveTheScreenWhereItWas) {
    FriendsAndGiftsScreen* screen = openForm();
    ASSERT_NE(screen, nullptr);
    const engine::Point home = screen->getPosition();
    PlayerCellInviteMessage* row = message(screen);
    tapInRow(screen, row, row->gettextFieldMessage());
    ASSERT_EQ(screen->getCurrentTextFieldAttachedToKeyboard(), row->gettextFieldMessage());
    auto* ime = engine::IMEDispatcher::getInstance();
    const engine::Rect keyboard(0.f, 0.f, 480.f, 160.f);
    ime->injectKeyboardShown(keyboard);
    runFor(0.6f);
    // The expected lift follows the window's height, not the keyboard's 160: a window 320 high
    // would give 128.
    const float lift = engine::Director::getInstance()->getWinSize().height / 2.5f;
    EXPECT_NEAR(screen->getPosition().y, home.y + lift, 0.01f);
    // A second notice must not add to the lift. If it did, y would be home plus twice the lift,
    // and the single hide below could not be relied on to restore it.
    ime->injectKeyboardShown(keyboard);
    runFor(0.6f);
    EXPECT_NEAR(screen->getPosition().y, home.y + lift, 0.01f);
    ime->injectKeyboardHidden(keyboard);
    runFor(0.4f);
    EXPECT_NEAR(screen->getPosition().y, home.y, 0.01f);
    EXPECT_EQ(screen->getKeyboardLift(), 0.f);
}

}  // namespace
