/*
 * Turns touches on a track, or a value set by code, into a knob position and a number between a
 * minimum and a maximum. The node's origin is the middle of the track, so knob positions run from
 * minus half to plus half the track width. SetValue goes from value to position and setValueByX
 * from position to value; both finish by calling the target's selector. Touch handlers pass
 * through setValueByX while a drag is active.
 */
#include "qelkit/CCSlider.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace qelkit {

namespace {

/// Hands a new slider to the pool when its initialisation worked, else drops it.
CCSlider* pendingOrNull(CCSlider* slider, bool initialised) {
    if (!initialised) {
        slider->release();
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

}  // namespace

CCSlider* CCSlider::SliderWithFiles(const std::string& trackFile, const std::string& knobFile,
                                    engine::Ref* target, engine::SEL_MenuHandler selector) {
    auto* slider = new CCSlider();
    return pendingOrNull(slider, slider->InitWithFiles(trackFile, knobFile, target, selector));
}

CCSlider* CCSlider::SliderWithSprites(engine::Sprite* track, engine::Sprite* knob, engine::Ref* target,
                                      engine::SEL_MenuHandler selector) {
    auto* slider = new CCSlider();
    return pendingOrNull(slider, slider->InitWithSprites(track, knob, target, selector));
}

bool CCSlider::InitWithFiles(const std::string& trackFile, const std::string& knobFile, engine::Ref* target,
                             engine::SEL_MenuHandler selector) {
    return InitWithSprites(engine::Sprite::create(trackFile), engine::Sprite::create(knobFile), target,
                           selector);
}

bool CCSlider::InitWithSprites(engine::Sprite* track, engine::Sprite* knob, engine::Ref* target,
                               engine::SEL_MenuHandler selector) {
    // Refused before any member is set or child added, so a null sprite from InitWithFiles ends
    // here too.
    if (!track || !knob || !Node::init()) return false;
    m_target = target;
    m_selector = selector;
    m_minValue = 0.f;
    m_maxValue = kInitialMaximum;
    m_track = track;
    m_knob = knob;
    addChild(track);
    addChild(knob);
    m_trackWidth = track->getContentSize().width;
    m_trackHeight = track->getContentSize().height;
    // A new slider starts disabled: SetValue and touches have no effect until it is enabled.
    m_enabled = false;
    return true;
}

void CCSlider::SetValue(float value) {
    if (!m_enabled || !std::isfinite(value)) return;
    // The minimum is applied last, so it wins if the two limits are ever crossed; the range is
    // then negative and the knob goes to the left end.
    if (value > m_maxValue) value = m_maxValue;
    if (value < m_minValue) value = m_minValue;
    m_value = value;
    const float range = m_maxValue - m_minValue;
    const float fraction = range > 0.f ? (value - m_minValue) / range : 0.f;
    // With a track 200 wide and limits 0 to 10, the value 7.5 gives the fraction 0.75 and the knob
    // position 150 - 100 = 50.
    moveKnobTo(fraction * m_trackWidth - m_trackWidth * 0.5f);
    notify();
}

// The inverse of SetValue, with `x` in node space. It doesn't check whether the slider is enabled;
// the touch handlers do that first.
void CCSlider::setValueByX(float x) {
    if (!std::isfinite(x)) return;
    const float half = m_trackWidth * 0.5f;
    if (x > half) x = half;
    if (x < -half) x = -half;
    moveKnobTo(x);
    // On a track 200 wide, x = 50 gives (50 + 100) / 200 = 0.75. A track without width yields the
    // minimum instead of a division by zero.
    const float fraction = m_trackWidth > 0.f ? (x + half) / m_trackWidth : 0.f;
    m_value = fraction * (m_maxValue - m_minValue) + m_minValue;
    notify();
}

void CCSlider::moveKnobTo(float x) {
    if (m_knob) m_knob->setPosition(x, m_knob->getPositionY());
}

void CCSlider::notify() {
    if (m_target && m_selector) (m_target->*m_selector)(this);
}

engine::Point CCSlider::getTouchPoint(engine::Touch* touch) const {
    return engine::Director::getInstance()->convertToGL(touch->getLocationInView());
}

bool CCSlider::containsPoint(const engine::Point& point) const {
    // Centred on the origin: a 200 by 20 track covers -100 to 100 and -10 to 10.
    const engine::Rect track(-m_trackWidth * 0.5f, -m_trackHeight * 0.5f, m_trackWidth, m_trackHeight);
    return track.containsPoint(convertToNodeSpace(point));
}

bool CCSlider::knobTouched(const engine::Point& point) const {
    if (!m_knob || !containsPoint(point)) return false;
    // Only the horizontal distance counts: a knob 40 wide at x = 50 is hit between 30 and 70, ends
    // excluded.
    const float distance = std::fabs(convertToNodeSpace(point).x - m_knob->getPositionX());
    return distance < m_knob->getContentSize().width * 0.5f;
}

void CCSlider::onEnter() {
    Node::onEnter();
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

void CCSlider::onExit() {
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
    Node::onExit();
}

bool CCSlider::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isVisible() || !m_enabled) return false;
    const engine::Point point = getTouchPoint(touch);
    if (!containsPoint(point)) return false;
    if (m_jumpOnTap) {
        setValueByX(convertToNodeSpace(point).x);
        m_dragging = true;
        return true;
    }
    // Without jump-on-tap, a touch on the bare track is declined and leaves the value alone.
    m_dragging = knobTouched(point);
    return m_dragging;
}

void CCSlider::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!isVisible() || !m_enabled || !m_dragging) return;
    const engine::Point point = getTouchPoint(touch);
    // Leaving the track ends the drag for good: coming back with the same touch doesn't resume it.
    if (!m_trackOutside && !containsPoint(point)) {
        m_dragging = false;
        return;
    }
    setValueByX(convertToNodeSpace(point).x);
}

void CCSlider::ccTouchEnded(engine::Touch*, engine::Event*) {
    m_dragging = false;
}

void CCSlider::ccTouchCancelled(engine::Touch*, engine::Event*) {
    m_dragging = false;
}

}  // namespace qelkit
