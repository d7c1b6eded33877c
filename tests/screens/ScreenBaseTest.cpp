/*
 * Checks what every screen inherits: tap tests, bumps, keyboard and calendar, the refresh walk,
 * the spinner lock, toasts, label effects, popups, scene changes and deep links. The tests act on
 * a fixture screen put on stage and then step frames, since much of this work is put off to a
 * later frame or a timer. Several results live in shared objects such as the configuration, the
 * session values, the user defaults and the notification centres. Tests that change the session or
 * the defaults by hand put the values back, and the others count from a baseline.
 */
#include "ScreensTestSupport.h"
#include "chat/XMPPJoinMesMessage.h"
#include "chat/XMPPNotificationCenter.h"
#include "engine/Actions.h"
#include "engine/HttpRequest.h"
#include "engine/IMEDispatcher.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/TextFieldTTF.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "engine/UserDefault.h"
#include "frame/SoundPlayer.h"
#include "net/TCPNotificationCenter.h"
#include "popups/MessageBoxPopup.h"
#include "rest/BufferedImageLoader.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "screens/TableButtonLabelRefresh.h"
#include "screens/ZelvaroTableCell.h"

namespace screenstest {
namespace {

Zelvaro::GameConfiguration* configuration() {
    return Zelvaro::GameConfiguration::sharedGameConfiguration();
}

/// A touch at a world point, as the dispatcher hands them out.
engine::Touch* touchAt(const engine::Point& point) {
    return engine::Touch::createAtLocation(1, point);
}

/// A table button as the refresh walk sees it.
class TableButtonStandIn : public engine::Sprite, public TableButtonLabelRefresh {
  public:
    // The node base lets it stand anywhere in the tree, the refresh interface lets the walk call
    // it, and the counter shows how often that happened.
    static TableButtonStandIn* create() { return engine::createWithInit<TableButtonStandIn>(); }
    void refreshLabel() override { ++refreshes; }
    int refreshes = 0;
};

// Notes which node each touch was reported for and claims the touch.
class CountingScreen : public FixtureScreen {
  public:
    bool handleTouchBeganForNode(engine::Touch*, engine::Node* node) override {
        touchedNodes.push_back(node);
        return true;
    }
    std::vector<engine::Node*> touchedNodes;
};

class ScreenBaseTest : public ScreensTest {};

TEST_F(ScreenBaseTest, TheTapTestUsesTheDrawnSizeAndCountsTheEdges) {
    FixtureScreen* screen = showPlainScreen();
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(100.f, 40.f));
    node->setPosition(100.f, 100.f);
    screen->addChild(node);
    struct Case {
        float scale;
        engine::Point world;
        bool tapped;
    };
    // At scale 1 the node covers x from 100 to 200 and y from 100 to 140, and the far corner
    // itself still counts. At scale 2 the area ends at 500 and 260, because the scale enters
    // twice: 100 + 100 * 2 * 2 = 500.
    const Case cases[] = {
        {1.f, {100.f, 100.f}, true},  {1.f, {200.f, 140.f}, true}, {1.f, {200.5f, 120.f}, false},
        {1.f, {99.5f, 120.f}, false}, {2.f, {499.f, 259.f}, true}, {2.f, {500.5f, 120.f}, false},
    };
    for (const auto& c : cases) {
        node->setScale(c.scale);
        EXPECT_EQ(screen->isNodeTapped(touchAt(c.world), node), c.tapped) << c.scale << " " << c.world.x;
    }
    // A missing touch or node is answered with false, so callers need no check of their own.
    EXPECT_FALSE(screen->isNodeTapped(touchAt({0.f, 0.f}), nullptr));
    EXPECT_FALSE(screen->isNodeTapped(nullptr, node));
    node->setScale(1.f);
    // Visibility plays no part in the test: a caller that hides a node has to rule it out itself.
    node->setVisible(false);
    EXPECT_TRUE(screen->isNodeTapped(touchAt({150.f, 120.f}), node));
}

TEST_F(ScreenBaseTest, AGrownHitAreaStartsAQuarterOfItsSizeBeforeTheNode) {
    FixtureScreen* screen = showPlainScreen();
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(100.f, 40.f));
    screen->addChild(node);
    struct Case {
        float factor;
        engine::Point at;
        bool tapped;
    };
    // With factor 2 the area is 200 wide and starts 200 / 4 = 50 before the node, so it runs from
    // -50 to 150. With factor 1.5 it is 150 wide and runs from -37.5 to 112.5. The growth is
    // therefore equal on both sides only at factor 2.
    const Case cases[] = {{2.f, {-50.f, -20.f}, true}, {2.f, {150.f, 60.f}, true},
                          {2.f, {150.5f, 0.f}, false}, {2.f, {-50.5f, 0.f}, false},
                          {1.5f, {-37.5f, 0.f}, true}, {1.5f, {112.5f, 0.f}, true},
                          {1.5f, {113.f, 0.f}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(screen->isNodeTapped(touchAt(c.at), node, c.factor), c.tapped) << c.factor << " " << c.at.x;
    EXPECT_FALSE(screen->isNodeTapped(touchAt({0.f, 0.f}), nullptr, 2.f));
}

TEST_F(ScreenBaseTest, ABumpGoesToTheFactorAndBackToTheEarlierScaleUnlessTheNodeIsBusy) {
    FixtureScreen* screen = showPlainScreen();
    engine::Sprite* node = engine::Sprite::create();
    node->setScale(0.8f);
    screen->addChild(node);
    // Half the time goes into growing and half into returning, so the peak is reached after 0.25
    // seconds. The way back ends at the node's own 0.8, not at 1.
    screen->bumpNode(node, 0.5f, 1.05f);
    runFor(0.25f);
    EXPECT_NEAR(node->getScale(), 1.05f, 1e-4);
    runFor(0.25f);
    EXPECT_NEAR(node->getScale(), 0.8f, 1e-4);
    // No action may be left behind, because a node with a running action would refuse the next
    // bump.
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // The fade makes the node busy, so the bump asked for next is dropped. After 0.4 seconds the
    // fade is over and a bump works again.
    node->runAction(engine::FadeTo::create(0.3f, 10));
    screen->bumpNode(node, 0.5f, 1.05f);
    runFor(0.1f);
    EXPECT_NEAR(node->getScale(), 0.8f, 1e-4);
    runFor(0.3f);
    screen->bumpNode(node, 0.5f, 1.05f);
    runFor(0.25f);
    EXPECT_NEAR(node->getScale(), 1.05f, 1e-4);
}

TEST_F(ScreenBaseTest, TheKeyboardAttachesOnlyToATappedFieldAndClearsItsPlaceholder) {
    FixtureScreen* screen = showPlainScreen();
    engine::TextFieldTTF* field =
        engine::TextFieldTTF::textFieldWithPlaceHolder("type here", "Open Sans Regular.ttf", 12.f);
    field->setPosition(100.f, 100.f);
    screen->addChild(field);
    const engine::Size size = field->getContentSize();
    // A miss must change nothing: no field is attached and the placeholder stays.
    EXPECT_FALSE(screen->attachKeyboardToTextFieldForTouch(field, touchAt({10.f, 10.f}), nullptr));
    EXPECT_EQ(screen->getCurrentTextFieldAttachedToKeyboard(), nullptr);
    EXPECT_EQ(field->getPlaceHolder(), "type here");
    EXPECT_FALSE(screen->attachKeyboardToTextFieldForTouch(nullptr, touchAt({10.f, 10.f}), nullptr));

    field->setString("kept");
    EXPECT_TRUE(screen->attachKeyboardToTextFieldForTouch(
        field, touchAt({100.f, 100.f + size.height * 0.25f}), nullptr));
    EXPECT_EQ(screen->getCurrentTextFieldAttachedToKeyboard(), field);
    EXPECT_EQ(field->getPlaceHolder(), "");
    // Only the placeholder goes; text already in the field survives.
    EXPECT_EQ(field->getString(), "kept");
    EXPECT_TRUE(engine::IMEDispatcher::getInstance()->isKeyboardRequested());
    EXPECT_GT(field->numberOfRunningActions(), 0u);  // bumped
    // The dispatcher is shared, so the field lets go of the keyboard before the test ends.
    field->detachWithIME();
}

TEST_F(ScreenBaseTest, LoadingLocalisesLabelsAndGivesEveryButtonStateTheNormalTitle) {
    FixtureScreen* screen = showPlainScreen();
    EXPECT_NE(findText(screen, "Information"), nullptr);
    auto* button = dynamic_cast<engine::ControlButton*>(findMember(screen, "button_play"));
    ASSERT_NE(button, nullptr);
    // The pressed and disabled states get the translated title too, so the text does not change
    // while the button is held.
    for (auto state : {engine::controlState::Normal, engine::controlState::Selected,
                       engine::controlState::Highlighted, engine::controlState::Disabled})
        EXPECT_EQ(button->getTitleForState(state), "OK") << state;
}

TEST_F(ScreenBaseTest, TheRefreshWalkReachesTableButtonsAtAnyDepth) {
    FixtureScreen* screen = showPlainScreen();
    TableButtonStandIn* top = TableButtonStandIn::create();
    TableButtonStandIn* deep = TableButtonStandIn::create();
    engine::Node* holder = engine::Node::create();
    holder->addChild(deep);
    screen->addChild(top);
    screen->addChild(holder);
    screen->reloadObjects(screen);
    // A null root is accepted and does nothing, so both counters still have to stand at one.
    screen->reloadObjects(nullptr);
    EXPECT_EQ(top->refreshes, 1);
    EXPECT_EQ(deep->refreshes, 1);
}

/// A picture queue that serves nothing: it records the addresses pictures ask for.
class RecordingImageLoader : public BufferedImageLoader {
  public:
    std::vector<std::string> urls;
    // Nothing is sent, so no answer ever ends a picture's load. This is why the test below clears
    // the busy mark by hand before it asks for another load.
    void queueRequest(RestImage*, engine::HttpRequest* request) override {
        urls.push_back(request->getUrl());
    }
    void loadNextBufferedImage() override {}
    void clearBufferedImageLoaderQueue() override {}
};

TEST_F(ScreenBaseTest, TheRefreshWalkAsksEveryRemotePictureForItsAddressAgain) {
    FixtureScreen* screen = showPlainScreen();
    // adopt() takes over the reference that new created, so the loader is freed together with the
    // pointer.
    auto loader = engine::RefPtr<RecordingImageLoader>::adopt(new RecordingImageLoader());
    engine::Sprite* placeholder = engine::Sprite::create();
    screen->addChild(placeholder);
    RestImage* image = RestImage::createWithImageProxyCallbackTargetAndBufferedImageLoader(
        placeholder, screen, loader.get());
    ASSERT_NE(image, nullptr);
    engine::Node* holder = engine::Node::create();
    holder->addChild(image);
    screen->addChild(holder);
    image->loadImageAtURL("http://127.0.0.1/", "avatar.png", false);
    ASSERT_EQ(loader->urls.size(), 1u);
    image->setisBusy(false);  // as after its answer
    screen->reloadObjects(screen);
    // The walk asked once more, and for the same address as the first time.
    EXPECT_EQ(loader->urls, std::vector<std::string>(2, loader->urls.front()));

    image->setisBusy(false);
    // Coming back to the foreground leads to the same walk, but a little later, hence the frames
    // before the third request is counted.
    screen->appEnterForeground();
    frames(2);
    EXPECT_EQ(loader->urls.size(), 3u);
}

TEST_F(ScreenBaseTest, TheForegroundRefreshRunsAtTheNextFrame) {
    FixtureScreen* screen = showPlainScreen();
    // Loaded first, so that the cache holds a texture whose reloads can be counted.
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("button.png");
    ASSERT_NE(texture, nullptr);
    TableButtonStandIn* button = TableButtonStandIn::create();
    screen->addChild(button);
    // Switched off, so that the last check can only pass if the return to the foreground turned
    // the sound on again.
    SoundPlayer::sharedSoundPlayer()->endSoundPlayer();
    const int reloads = texture->getReloadCount();
    screen->appEnterForeground();
    // Nothing may happen within the call itself; the work waits for the frame loop.
    EXPECT_EQ(texture->getReloadCount(), reloads);
    EXPECT_EQ(button->refreshes, 0);
    frame();
    frame();
    // Exactly one more after two frames: the refresh runs once and does not repeat each frame.
    EXPECT_EQ(texture->getReloadCount(), reloads + 1);
    EXPECT_EQ(button->refreshes, 1);
    EXPECT_NE(findText(screen, "Information"), nullptr);  // localised texts stay as they are
    // The sound comes back later than the pictures, so it is checked only after a second has gone
    // by.
    runFor(1.1f);
    EXPECT_TRUE(SoundPlayer::sharedSoundPlayer()->isEnabled());
}

TEST_F(ScreenBaseTest, TheBackgroundSetsTheFlagTheLobbyReads) {
    FixtureScreen* screen = showPlainScreen();
    // The flag is static and outlives the screen, so it is cleared both before and after the test.
    ZelvaroScreen::appWasInBackground = false;
    screen->appEnterBackground();
    EXPECT_TRUE(ZelvaroScreen::appWasInBackground);
    ZelvaroScreen::appWasInBackground = false;
}

TEST_F(ScreenBaseTest, TheSpinnerShowsAtItsOffsetAFrameLaterAndOnce) {
    FixtureScreen* screen = showPlainScreen();
    screen->setScreenLockedWithSpinner(true, engine::Point(0.f, 0.25f));
    EXPECT_TRUE(screen->isScreenLocked());
    // The lock holds at once, while the layer is made only in the frames that follow. Code that
    // needs the layer has to wait for it.
    EXPECT_EQ(screen->getSpinnerLayer(), nullptr);
    frame();
    frame();
    engine::LayerColor* layer = screen->getSpinnerLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    engine::Node* sprite = layer->getChildren().front();
    // The offset is a share of the screen: the centre of 480 x 320 is (240, 160), and 0.25 * 320
    // adds 80 to y.
    EXPECT_EQ(sprite->getPosition(), engine::Point(240.f, 240.f));
    EXPECT_EQ(sprite->getScaleX(), 3.f);
    EXPECT_EQ(layer->getTouchPriority(), -2048);
    EXPECT_FALSE(layer->isTouchEnabled());
    runFor(0.2f);
    EXPECT_EQ(layer->getOpacity(), 80);
    // A second lock while locked keeps the layer and sends no further report, so lockReports still
    // has a single entry.
    screen->setScreenLockedWithSpinner(true, engine::Point(0.f, 0.25f));
    frames(2);
    EXPECT_EQ(screen->getSpinnerLayer(), layer);
    EXPECT_EQ(screen->lockReports, std::vector<bool>{true});

    screen->setScreenLockedWithSpinner(false, engine::Point());
    // The layer goes in a later frame, just as it came.
    frames(2);
    EXPECT_EQ(screen->getSpinnerLayer(), nullptr);
    EXPECT_EQ(screen->lockReports, (std::vector<bool>{true, false}));
}

TEST_F(ScreenBaseTest, LockAndUnlockInOneFrameEndUnlocked) {
    FixtureScreen* screen = showPlainScreen();
    // Both calls fall before the first frame, so the pending start has to be cancelled, or a
    // spinner would appear on an unlocked screen. The reports are still sent for both.
    screen->setScreenLockedWithSpinner(true, engine::Point());
    screen->setScreenLockedWithSpinner(false, engine::Point());
    frames(3);
    EXPECT_FALSE(screen->isScreenLocked());
    EXPECT_EQ(screen->getSpinnerLayer(), nullptr);
    EXPECT_EQ(screen->lockReports, (std::vector<bool>{true, false}));

    // The other way round the pending stop is cancelled.
    screen->setScreenLockedWithSpinner(false, engine::Point());
    screen->setScreenLockedWithSpinner(true, engine::Point());
    frames(3);
    EXPECT_NE(screen->getSpinnerLayer(), nullptr);
}

TEST_F(ScreenBaseTest, TheToastStandsAboveItsPointAndRemovesItself) {
    FixtureScreen* screen = showPlainScreen();
    const size_t children = screen->getChildrenCount();
    // A null text shows nothing, which is why only one child is added after the two calls.
    screen->showMessageBoxWithTextAtPosition(nullptr, engine::Point(240.f, 100.f));
    screen->showMessageBoxWithTextAtPosition("Saved", engine::Point(240.f, 100.f));
    frames(2);
    ASSERT_EQ(screen->getChildrenCount(), children + 1);
    engine::Node* box = screen->getChildren().back();
    EXPECT_EQ(box->getZOrder(), 200);
    // The box is 300 x 50 and centred on x: 240 - 150 = 90. Its lower edge stands half its height
    // above the point: 100 + 25 = 125.
    EXPECT_EQ(box->boundingBox().origin, engine::Point(90.f, 125.f));
    EXPECT_EQ(box->getContentSize(), engine::Size(300.f, 50.f));
    EXPECT_NE(findText(box, "Saved"), nullptr);
    // The toast takes itself away in less than this time; nobody else removes it.
    runFor(0.85f);
    EXPECT_EQ(screen->getChildrenCount(), children);
}

TEST_F(ScreenBaseTest, ShadowAndOutlineAreNewLabelsBesideTheProxy) {
    FixtureScreen* screen = showPlainScreen();
    auto* proxy = dynamic_cast<engine::LabelTTF*>(findMember(screen, "ccb_label_title"));
    ASSERT_NE(proxy, nullptr);
    proxy->setColor(engine::Color3B{10, 20, 30});
    const size_t before = screen->getChildrenCount();
    screen->addDropShadowForProxyLabel(proxy);
    ASSERT_EQ(screen->getChildrenCount(), before + 2);
    // The shadow is added before the front copy, so of the two the front is drawn on top.
    auto* shadow = dynamic_cast<engine::LabelTTF*>(screen->getChildren()[before]);
    auto* front = dynamic_cast<engine::LabelTTF*>(screen->getChildren()[before + 1]);
    // One point to the right of the proxy and one below it.
    EXPECT_EQ(shadow->getPosition(), engine::Point(241.f, 299.f));
    EXPECT_EQ(shadow->getOpacity(), 128);
    EXPECT_EQ(shadow->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(front->getPosition(), proxy->getPosition());
    EXPECT_EQ(front->getColor(), proxy->getColor());
    EXPECT_EQ(front->getOpacity(), 240);
    EXPECT_EQ(front->getString(), "Information");

    screen->addBorderForLabel(proxy, engine::Color3B{255, 0, 0});
    // Five more labels: four copies moved by one point to each side, then one in the proxy's own
    // place, added last so that it covers the middle.
    ASSERT_EQ(screen->getChildrenCount(), before + 7);
    const engine::Point moves[] = {
        {241.f, 300.f}, {239.f, 300.f}, {240.f, 301.f}, {240.f, 299.f}, {240.f, 300.f}};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(screen->getChildren()[before + 2 + i]->getPosition(), moves[i]) << i;
    EXPECT_EQ(screen->getChildren()[before + 2]->getOpacity(), 255);
}

TEST_F(ScreenBaseTest, OnlyTouchesOnAChildReachTheHandler) {
    auto* screen = engine::createWithInit<CountingScreen>();
    // The screen covers the whole stage, so the first tap is on the screen itself and still must
    // not be reported, as no child lies there.
    screen->setContentSize(engine::Size(480.f, 320.f));
    engine::Node* child = engine::Node::create();
    child->setContentSize(engine::Size(50.f, 50.f));
    child->setPosition(10.f, 10.f);
    screen->addChild(child);
    // The mode is chosen before touches are switched on, so the screen is registered with it from
    // the start.
    screen->setTouchMode(engine::TouchMode::AllAtOnce);
    screen->setTouchEnabled(true);
    engine::Director::getInstance()->getRunningScene()->addChild(screen);
    tapAt(engine::Point(300.f, 300.f));
    EXPECT_TRUE(screen->touchedNodes.empty());
    // Inside the child, which covers 10 to 60 on both axes.
    tapAt(engine::Point(30.f, 30.f));
    EXPECT_EQ(screen->touchedNodes, std::vector<engine::Node*>{child});
}

TEST_F(ScreenBaseTest, APopupThatIsNotRunningLeavesTheBackKeyToTheScreen) {
    FixtureScreen* screen = showPlainScreen();
    screen->setKeypadEnabled(true);
    // The popup is read but never put on stage. The pointer keeps it alive, and so listed, after
    // the frame loop has emptied the autorelease pool.
    engine::RefPtr<engine::Node> offStage(
        Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("MessageBoxPopup.ccbi"));
    ASSERT_NE(configuration()->getPopup(popupType::MessageBox), nullptr);
    pressBack();
    EXPECT_EQ(screen->backEvents, std::vector<unsigned>{32});
    // A request without a popup is turned down and does not crash.
    EXPECT_FALSE(screen->handleClosePopupRequest(nullptr));
}

TEST_F(ScreenBaseTest, ClosingWithoutAParentNeedsTheFlag) {
    showPlainScreen();
    engine::RefPtr<engine::Node> node(
        Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("MessageBoxPopup.ccbi"));
    auto* box = dynamic_cast<MessageBoxPopup*>(node.get());
    ASSERT_NE(box, nullptr);
    // With no parent there is nothing to be removed from, so a plain close is refused; the flag
    // set to true lets it through.
    EXPECT_FALSE(box->closePopup(false));
    EXPECT_TRUE(box->closePopup(true));
}

TEST_F(ScreenBaseTest, WhileAPopupShrinksItIsStillFoundByItsType) {
    FixtureScreen* screen = showPlainScreen();
    MessageBoxPopup* box = screen->showMessageBoxPopup("A", "B", "C");
    frame();
    // True means that closing has begun. The box shrinks for between 0.1 and 0.2 seconds and stays
    // in the list until that is over.
    EXPECT_TRUE(box->closePopup(false));
    runFor(0.1f);
    EXPECT_EQ(configuration()->getPopup(popupType::MessageBox), static_cast<ZelvaroPopupInterface*>(box));
    runFor(0.1f);
    EXPECT_EQ(configuration()->getPopup(popupType::MessageBox), nullptr);
}

TEST_F(ScreenBaseTest, SceneOperationsChangeTheStackAndMissingFilesChangeNothing) {
    FixtureScreen* screen = showPlainScreen();
    auto* director = engine::Director::getInstance();
    // Each of the four ways to bring in a layout gets a file that does not exist. The stack and
    // the running scene are compared only after a frame, so a change that was merely put off would
    // show.
    EXPECT_EQ(screen->pushSceneFromCCBI("NoSuchFile.ccbi"), nullptr);
    screen->replaceWithSceneFromCCBI("NoSuchFile.ccbi");
    screen->popToRootAndSetSceneFromCCBI("NoSuchFile.ccbi");
    EXPECT_EQ(screen->addNodeFromCCBI("NoSuchFile.ccbi"), nullptr);
    frame();
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(director->getRunningScene()->getChildren().front(), screen);

    engine::Node* pushed = screen->pushSceneFromCCBI("PlainScreen.ccbi");
    ASSERT_NE(pushed, nullptr);
    runFor(0.3f);
    // Makes the stack three deep, so that emptying it can be told from a single pop.
    ASSERT_NE(static_cast<ZelvaroScreen*>(pushed)->pushSceneFromCCBI("PlainScreen.ccbi"), nullptr);
    runFor(0.3f);
    ASSERT_EQ(director->getSceneCount(), 3u);
    // Called on the middle screen and not on the top one: the whole stack goes wherever the call
    // comes from. The older screen pointers are not used after this.
    static_cast<ZelvaroScreen*>(pushed)->popToRootAndSetSceneFromCCBI("PlainScreen.ccbi");
    frames(2);
    EXPECT_EQ(director->getSceneCount(), 1u);
    auto* last = dynamic_cast<ZelvaroScreen*>(director->getRunningScene()->getChildren().front());
    EXPECT_EQ(configuration()->getCurrentScreen(), last);
}

TEST_F(ScreenBaseTest, AReplacedSceneRunsFromTheNextFrameWithItsScreenCurrent) {
    FixtureScreen* screen = showPlainScreen();
    auto* director = engine::Director::getInstance();
    engine::Scene* before = director->getRunningScene();
    screen->replaceWithSceneFromCCBI("PlainScreen.ccbi");
    // The swap waits for the frame boundary, so the calling screen is still on stage when the call
    // returns.
    EXPECT_EQ(director->getRunningScene(), before);
    frame();
    ASSERT_NE(director->getRunningScene(), before);
    auto* next = dynamic_cast<FixtureScreen*>(director->getRunningScene()->getChildren().front());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isRunning());
    EXPECT_EQ(configuration()->getCurrentScreen(), next);
}

TEST_F(ScreenBaseTest, AfterDestructionNoCentreReachesTheScreenAndTheCurrentScreenFallsBack) {
    FixtureScreen* onStage = showPlainScreen();
    int heard = 0;
    {
        // The inner block ends this reference while heard, which the observers count into, lives
        // on outside it.
        engine::RefPtr<engine::Node> node(
            Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("PlainScreen.ccbi"));
        auto* dropped = dynamic_cast<FixtureScreen*>(node.get());
        ASSERT_NE(dropped, nullptr);
        auto counter = [&heard](engine::Ref*) { ++heard; };
        // The screen is entered in all four notification centres and never removed by hand; its
        // destruction has to do that.
        engine::NotificationCenter::getInstance().addObserver(dropped, counter, "SomeName", nullptr);
        TCPNotificationCenter::sharedNotificationCenter()->addObserver(dropped, counter, "SomeName", nullptr);
        RestNotificationCenter::sharedNotificationCenter()->addObserver(dropped, counter, "SomeName",
                                                                        nullptr);
        XMPPNotificationCenter::sharedNotificationCenter()->addObserver(dropped, counter, "SomeName",
                                                                        nullptr);
        configuration()->setCurrentScreen(dropped);
    }
    // The reader's result is autoreleased, so the screen is destroyed only when the pool is
    // emptied, not when the block ends.
    engine::AutoreleasePool::shared().drain();
    engine::NotificationCenter::getInstance().postNotification("SomeName");
    TCPNotificationCenter::sharedNotificationCenter()->postNotification("SomeName");
    RestNotificationCenter::sharedNotificationCenter()->postNotification("SomeName");
    XMPPNotificationCenter::sharedNotificationCenter()->postNotification("SomeName");
    EXPECT_EQ(heard, 0);
    // The destroyed screen was the current one; a pointer left on it would dangle, so the screen
    // on stage takes its place.
    EXPECT_EQ(configuration()->getCurrentScreen(), onStage);

    // With no screen on stage the current screen becomes null.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // Gives the old scene time to leave, so that no screen remains to fall back on.
    frames(2);
    {
        engine::RefPtr<engine::Node> node(
            Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("PlainScreen.ccbi"));
        configuration()->setCurrentScreen(dynamic_cast<FixtureScreen*>(node.get()));
    }
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(configuration()->getCurrentScreen(), nullptr);
}

TEST_F(ScreenBaseTest, ARowsPictureShowsFullyOnceLoadedEvenAfterAFade) {
    class Row : public ZelvaroTableCell {};
    auto* row = engine::createWithInit<Row>();
    engine::Director::getInstance()->getRunningScene()->addChild(row);
    engine::Sprite* placeholder = engine::Sprite::create();
    row->addChild(placeholder);
    RestImage* image = RestImage::createWithImageProxyAndCallbackTarget(placeholder, row);
    ASSERT_NE(image, nullptr);
    row->addChild(image);
    // Stands for a picture that a fade has left invisible; the row has to bring it back to 255
    // once the load is done.
    image->setOpacity(0);
    image->loadImageFromDevice("/button.png", false);
    frames(2);
    EXPECT_TRUE(image->getIsImageLoaded());
    EXPECT_EQ(image->getOpacity(), 255);
}

TEST_F(ScreenBaseTest, ARowClaimsNoTouch) {
    class Row : public ZelvaroTableCell {};
    auto* row = engine::createWithInit<Row>();
    // By claiming nothing the row leaves the touch to others, such as the table that scrolls it.
    EXPECT_FALSE(row->ccTouchBegan(touchAt({0.f, 0.f}), nullptr));
    EXPECT_EQ(row->getOwnerScreen(), nullptr);
    EXPECT_EQ(row->getTableViewCell(), nullptr);
}

TEST_F(ScreenBaseTest, TheBridgeIsKeptWithAReferenceAndReportsEachNewCurrentScreenOnce) {
    engine::RefPtr<RecordingGameCallback> bridge(engine::makeAutoreleased<RecordingGameCallback>());
    // Taken as a baseline, since the autorelease pool may hold a reference too.
    const unsigned references = bridge->getReferenceCount();
    configuration()->setGameCallback(bridge.get());
    EXPECT_EQ(bridge->getReferenceCount(), references + 1);
    EXPECT_EQ(configuration()->getGameCallback(), bridge.get());

    FixtureScreen* screen = showPlainScreen();
    // Setting the screen that is already current is no change, so these two calls add no report.
    configuration()->setCurrentScreen(screen);
    configuration()->setCurrentScreen(screen);
    EXPECT_EQ(std::count(bridge->calls.begin(), bridge->calls.end(), "logScreenGA:FixtureScreen"), 1)
        << testing::PrintToString(bridge->calls);

    // A screen without a name is not reported, even though going through null makes it a new
    // current screen again.
    screen->setScreenName("");
    configuration()->setCurrentScreen(nullptr);
    configuration()->setCurrentScreen(screen);
    EXPECT_EQ(std::count(bridge->calls.begin(), bridge->calls.end(), "logScreenGA:FixtureScreen"), 1);

    engine::Node* field = findMember(screen, "ccb_label_title");
    EXPECT_TRUE(screen->attachCalendarToTextfieldForTouch(field, touchAt(centreOf(field)), nullptr));
    screen->showMailComposerWithRecipientSubjectAndText("a@example.org", "Hi", "Text");
    EXPECT_EQ(bridge->calls.back(), "mail:a@example.org|Hi|Text");
    EXPECT_EQ(std::count(bridge->calls.begin(), bridge->calls.end(), "showUIDatePicker"), 1);

    // Measured afresh, because the pool may have given up its reference since the first count.
    const unsigned held = bridge->getReferenceCount();
    configuration()->setGameCallback(nullptr);
    EXPECT_EQ(bridge->getReferenceCount(), held - 1);
    // The date picker belongs to the bridge, so without one the same touch is turned down.
    EXPECT_FALSE(screen->attachCalendarToTextfieldForTouch(field, touchAt(centreOf(field)), nullptr));
}

// --- deep links ---------------------------------------------------------------------------------

class DeepLinkTest : public ScreensTest {
  protected:
    // The place where a link waits until a screen that can serve it picks it up; an empty text
    // means none is waiting.
    static std::string stored() {
        return engine::UserDefault::getInstance().getStringForKey("incoming_intent_path", "");
    }
    void SetUp() override {
        ScreensTest::SetUp();
        // The defaults outlast a single test, so a link kept by an earlier one is cleared here.
        engine::UserDefault::getInstance().setStringForKey("incoming_intent_path", "");
    }
};

TEST_F(DeepLinkTest, AtATableEveryLinkIsIgnored) {
    FixtureScreen* screen = showPlainScreen();
    // Any id other than 0 counts as sitting at a table.
    SessionValues::sharedSessionValues()->currentTableId = 5;
    for (const char* path : {"table/play", "shop/avatar", "tourney/play/42?name=Sunday&prizeamount=5000"})
        screen->handleIncomingIntent(path);
    // Longer than the half second after which a tourney link would show its banner.
    runFor(0.6f);
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(screen->getDeepLinkTourneyId(), 0);
    EXPECT_EQ(findMember(screen, "spriteBackground"), nullptr);
    SessionValues::sharedSessionValues()->currentTableId = 0;
}

TEST_F(DeepLinkTest, LobbyLinksOffTheLobbyAreKeptForIt) {
    FixtureScreen* screen = showPlainScreen();
    for (const char* path : {"table/play", "shop/avatar", "table/list", "tourney/list"}) {
        screen->handleIncomingIntent(path);
        EXPECT_EQ(stored(), path);
    }
    // One letter short of a known path: paths have to match in full. Neither this link nor the
    // unknown one may overwrite the one stored last.
    screen->handleIncomingIntent("tourney/lis");
    screen->handleIncomingIntent("something/else");
    EXPECT_EQ(stored(), "tourney/list");
    runFor(0.6f);
    EXPECT_FALSE(screen->isScreenLocked());
}

TEST_F(DeepLinkTest, ALoggedInSessionWithoutACurrentScreenKeepsTheLink) {
    SessionValues::sharedSessionValues()->loggedIn = true;
    // Set silently, so that the loss of the screen sets off nothing else and only the link's
    // handling is seen.
    configuration()->setCurrentScreenSilently(nullptr);
    // Goes in through the configuration, which has no screen to pass it to and has to store it
    // itself.
    configuration()->handleIncomingIntent("shop/avatar");
    EXPECT_EQ(stored(), "shop/avatar");
    SessionValues::sharedSessionValues()->loggedIn = false;
}

TEST_F(DeepLinkTest, ATourneyLinkFillsTheFieldsAndShowsTheBannerHalfASecondLater) {
    FixtureScreen* screen = showPlainScreen();
    SessionValues::sharedSessionValues()->loggedIn = true;
    configuration()->handleIncomingIntent("tourney/play/42?name=Sunday&prizeamount=5000");
    EXPECT_EQ(screen->getDeepLinkTourneyId(), 42);
    EXPECT_EQ(screen->getDeepLinkTourneyName(), "Sunday");
    // The amount 5000 from the link goes through the same thousands grouping as other numbers.
    EXPECT_EQ(screen->getDeepLinkPrizeText(), "1st prize: 5,000 chips");
    // 0.45 and then 0.55 seconds in total, on either side of the half-second delay.
    runFor(0.45f);
    EXPECT_EQ(findMember(screen, "spriteBackground"), nullptr);
    runFor(0.1f);
    EXPECT_NE(findMember(screen, "spriteBackground"), nullptr);

    // Cut after the id: only the id changes.
    screen->handleIncomingIntent("tourney/play/43");
    EXPECT_EQ(screen->getDeepLinkTourneyId(), 43);
    // Name and prize are left over from the link before, so after a short link they need not
    // belong to the new id.
    EXPECT_EQ(screen->getDeepLinkTourneyName(), "Sunday");
    EXPECT_EQ(screen->getDeepLinkPrizeText(), "1st prize: 5,000 chips");
    // An amount of 0 is put into words instead of being shown as "0 chips".
    screen->handleIncomingIntent("tourney/play/44?name=Cup&prizeamount=0");
    EXPECT_EQ(screen->getDeepLinkPrizeText(), "1st prize: a special prize");
    SessionValues::sharedSessionValues()->loggedIn = false;
}

TEST_F(DeepLinkTest, NoBannerForTheTourneyThePlayerIsIn) {
    FixtureScreen* screen = showPlainScreen();
    // The same id as in the link, so the banner would invite the player to where they already are.
    SessionValues::sharedSessionValues()->currentTourneyId = 42;
    screen->handleIncomingIntent("tourney/play/42");
    runFor(0.6f);
    EXPECT_EQ(findMember(screen, "spriteBackground"), nullptr);
    SessionValues::sharedSessionValues()->currentTourneyId = 0;
    // Without an id there is no tourney to offer: the field reads 0 and no banner follows.
    screen->handleIncomingIntent("tourney/play");
    EXPECT_EQ(screen->getDeepLinkTourneyId(), 0);
    runFor(0.6f);
    EXPECT_EQ(findMember(screen, "spriteBackground"), nullptr);
}

TEST_F(DeepLinkTest, AnInvitationReadsTheBannerIntoTheScreenAndNoneDoesNothing) {
    FixtureScreen* screen = showPlainScreen();
    const size_t children = screen->getChildrenCount();
    // A null message has to be harmless, and the child count proves that nothing was read in.
    screen->handleJoinMeMessage(nullptr);
    EXPECT_EQ(screen->getChildrenCount(), children);
    auto message = engine::RefPtr<XMPPJoinMesMessage>::adopt(XMPPJoinMesMessage::create());
    screen->handleJoinMeMessage(message.get());
    // The banner is there as soon as the call returns, without the half-second delay of a tourney
    // link.
    EXPECT_EQ(screen->getChildrenCount(), children + 1);
    EXPECT_NE(findMember(screen, "spriteBackground"), nullptr);
}

}  // namespace
}  // namespace screenstest
