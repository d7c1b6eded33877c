/*
 * Drives the message box, the two-button dialog and the no-connection popup through real taps,
 * back key presses and simulated time. A plain screen shows each popup, recording delegates note
 * which callbacks arrive and in what order, and a touch probe under the popups tells whether a
 * touch got through. The popups share the configuration's popup list and the two no-connection
 * flags, so the tests check these beside the nodes. Much rests on timing: checks are placed just
 * before and just after a delay or a closing animation ends.
 */
#include "MessageBoxDialog/MessageBoxPopupDialog.h"
#include "ScreensTestSupport.h"
#include "engine/LayerColor.h"
#include "popups/MessageBoxPopup.h"
#include "popups/NoConnectionPopup.h"

namespace screenstest {
namespace {

// Keeps the callbacks in order of arrival, so a comparison with the whole vector also catches an
// extra or repeated one.
class RecordingBoxDelegate : public MessageBoxPopupDelegate {
  public:
    std::vector<std::string> calls;
    void onButtonPressed(MessageBoxPopup*) override { calls.push_back("pressed"); }
    void onCloseMessageBox(MessageBoxPopup*) override { calls.push_back("close"); }
};

class RecordingDialogDelegate : public MessageBoxPopupDialogDelegate {
  public:
    std::vector<std::string> calls;
    std::vector<int> gameIds;
    void onButtonPressedOK(MessageBoxPopupDialog* dialog, engine::ControlButton* button) override {
        // A callback that carries the wrong button is recorded with a question mark, so the later
        // comparison fails and shows which answer was mixed up.
        calls.push_back(button == dialog->getOkButton() ? "ok" : "ok?");
        gameIds.push_back(dialog->getGameId());
    }
    void onButtonPressedDeny(MessageBoxPopupDialog* dialog, engine::ControlButton* button) override {
        calls.push_back(button == dialog->getDenyButton() ? "deny" : "deny?");
    }
    void onCloseMessageBox(MessageBoxPopupDialog*) override { calls.push_back("close"); }
};

class PopupsTest : public ScreensTest {
  protected:
    static Zelvaro::GameConfiguration* configuration() {
        return Zelvaro::GameConfiguration::sharedGameConfiguration();
    }
};

TEST_F(PopupsTest, AMessageBoxShowsItsTextsOnTheCurrentScreenAndAnyTapClosesItAQuarterSecondLater) {
    FixtureScreen* screen = showPlainScreen();
    addProbe();
    MessageBoxPopup* box = screen->showMessageBoxPopup("Title", "Some text", "Fine");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), screen);
    EXPECT_EQ(box->getZOrder(), 200);
    RecordingBoxDelegate delegate;
    // Handed over by address, so the delegate has to live until the box has closed.
    box->setDelegate(&delegate);
    frame();
    EXPECT_EQ(box->getHeaderLabel()->getString(), "Title");
    EXPECT_EQ(box->getDescriptionLabel()->getString(), "Some text");
    EXPECT_EQ(findText(screen, "Fine"), box->getOkButton());

    // Far from the button, then once more while it closes: one close, and nothing gets through.
    tapAt(engine::Point(10.f, 10.f));
    EXPECT_NE(box->getOkButton()->getScale(), 1.f);  // bumped
    // Still inside the quarter second, so the next tap lands on a box that is already closing.
    runFor(0.2f);
    tapAt(engine::Point(470.f, 310.f), 2);
    EXPECT_TRUE(framesUntil([&] { return !delegate.calls.empty(); }, 20));
    // Time enough for a second close to arrive if the second tap had started one.
    runFor(0.5f);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(probe.began, 0);
    EXPECT_EQ(configuration()->getPopup(popupType::MessageBox), nullptr);
    EXPECT_EQ(findText(screen, "Some text"), nullptr);
}

TEST_F(PopupsTest, AMessageBoxAskedForByAPopupGoesOnTheCurrentScreen) {
    FixtureScreen* screen = showPlainScreen();
    MessageBoxPopup* first = screen->showMessageBoxPopup("A", "B", "C");
    ASSERT_NE(first, nullptr);
    MessageBoxPopup* second = first->showMessageBoxPopup("D", "E", "F");
    ASSERT_NE(second, nullptr);
    // The parent is the screen and not the first box, so removing the first does not take the
    // second with it.
    EXPECT_EQ(second->getParent(), screen);
    frame();
    EXPECT_EQ(configuration()->getCurrentScreen(), screen);  // popups never become current
}

TEST_F(PopupsTest, TheBackKeyClosesOnlyTheTopmostRunningPopup) {
    FixtureScreen* screen = showPlainScreen();
    // The screen listens to the key as well; otherwise an empty backEvents would not show that the
    // popup kept the press to itself.
    screen->setKeypadEnabled(true);
    MessageBoxPopup* box = screen->showMessageBoxPopup("A", "B", "C");
    RecordingBoxDelegate delegate;
    box->setDelegate(&delegate);
    frame();
    pressBack();
    runFor(0.3f);
    EXPECT_EQ(findText(screen, "B"), nullptr);
    EXPECT_TRUE(screen->backEvents.empty());
    EXPECT_TRUE(delegate.calls.empty());  // the base's close goes through the parent only
    // With the box gone, the same key now reaches the screen, and reaches it once.
    pressBack();
    EXPECT_EQ(screen->backEvents, std::vector<unsigned>{32});
}

TEST_F(PopupsTest, TheDialogGivesOneAnswerAfterHalfASecondAndSwallowsEveryTouch) {
    FixtureScreen* screen = showPlainScreen();
    addProbe();
    RecordingDialogDelegate delegate;
    MessageBoxPopupDialog* dialog = screen->showMessageBoxPopupDialog("Join?", "A friend invites you", "_ok_",
                                                                      "_dismiss_", 1234, &delegate);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), 200);
    // The titles are given as keys and have to be translated for the pressed state too, or the key
    // would show while a finger is down.
    EXPECT_EQ(dialog->getOkButton()->getTitleForState(engine::controlState::Highlighted), "OK");
    EXPECT_EQ(dialog->getDenyButton()->getTitleForState(engine::controlState::Highlighted), "Dismiss");
    frame();
    EXPECT_EQ(dialog->getHeaderLabel()->getString(), "Join?");
    EXPECT_EQ(dialog->getDescriptionLabel()->getString(), "A friend invites you");
    EXPECT_EQ(findText(dialog, "OK"), dialog->getOkButton());
    EXPECT_EQ(findText(dialog, "Dismiss"), dialog->getDenyButton());

    // Unlike the message box, the dialog does not take a tap outside its buttons as an answer, but
    // it still swallows it.
    tapAt(engine::Point(5.f, 5.f));  // outside both buttons
    runFor(0.6f);
    EXPECT_TRUE(delegate.calls.empty());

    tap(dialog->getOkButton());
    runFor(0.1f);
    // The first tap's answer is still on its way, so this one is dropped: after 0.7 seconds in
    // total only "ok" has been recorded, with the game id 1234 read from the dialog.
    tap(dialog->getDenyButton());  // within half a second: only a bump
    runFor(0.6f);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"ok"});
    EXPECT_EQ(delegate.gameIds, std::vector<int>{1234});
    EXPECT_EQ(probe.began, 0);
    EXPECT_NE(dialog->getParent(), nullptr);  // the dialog never closes itself on a button
}

TEST_F(PopupsTest, WithoutADelegateTheDialogsButtonsOnlyBump) {
    FixtureScreen* screen = showPlainScreen();
    MessageBoxPopupDialog* dialog =
        screen->showMessageBoxPopupDialog("T", "X", "_ok_", "_dismiss_", 7, nullptr);
    ASSERT_NE(dialog, nullptr);
    frame();
    tap(dialog->getDenyButton());
    EXPECT_NE(dialog->getDenyButton()->getScale(), 1.f);
    // Covers both the bump and the half second after which an answer would be given.
    runFor(0.7f);
    EXPECT_EQ(dialog->getDenyButton()->getScale(), 1.f);
    EXPECT_EQ(dialog->getParent(), screen);
}

TEST_F(PopupsTest, TheDialogsDefaultDenyOnAScreenClosesItAndTheBackKeyReachesIt) {
    FixtureScreen* screen = showPlainScreen();
    // Here the screen is its own dialog delegate, so its built-in reaction to the deny button is
    // what gets tested.
    MessageBoxPopupDialog* dialog =
        screen->showMessageBoxPopupDialog("T", "X", "_ok_", "_dismiss_", 7, screen);
    ASSERT_NE(dialog, nullptr);
    frame();
    tap(dialog->getDenyButton());
    // The half second before the answer and the closing animation after it both have to fit in.
    runFor(0.9f);
    EXPECT_EQ(findText(screen, "X"), nullptr);

    RecordingDialogDelegate delegate;
    MessageBoxPopupDialog* second =
        screen->showMessageBoxPopupDialog("T", "Y", "_ok_", "_dismiss_", 8, &delegate);
    frame();
    pressBack();
    runFor(0.3f);
    // The back key reports a close and not a deny, and without the half-second wait of the
    // buttons.
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(findText(screen, "Y"), nullptr);
    (void)second;
}

TEST_F(PopupsTest, OkOfAnInvitationLeavesTheSeatAndHeadsForTheTable) {
    FixtureScreen* screen = showPlainScreen();
    RecordingTableSteps table;
    // Installed before the tap, so that the call to stand up is recorded instead of needing a real
    // table.
    TableSteps::install(&table);
    auto* session = SessionValues::sharedSessionValues();
    session->seatIndex = 3;
    MessageBoxPopupDialog* dialog =
        screen->showMessageBoxPopupDialog("T", "X", "_ok_", "_dismiss_", 1234, screen);
    frame();
    tap(dialog->getOkButton());
    // Just past the half second after which the dialog gives its answer.
    runFor(0.55f);
    EXPECT_EQ(session->seatIndex, 255);
    // The id given to the dialog as its game id becomes the current table.
    EXPECT_EQ(session->currentTableId, 1234u);
    EXPECT_TRUE(screen->isScreenLocked());
    EXPECT_EQ(table.calls, std::vector<std::string>{"standUp"});
    // The session is shared, and a table id other than 0 would make a later test count as being at
    // a table.
    session->currentTableId = 0;
}

class NoConnectionPopupTest : public PopupsTest {
  protected:
    // Looked up anew at each use and not kept, since the popup is destroyed on closing. The result
    // is null while none is listed.
    NoConnectionPopup* popup() {
        return dynamic_cast<NoConnectionPopup*>(configuration()->getPopup(popupType::NoConnection));
    }
};

TEST_F(NoConnectionPopupTest, ShownTwoSecondsAfterItIsWantedOnceAndModalWithTheSpinner) {
    FixtureScreen* screen = showPlainScreen();
    addProbe();
    screen->wantToShowNoConnectionPopup();
    // The second request within the wait must not bring a second popup; the count of one further
    // down proves it.
    screen->wantToShowNoConnectionPopup();
    // 1.9 and then 2.1 seconds in total, on either side of the two-second wait.
    runFor(1.9f);
    EXPECT_EQ(popup(), nullptr);
    runFor(0.2f);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getParent(), screen);
    EXPECT_EQ(popup()->getZOrder(), 200);
    EXPECT_TRUE(configuration()->noConnectionPopupShown);
    EXPECT_TRUE(configuration()->noConnectionPopupWanted);
    runFor(1.f);
    EXPECT_EQ(configuration()->getPopupsVisibleCount(), 1u);
    EXPECT_NE(popup()->getSpinnerLayer(), nullptr);
    tapAt(engine::Point(20.f, 300.f));
    EXPECT_EQ(probe.began, 0);
}

TEST_F(NoConnectionPopupTest, AConnectionBackWithinTwoSecondsShowsNothing) {
    FixtureScreen* screen = showPlainScreen();
    screen->wantToShowNoConnectionPopup();
    runFor(0.5f);
    screen->wantToHideNoConnectionPopup();
    // Runs well past the moment at which the popup was due, so a show that was only put off would
    // be noticed.
    runFor(3.f);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(configuration()->noConnectionPopupShown);
    EXPECT_FALSE(configuration()->noConnectionPopupWanted);
}

TEST_F(NoConnectionPopupTest, TheShownPopupGoesWhenTheConnectionIsBack) {
    FixtureScreen* screen = showPlainScreen();
    screen->wantToShowNoConnectionPopup();
    runFor(2.1f);
    ASSERT_NE(popup(), nullptr);
    screen->wantToHideNoConnectionPopup();
    // The popup does not have to vanish within the call, so it gets a little over two seconds to
    // go.
    runFor(2.1f);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(configuration()->noConnectionPopupShown);
}

TEST_F(NoConnectionPopupTest, OkClosesItAndTheNextLossShowsItAgain) {
    FixtureScreen* screen = showPlainScreen();
    screen->wantToShowNoConnectionPopup();
    runFor(2.1f);
    ASSERT_NE(popup(), nullptr);
    tap(popup()->getOkButton());
    // Both flags fall with the tap itself, before the closing animation has run.
    EXPECT_FALSE(configuration()->noConnectionPopupShown);
    EXPECT_FALSE(configuration()->noConnectionPopupWanted);
    runFor(0.3f);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(screen->getSpinnerLayer(), nullptr);

    // Works only because closing cleared the flags: a flag still set would make this look like a
    // request already pending.
    screen->wantToShowNoConnectionPopup();
    runFor(2.1f);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(NoConnectionPopupTest, TheBackKeyClearsTheFlagsAndCloses) {
    FixtureScreen* screen = showPlainScreen();
    screen->wantToShowNoConnectionPopup();
    runFor(2.1f);
    ASSERT_NE(popup(), nullptr);
    pressBack();
    // Checked before any time passes, as with the button: the flag does not wait for the
    // animation.
    EXPECT_FALSE(configuration()->noConnectionPopupShown);
    runFor(0.3f);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(NoConnectionPopupTest, LoginReplacesTheWholeStackWithTheStartPrompt) {
    FixtureScreen* screen = showPlainScreen();
    // A second screen on the stack, so that replacing the whole stack can be told from replacing
    // the top scene.
    ASSERT_NE(screen->pushSceneFromCCBI("PlainScreen.ccbi"), nullptr);
    runFor(0.3f);
    auto* top = dynamic_cast<FixtureScreen*>(configuration()->getCurrentScreen());
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top, screen);
    // Asked of the top screen, since the popup goes on the current one.
    top->wantToShowNoConnectionPopup();
    runFor(2.1f);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getParent(), top);
    tap(popup()->getLoginButton());
    EXPECT_FALSE(configuration()->noConnectionPopupShown);
    // The scenes change between frames. From here on neither screen pointer is used, because the
    // stack that held them has been replaced.
    frames(3);
    auto* director = engine::Director::getInstance();
    EXPECT_EQ(director->getSceneCount(), 1u);
    // The new scene is recognised by a member that its layout names, so no screen class is needed
    // here.
    EXPECT_NE(findMember(director->getRunningScene(), "sprite_login"), nullptr) << "the start prompt";
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(NoConnectionPopupTest, WithoutACurrentScreenTheCheckAddsNothingAndKeepsTheFlags) {
    FixtureScreen* screen = showPlainScreen();
    screen->wantToShowNoConnectionPopup();
    runFor(1.f);
    // Taken away halfway through the wait, so the popup falls due with no screen to stand on.
    configuration()->setCurrentScreenSilently(nullptr);
    runFor(1.2f);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(configuration()->noConnectionPopupShown);
    // The wish stays on record although nothing was shown, so the two flags differ here.
    EXPECT_TRUE(configuration()->noConnectionPopupWanted);
}

}  // namespace
}  // namespace screenstest
