/*
 * Checks a progress bar that ignores unusable values and animates its fill from the previous
 * percentage to the new one. The fixture places a bar with two caps on a running layer, and
 * settle() sets a value and runs time past the animation, so end states can be read exactly. An
 * accepted value replaces both the bar sprite and the fill timer; a pointer fetched earlier is
 * therefore stale unless a reference holds it, which the last test uses to count who still owns
 * the old parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ControlStageTest.h"
#include "controls/QelCCControlProgressBar.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr const char* kBarFile = "popover_slider_bg_voll.png";
constexpr const char* kTrackFile = "popover_slider_bg_leer.png";

class ProgressBarTest : public zelvaro::test::ControlStageTest {
  protected:
    /// A bar with caps on stage, value 0.
    QelCCControlProgressBar* placeBar() {
        engine::Layer* layer = stage();  // before the bar: its frames drain the pool
        QelCCControlProgressBar* bar = QelCCControlProgressBar::statusBarWithCaps(
            engine::Sprite::create(kTrackFile), engine::Sprite::create(kBarFile), box(8.f, 12.f),
            box(8.f, 12.f));
        EXPECT_NE(bar, nullptr);
        layer->addChild(bar);
        frame();
        return bar;
    }
    /// Sets the value and lets the fill animation run out.
    static void settle(QelCCControlProgressBar* bar, float value) {
        bar->setProgressValue(value);
        // The extra 0.1 s carries the clock past the end of the animation; stopping short would
        // leave a percentage between the old and the new value.
        runFor(QelCCControlProgressBar::kFillSeconds + 0.1f);
    }
};

TEST_F(ProgressBarTest, ValuesOutsideTheRangeOrNotNumbersChangeNothing) {
    QelCCControlProgressBar* bar = placeBar();
    settle(bar, 40.f);
    QelCCProgressTimer* fill = bar->getFill();
    // The first two lie just outside 0 to 100. NaN needs its own case because every ordered
    // comparison with it is false, so a test for "below 0 or above the maximum" would let it
    // through.
    for (const float value : {-1.f, 101.f, kNaN, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(value);
        bar->setProgressValue(value);
        frame();
        EXPECT_FLOAT_EQ(bar->getProgressValue(), 40.f);
        // An accepted value would bring a new fill, so the same pointer shows that no animation
        // was started.
        EXPECT_EQ(bar->getFill(), fill);
        EXPECT_FLOAT_EQ(fill->getPercentage(), 40.f);
    }
}

TEST_F(ProgressBarTest, FillAnimatesFromThePreviousValue) {
    QelCCControlProgressBar* bar = placeBar();
    EXPECT_FLOAT_EQ(bar->getProgressValue(), 0.f);
    ASSERT_NE(bar->getFill(), nullptr);
    EXPECT_FLOAT_EQ(bar->getFill()->getPercentage(), 0.f);  // empty right after creation

    settle(bar, 30.f);
    EXPECT_FLOAT_EQ(bar->getFill()->getPercentage(), 30.f);
    bar->setProgressValue(60.f);
    frame();
    const float early = bar->getFill()->getPercentage();
    // Above 30 after one frame means the fill set out from the old value and not from empty; below
    // 60 means it did not jump.
    EXPECT_GT(early, 30.f);
    EXPECT_LT(early, 60.f);
    runFor(QelCCControlProgressBar::kFillSeconds);
    EXPECT_FLOAT_EQ(bar->getFill()->getPercentage(), 60.f);
    settle(bar, 100.f);
    EXPECT_FLOAT_EQ(bar->getFill()->getPercentage(), 100.f);
}

TEST_F(ProgressBarTest, RightCapEndsAtTheFillEdge) {
    QelCCControlProgressBar* bar = placeBar();
    settle(bar, 50.f);
    // The bounding box includes the sprite's scale, so this is the width as drawn in the parent.
    const float width = bar->getBar()->boundingBox().size.width;
    ASSERT_GT(width, 0.f);
    const float capWidth = bar->getRightCap()->getContentSize().width;
    // Half the bar, measured from its centre at 0, plus half the cap: its left edge at the fill's.
    EXPECT_NEAR(bar->getRightCap()->getPositionX(), 50.f * width * 0.01f - width * 0.5f + capWidth * 0.5f,
                1e-3f);
    // At 50 the first two terms cancel: a bar 200 wide gives 100 - 100, and half of the 8 wide cap
    // leaves 4.
    EXPECT_NEAR(bar->getRightCap()->getPositionX(), capWidth * 0.5f, 1e-3f);
}

TEST_F(ProgressBarTest, MaximumOfZeroShowsNothingAndNoNaN) {
    QelCCControlProgressBar* bar = placeBar();
    bar->setMaximumValue(0.f);
    struct Case {
        float value;
        float stored;
    };
    // Zero is in range but would make the percentage 0 / 0; 5 is above the maximum and NaN is no
    // number, so both leave the stored 0 alone.
    for (const Case c : {Case{0.f, 0.f}, Case{5.f, 0.f}, Case{kNaN, 0.f}}) {
        SCOPED_TRACE(c.value);
        settle(bar, c.value);
        EXPECT_FLOAT_EQ(bar->getProgressValue(), c.stored);
        EXPECT_FLOAT_EQ(bar->getFill()->getPercentage(), 0.f);
        // The cap's place follows from the percentage, so a NaN there would spread to the
        // position.
        EXPECT_TRUE(std::isfinite(bar->getRightCap()->getPositionX()));
    }
}

TEST_F(ProgressBarTest, CaplessBarKeepsItsPartsAndStartsEmpty) {
    QelCCControlProgressBar* bar = QelCCControlProgressBar::caplessStatusBar(
        engine::Sprite::create(kTrackFile), engine::Sprite::create(kBarFile));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getMaximumValue(), 100.f);
    EXPECT_FLOAT_EQ(bar->getProgressValue(), 0.f);
    EXPECT_NE(bar->getRightCap(), nullptr);  // the empty cap of the initialisation
    EXPECT_EQ(bar->getBar()->getTextureName(), kBarFile);
    // Without a track the factory returns null, so callers have to check its result.
    EXPECT_EQ(QelCCControlProgressBar::caplessStatusBar(nullptr, engine::Sprite::create(kBarFile)), nullptr);
}

TEST_F(ProgressBarTest, HoldsOneReferenceOnBarAndFillAndGivesThemUp) {
    // These references stand outside the block so that they outlive the control. Each adds one to
    // the count, so a count of 1 means the control has let go.
    engine::RefPtr<engine::Sprite> firstBar(engine::Sprite::create(kBarFile));
    engine::RefPtr<engine::Sprite> replacedBar;
    engine::RefPtr<QelCCProgressTimer> replacedFill;
    engine::RefPtr<engine::Sprite> lastBar;
    engine::RefPtr<QelCCProgressTimer> lastFill;
    {
        engine::Layer* layer = stage();
        QelCCControlProgressBar* bar =
            QelCCControlProgressBar::caplessStatusBar(engine::Sprite::create(kTrackFile), firstBar.get());
        ASSERT_NE(bar, nullptr);
        layer->addChild(bar);
        // The frames run here also drain the pool, which drops the references left from create();
        // otherwise the counts below would be too high.
        settle(bar, 20.f);
        // The first bar left the control: only the test holds it now.
        EXPECT_EQ(firstBar->getReferenceCount(), 1u);
        // Both are taken before the next value replaces them, as afterwards the control no longer
        // hands them out.
        replacedBar = bar->getBar();
        replacedFill = bar->getFill();
        settle(bar, 70.f);
        EXPECT_EQ(replacedFill->getReferenceCount(), 1u);
        replacedFill = nullptr;  // it held its sprite, the bar it replaced
        EXPECT_EQ(replacedBar->getReferenceCount(), 1u);
        bar->setProgressValue(90.f);  // mid-animation when the control goes
        frame();
        lastBar = bar->getBar();
        lastFill = bar->getFill();
        bar->removeFromParentAndCleanup(true);
    }
    // Lets the pool drain after the removal, so that only references still held are counted. The
    // fill is then dropped before the bar is counted, because it holds that sprite.
    frames(2);
    EXPECT_EQ(lastFill->getReferenceCount(), 1u);
    lastFill = nullptr;
    EXPECT_EQ(lastBar->getReferenceCount(), 1u);
}

}  // namespace
