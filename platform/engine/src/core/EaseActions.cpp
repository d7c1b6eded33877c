/*
 * Bends the timing of interval actions: an ease wraps an inner action, takes linear progress in
 * update, runs it through its ease curve and hands the result to the inner action. The curves are
 * either free functions in the easing namespace or powers computed in the ease methods themselves.
 * Start and stop are passed on as well, so the inner action works on the same target as its
 * wrapper.
 */
#include "engine/EaseActions.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace easing {

float bounceOut(float t) {
    // Four parabolic arcs, each lower than the one before.
    constexpr float k = 7.5625f;
    // k is 2.75 squared, so this arc reaches exactly 1 at t = 1 / 2.75. The next arc begins there
    // at 0.25 + 0.75 = 1, which keeps the curve unbroken.
    if (t < 1.f / 2.75f) return k * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) {
    // Turns bounceOut round in both time and value, so bounceIn(0.25) is 1 - bounceOut(0.75),
    // about 0.027.
    return 1.f - bounceOut(1.f - t);
}

float bounceInOut(float t) {
    if (t < 0.5f) return bounceIn(t * 2.f) * 0.5f;
    return bounceOut(t * 2.f - 1.f) * 0.5f + 0.5f;
}

namespace {
constexpr float kOvershoot = 1.70158f;
}

float backIn(float t) {
    // The result dips below 0 early on: at t = 0.5 it is 0.25 * (1.351 - 1.702), about -0.088.
    // Inner actions must therefore cope with progress outside 0 to 1.
    return t * t * ((kOvershoot + 1.f) * t - kOvershoot);
}

float backOut(float t) {
    t -= 1.f;
    return t * t * ((kOvershoot + 1.f) * t + kOvershoot) + 1.f;
}

float elasticIn(float t, float period) {
    // The ends are returned exactly, because the decaying sine can leave a small remainder at t =
    // 0.
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    // With this quarter-period shift the sine is at -1 when t reaches 1, so the negated result
    // meets 1.
    const float s = period / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * std::numbers::pi_v<float> / period);
}

float elasticOut(float t, float period) {
    if (t <= 0.f || t >= 1.f) return t <= 0.f ? 0.f : 1.f;
    const float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * std::numbers::pi_v<float> / period) + 1.f;
}

}  // namespace easing

namespace {
template <class T>
T* make(ActionInterval* inner) {
    T* a = new T();
    if (!a->init(inner)) {
        // On failure the reference from new is dropped at once; on success autorelease gives it up
        // later, so a caller that keeps the action needs its own reference.
        a->release();
        return nullptr;
    }
    a->autorelease();
    return a;
}
template <class T>
T* make(ActionInterval* inner, float parameter) {
    T* a = new T();
    if (!a->init(inner, parameter)) {
        a->release();
        return nullptr;
    }
    a->autorelease();
    return a;
}
}  // namespace

bool ActionEase::init(ActionInterval* inner) {
    m_inner = inner;
    return initWithDuration(inner ? inner->getDuration() : 0.f);
}
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}
void ActionEase::stop() {
    // An inner action that has already lost its target is not stopped a second time.
    if (m_inner && m_inner->getTarget()) m_inner->stop();
    ActionInterval::stop();
}
void ActionEase::update(float t) {
    if (m_target && m_inner) m_inner->update(ease(t));
}

bool EaseRateAction::init(ActionInterval* inner, float rate) {
    m_rate = rate;
    return ActionEase::init(inner);
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return make<EaseIn>(inner, rate);
}
float EaseIn::ease(float t) const {
    return std::pow(t, m_rate);
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return make<EaseOut>(inner, rate);
}
float EaseOut::ease(float t) const {
    return std::pow(t, 1.f / m_rate);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return make<EaseInOut>(inner, rate);
}
float EaseInOut::ease(float t) const {
    // With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 0.875, so the halves
    // mirror each other.
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, m_rate);
    return 1.f - 0.5f * std::pow(2.f - t, m_rate);
}

EaseBounceIn* EaseBounceIn::create(ActionInterval* inner) {
    return make<EaseBounceIn>(inner);
}
float EaseBounceIn::ease(float t) const {
    return easing::bounceIn(t);
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    return make<EaseBounceOut>(inner);
}
float EaseBounceOut::ease(float t) const {
    return easing::bounceOut(t);
}

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* inner) {
    return make<EaseBounceInOut>(inner);
}
float EaseBounceInOut::ease(float t) const {
    return easing::bounceInOut(t);
}

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    return make<EaseBackIn>(inner);
}
float EaseBackIn::ease(float t) const {
    return easing::backIn(t);
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return make<EaseBackOut>(inner);
}
float EaseBackOut::ease(float t) const {
    return easing::backOut(t);
}

bool EaseElastic::init(ActionInterval* inner, float period) {
    // The elastic curves divide by the period, so zero or a negative value falls back to 0.3.
    m_period = period > 0.f ? period : 0.3f;
    return ActionEase::init(inner);
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period) {
    return make<EaseElasticIn>(inner, period);
}
float EaseElasticIn::ease(float t) const {
    return easing::elasticIn(t, m_period);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    return make<EaseElasticOut>(inner, period);
}
float EaseElasticOut::ease(float t) const {
    return easing::elasticOut(t, m_period);
}

}  // namespace engine
