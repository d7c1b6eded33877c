/*
 * Checks the slider's value rules, its drawing and its behaviour under touch. The setters are
 * tried on a slider off the stage; drags need one placed by placeSlider, because touches travel
 * through the shared dispatcher in world coordinates. Points are chosen on the slider's own axis
 * and converted, so the same drag works at any rotation. What the slider does is read from its
 * value, from its thumb and from the listener, which stores each (tag, value) report in order.
 * Every injected touch phase is followed by a frame before the result is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "ControlStageTest.h"
#include "controls/QelCCControlSlider.h"
#include "engine/TargetedTouchDelegate.h"

using engine::Point;
using engine::TouchDispatcher;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// Hears the slider: every (tag, value) reported.
class Listener : public QelCCControlSliderDelegate {
  public:
    void handleSliderUpdate(unsigned tag, float value) override { updates.emplace_back(tag, value); }
    std::vector<std::pair<unsigned, float>> updates;
};

/// A control target: must never be called by the slider.
class Target : public engine::Ref {
  public:
    void fired(engine::Ref*, unsigned) { ++calls; }
    int calls = 0;
};

/// A handler beside the slider: whether it saw the touch begin, and whether the slider had
/// already taken it by then.
class Probe : public engine::TargetedTouchDelegate {
  public:
    explicit Probe(QelCCControlSlider* slider, bool claims) : m_slider(slider), m_claims(claims) {}
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        // Reading the state at this moment shows the order: true means that the slider had taken
        // the touch before the probe was offered it. Read after the frame, it could not tell who
        // came first.
        sliderFirst = m_slider->isSelected();
        // With a swallowing registration, claiming here keeps the touch from handlers of higher
        // priority number.
        return m_claims;
    }
    int began = 0;
    bool sliderFirst = false;

  private:
    QelCCControlSlider* m_slider;
    bool m_claims;
};

class ControlSliderTest : public zelvaro::test::ControlStageTest {
  protected:
    /// A 200-point track with a 20-point thumb, reporting to the listener.
    QelCCControlSlider* makeSlider(float trackWidth = 200.f, float thumbWidth = 20.f) {
        return QelCCControlSlider::create(&listener, box(trackWidth, 12.f), box(trackWidth, 12.f),
                                          box(thumbWidth, 20.f), 5);
    }
    /// The slider on stage at the middle of the window, turned by `rotation` degrees.
    QelCCControlSlider* placeSlider(float rotation = 0.f, float trackWidth = 200.f, float thumbWidth = 20.f) {
        engine::Layer* layer = stage();  // before the slider: its frames drain the pool
        QelCCControlSlider* slider = makeSlider(trackWidth, thumbWidth);
        slider->setPosition(240.f, 160.f);
        slider->setRotation(rotation);
        layer->addChild(slider);
        frame();
        // Drops whatever creation and placing may have reported, so that a test sees just the
        // updates it causes itself.
        listener.updates.clear();
        return slider;
    }
    /// A world point at the slider's own x and the thumb's height.
    static Point along(QelCCControlSlider* slider, float x) {
        // The conversion includes position and rotation, so callers can think in local x: on a
        // 200-point track, 10 is the thumb's centre at value 0 and 190 its centre at value 1.
        return slider->convertToWorldSpace(Point(x, slider->getThumbSprite()->getPositionY()));
    }
    /// Presses at local x `from`, drags to `to`, lets go.
    static void drag(QelCCControlSlider* slider, float from, float to) {
        auto* touches = TouchDispatcher::getInstance();
        // Each phase gets its own frame, so the press is handled before the move and the move
        // before the release.
        touches->injectTouchBegan(1, along(slider, from));
        frame();
        touches->injectTouchMoved(1, along(slider, to));
        frame();
        touches->injectTouchEnded(1, along(slider, to));
        frame();
    }

    Listener listener;
};

TEST_F(ControlSliderTest, ValuesAreClampedReportedAndNonNumbersIgnored) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(QelCCControlSlider*);
        float value, minimum, maximum, minimumAllowed, maximumAllowed;
        bool reported;
    };
    // The crossed cases show how the bounds give way. A minimum of 2 over a maximum of 1 moves the
    // maximum to 3 and the allowed minimum to 2, while the allowed maximum stays at 1 and the
    // value becomes 2. A maximum of -1 mirrors this: the minimum goes to -2, the allowed maximum
    // to -1, and the allowed minimum stays at 0. NaN and infinity change nothing and are not
    // reported.
    const Case cases[] = {
        {"above the range", [](QelCCControlSlider* s) { s->setValue(1.7f); }, 1.f, 0.f, 1.f, 0.f, 1.f, true},
        {"below the range", [](QelCCControlSlider* s) { s->setValue(-3.f); }, 0.f, 0.f, 1.f, 0.f, 1.f, true},
        {"end value", [](QelCCControlSlider* s) { s->setEndValue(0.3f); }, 0.3f, 0.f, 1.f, 0.f, 1.f, true},
        {"minimum over the maximum", [](QelCCControlSlider* s) { s->setMinimumValue(2.f); }, 2.f, 2.f, 3.f,
         2.f, 1.f, true},
        {"maximum under the minimum", [](QelCCControlSlider* s) { s->setMaximumValue(-1.f); }, -1.f, -2.f,
         -1.f, 0.f, -1.f, true},
        {"value NaN", [](QelCCControlSlider* s) { s->setValue(kNaN); }, 0.f, 0.f, 1.f, 0.f, 1.f, false},
        {"value infinite", [](QelCCControlSlider* s) { s->setValue(std::numeric_limits<float>::infinity()); },
         0.f, 0.f, 1.f, 0.f, 1.f, false},
        {"minimum NaN", [](QelCCControlSlider* s) { s->setMinimumValue(kNaN); }, 0.f, 0.f, 1.f, 0.f, 1.f,
         false},
        {"maximum NaN", [](QelCCControlSlider* s) { s->setMaximumValue(kNaN); }, 0.f, 0.f, 1.f, 0.f, 1.f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QelCCControlSlider* slider = makeSlider();
        ASSERT_NE(slider, nullptr);
        slider->setTag(9);
        // Clears anything sent while the slider was being set up, because exactly one report per
        // accepted change is expected below.
        listener.updates.clear();
        c.apply(slider);
        EXPECT_FLOAT_EQ(slider->getValue(), c.value);
        EXPECT_FLOAT_EQ(slider->getMinimumValue(), c.minimum);
        EXPECT_FLOAT_EQ(slider->getMaximumValue(), c.maximum);
        EXPECT_FLOAT_EQ(slider->getMinimumAllowedValue(), c.minimumAllowed);
        EXPECT_FLOAT_EQ(slider->getMaximumAllowedValue(), c.maximumAllowed);
        // This one is fatal on purpose: the lines after it read updates[0], which must exist.
        ASSERT_EQ(listener.updates.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(listener.updates[0].first, 9u);
            EXPECT_FLOAT_EQ(listener.updates[0].second, c.value);
        }
    }
}

// Without overlap the thumb's centre travels from 10 to 190, so x = 10 + value * 180 and 0.5 gives
// 100. With overlap it runs over the full track: 0.25 * 200 = 50. When thumb and track are equally
// wide the travel is 0 and x stays at 10 whatever the value.
TEST_F(ControlSliderTest, ThumbAndFillFollowTheValue) {
    struct Case {
        float trackWidth, thumbWidth;
        bool overlap;
        float value, thumbX;
    };
    const Case cases[] = {
        {200.f, 20.f, false, 0.5f, 100.f},
        {200.f, 20.f, false, 0.f, 10.f},
        {200.f, 20.f, false, 1.f, 190.f},
        {200.f, 20.f, true, 0.25f, 50.f},
        // A thumb as wide as the track: no travel, no division by zero.
        {20.f, 20.f, false, 0.7f, 10.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trackWidth << "/" << c.thumbWidth << " at " << c.value);
        QelCCControlSlider* slider = makeSlider(c.trackWidth, c.thumbWidth);
        slider->setAllowThumbOverlap(c.overlap);
        slider->setValue(c.value);
        EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionX(), c.thumbX);
        // The fill is cut to the width at which the thumb's centre stands, so it ends under the
        // thumb.
        EXPECT_FLOAT_EQ(slider->getProgressSprite()->getTextureRect().size.width, c.thumbX);
        EXPECT_EQ(slider->getThumbSprite()->getTag(), QelCCControlSlider::kThumbTag);
    }
}

TEST_F(ControlSliderTest, DragsAlongItsOwnAxisHoweverItIsTurned) {
    for (const float rotation : {0.f, 270.f}) {
        SCOPED_TRACE(rotation);
        QelCCControlSlider* slider = placeSlider(rotation);
        const float thumbX = slider->getThumbSprite()->getPositionX();  // 10 at value 0
        drag(slider, thumbX, thumbX + 90.f);
        // Grabbed at the thumb's centre: the thumb follows the finger, 90 of 180 points.
        EXPECT_NEAR(slider->getValue(), 0.5f, 1e-4f);
        EXPECT_NEAR(slider->getThumbSprite()->getPositionX(), thumbX + 90.f, 1e-2f);
        ASSERT_FALSE(listener.updates.empty());
        EXPECT_NEAR(listener.updates.back().second, 0.5f, 1e-4f);
        // Letting go has to undo the drag state: no longer selected, and the thumb back from its
        // tint to white.
        EXPECT_FALSE(slider->isSelected());
        EXPECT_EQ(slider->getThumbSprite()->getColor(), engine::Color3B::white());
        slider->removeFromParent();
    }
}

// The finger moves 5 points along world x, which leaves its place on the slider's turned axis
// unchanged, so the value stays 0. The last two checks confirm the premise: 50 points further
// along the axis have the same world x and a greater y.
TEST_F(ControlSliderTest, TurnedByTheTableAFingerAcrossItsAxisDoesNotMoveIt) {
    QelCCControlSlider* slider = placeSlider(270.f);
    const Point start = along(slider, slider->getThumbSprite()->getPositionX());
    // Turned 270 degrees the slider's axis runs up the window: a move along world x is across it.
    const Point across(start.x + 5.f, start.y);
    auto* touches = TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, start);
    frame();
    touches->injectTouchMoved(1, across);
    frame();
    touches->injectTouchEnded(1, across);
    frame();
    EXPECT_NEAR(slider->getValue(), 0.f, 1e-4f);
    const Point up = along(slider, slider->getThumbSprite()->getPositionX() + 50.f);
    EXPECT_NEAR(up.x, start.x, 1e-3f);
    EXPECT_GT(up.y, start.y);
}

// The press is 30 points to the right of the thumb, and the expected offset of -0.15 equals (100 -
// 130) / 200, a share of the track and not of the 180 points of travel.
TEST_F(ControlSliderTest, GrabOffsetShiftsTheWholeDrag) {
    QelCCControlSlider* slider = placeSlider();
    slider->setValue(0.5f);  // thumb at 100
    auto* touches = TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, along(slider, 130.f));
    frame();
    ASSERT_TRUE(slider->isDragging());
    EXPECT_FLOAT_EQ(slider->getGrabOffset(), -0.15f);
    EXPECT_EQ(slider->getThumbSprite()->getColor(), (engine::Color3B{255, 200, 200}));
    touches->injectTouchMoved(1, along(slider, 145.f));
    frame();
    // x moved by -0.15 points, the value lowered by 0.15.
    const float x = 145.f - 0.15f - 10.f;
    EXPECT_NEAR(slider->getValue(), -0.15f + x / 180.f, 1e-4f);
    touches->injectTouchEnded(1, along(slider, 145.f));
    frame();
}

// The allowed bounds cap a drag inside the full range of 0 to 1. With 0.6 and 0.4 crossed, a drag
// far to the right ends at 0.6, because the allowed minimum has the last word. With no travel at
// all the value settles on the allowed minimum, 0.25.
TEST_F(ControlSliderTest, AllowedBoundsLimitTheDrag) {
    struct Case {
        const char* name;
        float trackWidth, minimumAllowed, maximumAllowed, to, expected;
    };
    const Case cases[] = {
        {"beyond the right end", 200.f, 0.f, 0.8f, 400.f, 0.8f},
        {"crossed bounds: the minimum wins", 200.f, 0.6f, 0.4f, 400.f, 0.6f},
        {"thumb as wide as the track", 20.f, 0.25f, 1.f, 60.f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QelCCControlSlider* slider = placeSlider(0.f, c.trackWidth, 20.f);
        slider->setMinimumAllowedValue(c.minimumAllowed);
        slider->setMaximumAllowedValue(c.maximumAllowed);
        drag(slider, slider->getThumbSprite()->getPositionX(), c.to);
        EXPECT_FLOAT_EQ(slider->getValue(), c.expected);
        // A thumb as wide as the track leaves a travel of 0, and a division by that would show up
        // here as NaN or infinity.
        EXPECT_TRUE(std::isfinite(slider->getThumbSprite()->getPositionX()));
        slider->removeFromParent();
    }
}

// The area that accepts a press is larger than the thumb: local x 55 still starts a drag and 65
// does not. Being disabled or invisible refuses the press even on the thumb's centre.
TEST_F(ControlSliderTest, TouchesOutsideTheHitAreaOrWhileOffAreLeftAlone) {
    struct Case {
        const char* name;
        bool enabled, visible;
        float touchX;  // local; the thumb's centre is 10, its box 0 to 20
        bool drags;
    };
    const Case cases[] = {
        {"on the thumb", true, true, 10.f, true},
        {"beside it, in the fourfold area", true, true, 55.f, true},
        {"beyond the fourfold area", true, true, 65.f, false},
        {"disabled", false, true, 10.f, false},
        {"invisible", true, false, 10.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QelCCControlSlider* slider = placeSlider();
        slider->setEnabled(c.enabled);
        slider->setVisible(c.visible);
        TouchDispatcher::getInstance()->injectTouchBegan(1, along(slider, c.touchX));
        frame();
        EXPECT_EQ(slider->isDragging(), c.drags);
        // Only being disabled dims the thumb, to 128; the invisible slider keeps its opacity of
        // 255.
        EXPECT_EQ(slider->getThumbSprite()->getOpacity(), c.enabled ? 255 : 128);
        TouchDispatcher::getInstance()->injectTouchEnded(1, along(slider, c.touchX));
        frame();
        slider->removeFromParent();
    }
}

// The tag is set after the slider was created and placed, so the reports must carry the tag it has
// at the time of the drag.
TEST_F(ControlSliderTest, DelegateHearsTheSlidersOwnTagAndTargetsNeverFire) {
    QelCCControlSlider* slider = placeSlider();
    slider->setTag(77);
    Target target;
    // The mask 0x1FF sets the nine lowest event bits, so the target is signed up for all of those
    // at once and still must not be called.
    slider->addTargetWithActionForControlEvents(&target, cccontrol_selector(Target::fired), 0x1FF);
    drag(slider, 10.f, 100.f);
    ASSERT_FALSE(listener.updates.empty());
    for (const auto& update : listener.updates) EXPECT_EQ(update.first, 77u);  // not the thumb's 5 or 431
    EXPECT_EQ(target.calls, 0);
}

// The probe priorities lie one step to either side of the slider's, -2047 and -2049 around the
// default, -20008 and -20010 around -20009. This pins the slider's place in the order exactly. One
// step behind, the probe sees the touch after the slider has taken it; one step ahead, it swallows
// the touch and the slider never starts.
TEST_F(ControlSliderTest, RegistersAtItsPriorityWithoutSwallowing) {
    struct Case {
        const char* name;
        int setPriority;  // 0: left at the default
        int probePriority;
        bool probeClaims;
        bool sliderDrags, sliderFirst;
    };
    const Case cases[] = {
        {"default, probe just after", 0, -2047, true, true, true},
        {"default, swallowing probe just before", 0, -2049, true, false, false},
        {"set by the table, probe just after", -20009, -20008, true, true, true},
        {"set by the table, swallowing probe just before", -20009, -20010, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Layer* layer = stage();
        QelCCControlSlider* slider = makeSlider();
        // Set before the slider is added to the layer, so that the priority is already there when
        // the slider goes on stage.
        if (c.setPriority != 0) slider->setTouchPriority(c.setPriority);
        slider->setPosition(240.f, 160.f);
        layer->addChild(slider);
        frame();
        Probe probe(slider, c.probeClaims);
        TouchDispatcher::getInstance()->addTargetedDelegate(&probe, c.probePriority, true);
        TouchDispatcher::getInstance()->injectTouchBegan(1, along(slider, 10.f));
        frame();
        EXPECT_EQ(slider->isDragging(), c.sliderDrags);
        EXPECT_EQ(probe.began, 1);  // the slider never swallows
        EXPECT_EQ(probe.sliderFirst, c.sliderFirst);
        TouchDispatcher::getInstance()->injectTouchEnded(1, along(slider, 10.f));
        frame();
        // The probe lives only for this pass of the loop, so the dispatcher must let go of it
        // before it is destroyed.
        TouchDispatcher::getInstance()->removeDelegate(&probe);
        frame();
    }
}

// Called without arguments, create supplies its own pictures and priority. Registration follows
// the stage: present one frame after addChild, gone one frame after removal.
TEST_F(ControlSliderTest, DefaultPicturesAndLeavingTheStageUnregisters) {
    engine::Layer* layer = stage();
    QelCCControlSlider* slider = QelCCControlSlider::create();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getBackgroundSprite()->getTextureName(), "popover_slider_bg_leer.png");
    EXPECT_EQ(slider->getProgressSprite()->getTextureName(), "popover_slider_bg_voll.png");
    EXPECT_EQ(slider->getThumbSprite()->getTextureName(), "popover_slider.png");
    EXPECT_EQ(slider->getTouchPriority(), QelCCControlSlider::kDefaultTouchPriority);
    layer->addChild(slider);
    frame();
    EXPECT_TRUE(TouchDispatcher::getInstance()->isRegistered(slider));
    slider->removeFromParent();
    frame();
    EXPECT_FALSE(TouchDispatcher::getInstance()->isRegistered(slider));
}

}  // namespace
