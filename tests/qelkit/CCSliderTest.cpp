/*
 * Drives a slider in two ways: directly through its setters, and through touches queued on the
 * shared dispatcher and delivered by running a frame. The slider turns a value into a knob
 * position and back, and reports changes to an owner that records them. A probe registered behind
 * it tells whether a touch was swallowed. Touch cases must first put the slider on stage and
 * enable it, which a helper of the fixture does, because it starts out disabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ToolkitTestSupport.h"
#include "engine/TargetedTouchDelegate.h"
#include "qelkit/CCSlider.h"

using engine::Point;
using engine::TouchDispatcher;
using qelkit::CCSlider;

namespace {

/// The slider's owner: counts the callbacks and the value each saw.
class Owner : public engine::Ref {
  public:
    void changed(engine::Ref* sender) {
        ++calls;
        last = static_cast<CCSlider*>(sender)->getValue();
    }
    int calls = 0;
    float last = -1.f;
};

/// A handler asked after the slider: sees every touch the slider did not swallow.
class Probe : public engine::TargetedTouchDelegate {
  public:
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return false;
    }
    int began = 0;
};

// The slider's place in the scene. Knob positions are relative to it, so the track of 200 runs
// from scene x 140 to 340, which is -100 to 100 for the knob.
constexpr Point kCentre{240.f, 160.f};

class CCSliderTest : public toolkittest::ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Created with one reference, which belongs to the fixture and is given back in TearDown.
        owner = new Owner();
        // A 200 by 20 track, a 40 by 20 knob.
        slider = CCSlider::SliderWithSprites(plainSprite(200, 20), plainSprite(40, 20), owner,
                                             menu_selector(Owner::changed));
        ASSERT_NE(slider, nullptr);
        slider->setPosition(kCentre);
    }
    void TearDown() override {
        // The dispatcher is shared and outlives the fixture, while the probe is a member of it, so
        // the probe has to be taken off here.
        TouchDispatcher::getInstance()->removeDelegate(&probe);
        ToolkitTest::TearDown();
        // Comes after the base's tear-down, since the slider was given this pointer as its
        // callback target.
        owner->release();
    }
    /// Puts the slider on stage, enabled, with the probe behind it.
    void stage() {
        scene->addChild(slider);
        slider->setEnabled(true);
        // A larger number is asked later, so the probe sees only touches that the slider let pass.
        // It swallows nothing itself.
        TouchDispatcher::getInstance()->addTargetedDelegate(&probe, CCSlider::kTouchPriority + 1, false);
        frames(1);
    }
    // Queues the touch and runs the frame that delivers it. The same id 1 is used throughout, so a
    // test ends one touch before it begins the next.
    static void touch(TouchDispatcher::Phase phase, Point at) {
        TouchDispatcher::getInstance()->queueTouch(1, at, phase);
        frames(1);
    }
    float knobX() const { return slider->getKnob()->getPositionX(); }

    Owner* owner = nullptr;
    CCSlider* slider = nullptr;
    Probe probe;
};

TEST_F(CCSliderTest, StartsDisabledWithARangeOfZeroToAHundred) {
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->getMinValue(), 0.f);
    EXPECT_EQ(slider->getMaxValue(), 100.f);
    EXPECT_EQ(slider->getValue(), 0.f);
    EXPECT_EQ(slider->getTrackWidth(), 200.f);
    EXPECT_EQ(slider->getTrackHeight(), 20.f);
    EXPECT_FALSE(slider->isTrackOutside());
    EXPECT_FALSE(slider->isJumpOnTap());
    // Children added later are drawn on top, so the knob has to come after the track.
    EXPECT_EQ(slider->getChildren().front(), slider->getTrack());
    EXPECT_EQ(slider->getChildren().back(), slider->getKnob());

    // While the slider is disabled SetValue changes nothing and calls nobody. The same call after
    // enabling moves the value and calls the owner once.
    slider->SetValue(50.f);
    EXPECT_EQ(slider->getValue(), 0.f);
    EXPECT_EQ(owner->calls, 0);
    slider->setEnabled(true);
    slider->SetValue(50.f);
    EXPECT_EQ(slider->getValue(), 50.f);
    EXPECT_EQ(knobX(), 0.f);
    EXPECT_EQ(owner->calls, 1);
    EXPECT_EQ(owner->last, 50.f);

    // A missing sprite or picture yields no slider at all, instead of one without a part.
    EXPECT_EQ(CCSlider::SliderWithSprites(nullptr, plainSprite(40, 20), owner, nullptr), nullptr);
    EXPECT_EQ(CCSlider::SliderWithFiles("patch_30x20.png", "missing.png", owner, nullptr), nullptr);
    CCSlider* fromFiles = CCSlider::SliderWithFiles("patch_30x20.png", "patch_30x20.png", nullptr, nullptr);
    ASSERT_NE(fromFiles, nullptr);
    EXPECT_EQ(fromFiles->getTrackWidth(), 30.f);
}

struct ValueCase {
    const char* name;
    float min;
    float max;
    float value;
    float expectedValue;
    float expectedKnobX;
    bool calledBack;
};

class SetsValue : public CCSliderTest, public testing::WithParamInterface<ValueCase> {};

// The expected position is (value - min) / (max - min) * 200 - 100. For 20 in the range 10 to 50
// that is 10 / 40, a quarter of the track, hence -50. A range that is empty or inverted puts the
// knob at the left end and the value at the minimum.
TEST_P(SetsValue, ClampsAndPlacesTheKnob) {
    const ValueCase& c = GetParam();
    // Enabling comes first, because SetValue is ignored otherwise. The count of one callback also
    // shows that setting the two limits reports nothing.
    slider->setEnabled(true);
    slider->setMinValue(c.min);
    slider->setMaxValue(c.max);
    slider->SetValue(c.value);
    EXPECT_EQ(slider->getValue(), c.expectedValue);
    // Refused values leave the knob where it was made, at 0 in the middle, although the value is
    // 0, the left end of the range. Knob and value agree only after the first accepted change.
    EXPECT_EQ(knobX(), c.expectedKnobX);
    EXPECT_EQ(owner->calls, c.calledBack ? 1 : 0);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, SetsValue,
    testing::Values(ValueCase{"middle", 0.f, 100.f, 50.f, 50.f, 0.f, true},
                    ValueCase{"aboveMaximum", 0.f, 100.f, 150.f, 100.f, 100.f, true},
                    ValueCase{"belowMinimum", 0.f, 100.f, -5.f, 0.f, -100.f, true},
                    ValueCase{"quarterOfAnOffsetRange", 10.f, 50.f, 20.f, 20.f, -50.f, true},
                    ValueCase{"zeroRangeKnobLeft", 50.f, 50.f, 50.f, 50.f, -100.f, true},
                    ValueCase{"invertedRangeKnobLeft", 50.f, 10.f, 30.f, 50.f, -100.f, true},
                    ValueCase{"notANumberIgnored", 0.f, 100.f, kNaN, 0.f, 0.f, false},
                    ValueCase{"infinityIgnored", 0.f, 100.f, kInf, 0.f, 0.f, false},
                    ValueCase{"minusInfinityIgnored", 0.f, 100.f, -kInf, 0.f, 0.f, false}),
    [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST_F(CCSliderTest, ValueByXFollowsTheKnobEnabledOrNot) {
    // The slider is still disabled here, and unlike SetValue this call works all the same. -120 is
    // clamped to the track's end at -100, and 50 gives (50 + 100) / 200 of the range, which is 75.
    slider->setValueByX(-120.f);
    EXPECT_EQ(knobX(), -100.f);
    EXPECT_EQ(slider->getValue(), 0.f);
    slider->setValueByX(50.f);
    EXPECT_EQ(knobX(), 50.f);
    EXPECT_EQ(slider->getValue(), 75.f);
    EXPECT_EQ(owner->calls, 2);
    slider->setValueByX(kNaN);
    EXPECT_EQ(slider->getValue(), 75.f);
    EXPECT_EQ(owner->calls, 2);

    // A track without width: the knob stays at 0 and the value is the minimum, never NaN.
    CCSlider* flat = CCSlider::SliderWithSprites(engine::Sprite::create(), plainSprite(40, 20), owner,
                                                 menu_selector(Owner::changed));
    flat->setMinValue(5.f);
    flat->setValueByX(30.f);
    EXPECT_EQ(flat->getKnob()->getPositionX(), 0.f);
    EXPECT_EQ(flat->getValue(), 5.f);
}

TEST_F(CCSliderTest, RegistersAtPriorityOneWhileOnStage) {
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    EXPECT_FALSE(dispatcher->isRegistered(slider));
    stage();
    EXPECT_TRUE(dispatcher->isRegistered(slider));
    // The -99 is a fallback that cannot be mistaken for the expected priority of 1.
    EXPECT_EQ(dispatcher->getPriority(slider, -99), 1);
    slider->removeFromParent();
    EXPECT_FALSE(dispatcher->isRegistered(slider));
}

struct TapCase {
    const char* name;
    float offsetFromKnob;  // in x, on the track's axis
    bool jumpOnTap;
    bool claims;
    float knobAfter;
};

class TouchBegan : public CCSliderTest, public testing::WithParamInterface<TapCase> {};

// The knob is 40 wide, so a touch 10 from its middle hits it and one at 30 misses. The miss is
// claimed only with jump on tap, and the knob then moves to 30. At 120 the touch is beyond the
// track's half width of 100 and is refused even so. A touch on the knob itself does not move it.
TEST_P(TouchBegan, ClaimsTheKnobOrJumps) {
    const TapCase& c = GetParam();
    stage();
    slider->setJumpOnTap(c.jumpOnTap);
    touch(TouchDispatcher::Phase::Began, Point(kCentre.x + c.offsetFromKnob, kCentre.y));
    EXPECT_EQ(slider->isDragging(), c.claims);
    EXPECT_EQ(probe.began, c.claims ? 0 : 1);  // a claimed touch is swallowed
    EXPECT_EQ(knobX(), c.knobAfter);
    // Sent for refused touches as well, so that no touch is left open in the dispatcher.
    touch(TouchDispatcher::Phase::Ended, Point(kCentre.x + c.offsetFromKnob, kCentre.y));
    EXPECT_FALSE(slider->isDragging());
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchBegan,
                         testing::Values(TapCase{"onTheKnob", 10.f, false, true, 0.f},
                                         TapCase{"besideTheKnob", 30.f, false, false, 0.f},
                                         TapCase{"besideTheKnobJumps", 30.f, true, true, 30.f},
                                         TapCase{"offTheTrack", 120.f, true, false, 0.f}),
                         [](const testing::TestParamInfo<TapCase>& info) { return info.param.name; });

TEST_F(CCSliderTest, RefusesTouchesWhileDisabledOrHidden) {
    stage();
    slider->setEnabled(false);
    touch(TouchDispatcher::Phase::Began, kCentre);
    EXPECT_FALSE(slider->isDragging());
    touch(TouchDispatcher::Phase::Ended, kCentre);
    // Enabled again before hiding, so that the second refusal is due to visibility alone.
    slider->setEnabled(true);
    slider->setVisible(false);
    touch(TouchDispatcher::Phase::Began, kCentre);
    EXPECT_FALSE(slider->isDragging());
    touch(TouchDispatcher::Phase::Ended, kCentre);
    // Both touches reached the probe, so a slider that refuses a touch does not swallow it either.
    EXPECT_EQ(probe.began, 2);
}

TEST_F(CCSliderTest, DraggingOffTheTrackEndsTheDragUnlessTrackedOutside) {
    stage();
    touch(TouchDispatcher::Phase::Began, kCentre);
    ASSERT_TRUE(slider->isDragging());
    touch(TouchDispatcher::Phase::Moved, Point(kCentre.x + 50.f, kCentre.y));
    EXPECT_EQ(knobX(), 50.f);
    EXPECT_EQ(slider->getValue(), 75.f);
    // The track is 20 high, so 30 above its axis is outside. The drag ends without using this
    // point: the knob stays at 50 and does not go to 60.
    touch(TouchDispatcher::Phase::Moved, Point(kCentre.x + 60.f, kCentre.y + 30.f));
    EXPECT_FALSE(slider->isDragging());
    touch(TouchDispatcher::Phase::Moved, Point(kCentre.x - 20.f, kCentre.y));
    EXPECT_EQ(knobX(), 50.f);  // the drag is over
    touch(TouchDispatcher::Phase::Ended, Point(kCentre.x - 20.f, kCentre.y));

    slider->setTrackOutside(true);
    // The new drag has to begin at 50, where the first one left the knob.
    touch(TouchDispatcher::Phase::Began, Point(kCentre.x + 50.f, kCentre.y));
    ASSERT_TRUE(slider->isDragging());
    // With tracking outside, the height no longer matters and x is clamped: 150 becomes 100, the
    // end of the track and the maximum value.
    touch(TouchDispatcher::Phase::Moved, Point(kCentre.x + 150.f, kCentre.y + 40.f));
    EXPECT_TRUE(slider->isDragging());
    EXPECT_EQ(knobX(), 100.f);
    EXPECT_EQ(slider->getValue(), 100.f);
    // A cancelled touch has to end the drag just as a finished one does.
    touch(TouchDispatcher::Phase::Cancelled, Point(kCentre.x + 150.f, kCentre.y + 40.f));
    EXPECT_FALSE(slider->isDragging());
}

}  // namespace
