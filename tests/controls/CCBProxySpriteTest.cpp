/*
 * Checks when a proxy sprite claims a touch and what that means for its delegate and for handlers
 * behind it. Touches are injected into the shared dispatcher, which offers them in order of
 * priority, lower numbers first: the sprite at -1023 comes before the probe at -1022. A claimed
 * touch shows up as a tap on the counting delegate, an unclaimed one as a began on the probe. Each
 * test needs a frame after adding the sprite and after injecting a touch.
 */
#include <gtest/gtest.h>

#include "ScreenTest.h"
#include "controls/CCBProxySprite.h"
#include "controls/CCBProxySpriteDelegate.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/TouchDispatcher.h"

namespace {

class CountingDelegate : public CCBProxySpriteDelegate {
  public:
    void handleTapOnCCCBProxySprite(CCBProxySprite*, engine::Touch*) override { ++taps; }
    int taps = 0;
};

/// A handler behind the sprite that counts the touches it is offered.
class Probe : public engine::TargetedTouchDelegate {
  public:
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        // Refusing the touch keeps the probe a mere onlooker: it counts the offer and takes no
        // part in the rest of the gesture.
        return false;
    }
    int began = 0;
};

class CCBProxySpriteTest : public zelvaro::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        scene = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(scene);
        frame();
    }
    void TearDown() override {
        // The probe is a fixture member while the dispatcher is shared, so it must be taken off
        // before the fixture is destroyed. This also runs after tests that never registered it.
        engine::TouchDispatcher::getInstance()->removeDelegate(&probe);
        ScreenTest::TearDown();
    }
    /// A 32-point sprite with its lower-left corner at (100, 100).
    CCBProxySprite* addSprite(CCBProxySpriteDelegate* delegate, int priority, bool swallows) {
        CCBProxySprite* sprite = CCBProxySprite::create("close.png", delegate, priority, swallows);
        // EXPECT and not ASSERT, because gtest's fatal assertions work only in functions that
        // return void.
        EXPECT_NE(sprite, nullptr);
        // With the anchor at zero the position is the lower-left corner, so the picture covers 100
        // to 132 on both axes and (110, 110) lies inside it.
        sprite->setAnchorPoint(engine::Point());
        sprite->setPosition(engine::Point(100.f, 100.f));
        scene->addChild(sprite);
        frame();
        return sprite;
    }
    engine::Scene* scene = nullptr;
    CountingDelegate delegate;
    Probe probe;
};

// The count is read once while the finger is down and again after it lifts: 1 both times, so the
// tap belongs to the beginning of the touch and the end adds nothing.
TEST_F(CCBProxySpriteTest, ASwallowingSpriteTellsItsDelegateOnceAtTouchBeganAndHidesTheTouch) {
    addSprite(&delegate, -1023, true);
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(&probe, -1022, false);
    auto* touches = engine::TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, engine::Point(110.f, 110.f));
    frame();
    EXPECT_EQ(delegate.taps, 1);
    touches->injectTouchEnded(1, engine::Point(110.f, 110.f));
    frame();
    EXPECT_EQ(delegate.taps, 1);
    EXPECT_EQ(probe.began, 0);
}

// World (107, 107) is 7 points from the corner, which is 14 in the sprite's own space and below
// the drawn 16, so it claims. World 110 becomes 20 and misses, although the picture is drawn as
// far as 116.
TEST_F(CCBProxySpriteTest, AScaledSpriteTestsItsDrawnSizeAgainstUnscaledCoordinates) {
    CCBProxySprite* sprite = addSprite(&delegate, -1023, true);
    sprite->setScale(0.5f);
    struct Case {
        engine::Point at;  // world point; the sprite's space is twice as fine
        int taps;
    };
    // Drawn 16 x 16 from (100, 100): only the lower-left quarter of the picture claims.
    for (const Case& c : {Case{{104.f, 104.f}, 1}, Case{{107.f, 107.f}, 1}, Case{{110.f, 104.f}, 0},
                          Case{{104.f, 110.f}, 0}, Case{{114.f, 114.f}, 0}}) {
        // The delegate is shared by all cases, so its count has to start again for each.
        delegate.taps = 0;
        tapAt(c.at);
        EXPECT_EQ(delegate.taps, c.taps) << c.at.x << "," << c.at.y;
    }
}

// Covers the two ways to miss: a touch inside with no delegate, then one outside with a delegate
// set. Each must reach the probe and log the exact line once, which gives 2 for both counts.
TEST_F(CCBProxySpriteTest, WithoutADelegateOrOutsideNothingIsClaimedAndTheLineIsLogged) {
    const char* line =
        "...touch not claimed, passing on to targeted touch delegates with less priority (higher numbers)";
    CCBProxySprite* lonely = addSprite(nullptr, -1023, true);
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(&probe, -1022, false);
    engine::LogCapture log;
    tapAt(engine::Point(110.f, 110.f));
    EXPECT_EQ(probe.began, 1);
    lonely->setDelegate(&delegate);
    tapAt(engine::Point(200.f, 200.f));
    EXPECT_EQ(delegate.taps, 0);
    EXPECT_EQ(probe.began, 2);
    int logged = 0;
    for (const auto& l : log.lines()) logged += l.text == line ? 1 : 0;
    EXPECT_EQ(logged, 2);
}

// Visibility plays no part in claiming; leaving the scene is what ends it. After the removal the
// test uses the pointer just for the lookup, as the scene may have held the last reference.
TEST_F(CCBProxySpriteTest, AnInvisibleSpriteStillClaimsAndLeavingTheStageUnregisters) {
    CCBProxySprite* sprite = addSprite(&delegate, -1023, true);
    sprite->setVisible(false);
    tapAt(engine::Point(110.f, 110.f));
    EXPECT_EQ(delegate.taps, 1);
    sprite->removeFromParentAndCleanup(true);
    frame();
    EXPECT_FALSE(engine::TouchDispatcher::getInstance()->isRegistered(sprite));
}

}  // namespace
