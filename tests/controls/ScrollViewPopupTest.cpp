/*
 * Drives a scrolling help popup through its layout, its HTML links and its close button. The
 * fixture opens the popup over a plain screen, installs a recording callback in place of the
 * game's bridge, loads a help page and then adds a touch probe. Taps go through the touch
 * dispatcher, so a test sees what the popup passes to the bridge and whether a touch leaks past
 * it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScreensTestSupport.h"
#include "controls/CCBProxySprite.h"
#include "engine/LabelTTF.h"
#include "engine/RichTextLabel.h"
#include "engine/ScrollView.h"
#include "popups/ScrollViewPopup.h"

namespace {

using screenstest::RecordingGameCallback;

class ScrollViewPopupTest : public screenstest::ScreensTest {
  protected:
    // The callback is installed before the popup is created, so no call from it can be missed. A
    // frame runs after creation and another after the content is set, which lets the layout settle
    // before link positions are read.
    void SetUp() override {
        ScreensTest::SetUp();
        screen = showScene("PlainScreen.ccbi");
        ASSERT_NE(screen, nullptr);
        bridge = engine::makeAutoreleased<RecordingGameCallback>();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(bridge.get());
        auto* base = dynamic_cast<ZelvaroScreen*>(screen);
        ASSERT_NE(base, nullptr);
        popup = dynamic_cast<ScrollViewPopup*>(base->addNodeFromCCBI("ScrollViewPopup.ccbi"));
        ASSERT_NE(popup, nullptr);
        frame();
        popup->setHeaderLabelString("Help");
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        popup->setHtmlContent((std::string(source) + "/tests/fixtures/controls/web/help.en.htm").c_str());
        frame();
        addProbe();
    }

    /// The middle of the n-th laid-out link, in world points.
    engine::Point linkCentre(int n) {
        // A link may be split over several runs; the first run with the wanted index decides the
        // point. A missing index fails the test without stopping it, and the origin is returned.
        engine::RichTextLabel* label = popup->getHtmlLabel();
        for (const auto& run : label->getRuns()) {
            if (run.link != n) continue;
            return label->convertToWorldSpace(engine::Point(run.area.origin.x + run.area.size.width * 0.5f,
                                                            run.area.origin.y + run.area.size.height * 0.5f));
        }
        ADD_FAILURE() << "no link " << n;
        return {};
    }

    engine::Node* screen = nullptr;
    ScrollViewPopup* popup = nullptr;
    engine::RefPtr<RecordingGameCallback> bridge;
};

TEST_F(ScrollViewPopupTest, TheLayoutIsBoundTheCloseButtonIsAProxyAndTheHeaderHasAShadow) {
    ASSERT_NE(popup->getHeaderLabel(), nullptr);
    EXPECT_EQ(popup->getHeaderLabel()->getString(), "Help");
    EXPECT_TRUE(popup->getHeaderLabel()->isShadowEnabled());
    EXPECT_EQ(popup->getHeaderLabel()->getShadowOffset(), engine::Size(1.f, 1.f));
    EXPECT_EQ(popup->getHeaderLabel()->getShadowOpacity(), 1.f);
    EXPECT_EQ(popup->getHeaderLabel()->getShadowBlur(), 0.25f);
    ASSERT_NE(popup->getCloseProxy(), nullptr);
    EXPECT_EQ(popup->getCloseProxy()->getTouchPriority(), ScrollViewPopup::kCloseTouchPriority);
    // Looking the sprite up by its layout name gives null because the proxy has taken its place.
    EXPECT_EQ(findMember(popup, "ccb_close_sprite"), nullptr) << "the layout's close picture is replaced";
    EXPECT_EQ(engine::TouchDispatcher::getInstance()->getPriority(popup, 1), -20001);
    EXPECT_EQ(popup->getPopupType(), popupType::ScrollView);
}

TEST_F(ScrollViewPopupTest, ALongPageScrollsAndTheFirstViewShowsItsTop) {
    engine::ScrollView* view = popup->getScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(popup->getHtmlLabel()->isVisible());
    EXPECT_GT(view->getContentSize().height, view->getViewSize().height);
    // A long page is taller than the view, so the offset range reaches below zero, and its lowest
    // value is the one that shows the top of the page.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, view->getMinContainerOffset().y);
}

TEST_F(ScrollViewPopupTest, ALinkOpensTheBrowserOnlyWithAnAddressAndTheLinkEventId) {
    tapAt(linkCentre(0));
    // The fixture page holds one link that qualifies and two that do not; clearing the calls in
    // between keeps the first result from hiding a wrong second one.
    EXPECT_EQ(bridge->calls, (std::vector<std::string>{"openWebBrowser:https://example.invalid/terms"}));
    bridge->calls.clear();
    tapAt(linkCentre(1));
    tapAt(linkCentre(2));
    EXPECT_TRUE(bridge->calls.empty());
    EXPECT_EQ(probe.began, 0) << "nothing below the popup sees a touch";
}

TEST_F(ScrollViewPopupTest, TheCloseButtonClosesOnlyWhenTheFingerLiftsOnIt) {
    const engine::Point close = centreOf(popup->getCloseProxy());
    auto* touches = engine::TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, close);
    frame();
    // The touch starts on the button but lifts near the corner. Half a second then passes, so a
    // close that was started by mistake would have time to show.
    touches->injectTouchEnded(1, engine::Point(5.f, 5.f));
    frame();
    runFor(0.5f);
    ASSERT_TRUE(popup->isRunning());

    // The popup drops out of the scene when it closes, so this reference keeps it valid while the
    // loop polls isRunning.
    engine::RefPtr<ScrollViewPopup> keep(popup);
    tapAt(close);
    EXPECT_TRUE(framesUntil([&] { return !keep->isRunning(); }, 60));
    EXPECT_EQ(probe.began, 0);
}

}  // namespace
