/*
 * Changes a node's properties over time and combines actions into sequences, parallel groups and
 * loops. The simple actions compute each value in update from fixed start values and the progress
 * t, so errors do not add up from frame to frame. Sequence, Spawn and Repeat turn their own
 * progress back into seconds and derive each child's progress from that, while RepeatForever steps
 * its child directly. startWithTarget has to run before update, and the composites look at
 * m_target again after a child has run, since the child may have stopped them.
 */
#include "engine/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/ProgressProtocol.h"

namespace engine {
namespace {

// Slack in seconds for deciding that a child has ended. Progress times duration can land a hair
// short of the end, which would otherwise leave the child unfinished until a later update.
constexpr double kTimeEpsilon = 1e-6;

// Clamps before converting, because an overshooting ease can push a channel out of range: 280
// would not fit in a byte, so it becomes 255. Fractions are rounded, so 127.5 gives 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 255.f)));
}

}  // namespace

// Move

MoveTo* MoveTo::create(float duration, const Point& position) {
    MoveTo* a = makeAutoreleased<MoveTo>();
    // The action is already autoreleased, so a failed init needs no release here.
    return a->init(duration, position) ? a : nullptr;
}
bool MoveTo::init(float duration, const Point& position) {
    m_end = position;
    return initWithDuration(duration);
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    // Worked out at start rather than in init, because the path depends on where the node is when
    // the action begins. A second run from another place still ends at m_end.
    m_delta = m_end - m_start;
}
void MoveTo::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

MoveBy* MoveBy::create(float duration, const Point& delta) {
    MoveBy* a = makeAutoreleased<MoveBy>();
    return a->init(duration, delta) ? a : nullptr;
}
bool MoveBy::init(float duration, const Point& delta) {
    m_delta = delta;
    return initWithDuration(duration);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only the start is read and m_delta stays as given, so repeated runs add up: a node at 10
    // moved by 5 twice ends at 20.
    m_start = target->getPosition();
}
void MoveBy::update(float t) {
    // Sets the position outright from m_start, so position changes made by other code during the
    // move are overwritten.
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

// Scale

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    ScaleTo* a = makeAutoreleased<ScaleTo>();
    return a->init(duration, scaleX, scaleY) ? a : nullptr;
}
bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(m_startX + (m_endX - m_startX) * t);
    m_target->setScaleY(m_startY + (m_endY - m_startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    ScaleBy* a = makeAutoreleased<ScaleBy>();
    if (!a->init(duration, scaleX, scaleY)) return nullptr;
    // The factors are kept apart from m_endX and m_endY, which init has filled with the same
    // numbers but which each start replaces with absolute scales.
    a->m_factorX = scaleX;
    a->m_factorY = scaleY;
    return a;
}
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Has to follow the base call, which reads the current scale. Starting at 2 with factor 1.5
    // the run ends at 3, and the next run goes from 3 to 4.5.
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

// Rotate

RotateTo* RotateTo::create(float duration, float angle) {
    RotateTo* a = makeAutoreleased<RotateTo>();
    return a->init(duration, angle) ? a : nullptr;
}
bool RotateTo::init(float duration, float angle) {
    m_end = angle;
    return initWithDuration(duration);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The short way round: start in (-180, 180], turn by at most half a circle.
    m_start = std::fmod(target->getRotation(), 360.f);
    if (m_start > 180.f) m_start -= 360.f;
    if (m_start <= -180.f) m_start += 360.f;
    // Going from 170 to -170 gives -340 here, and adding 360 makes it 20. The node turns forward
    // through 180 and finishes at 190, the same direction as -170.
    m_diff = std::fmod(m_end - m_start, 360.f);
    if (m_diff > 180.f) m_diff -= 360.f;
    if (m_diff < -180.f) m_diff += 360.f;
}
void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_diff * t);
}

RotateBy* RotateBy::create(float duration, float delta) {
    RotateBy* a = makeAutoreleased<RotateBy>();
    return a->init(duration, delta) ? a : nullptr;
}
bool RotateBy::init(float duration, float delta) {
    m_delta = delta;
    return initWithDuration(duration);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Taken as it is, without bringing it into one circle, and m_delta is not shortened either, so
    // a delta of 720 makes two full turns.
    m_start = target->getRotation();
}
void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

// Fade and tint

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    FadeTo* a = makeAutoreleased<FadeTo>();
    return a->init(duration, opacity) ? a : nullptr;
}
bool FadeTo::init(float duration, std::uint8_t opacity) {
    m_to = opacity;
    return initWithDuration(duration);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}
void FadeTo::update(float t) {
    // Going from 200 to 100, t = 0.25 gives 200 - 25 = 175.
    if (m_target) m_target->setOpacity(toByte(m_from + (float(m_to) - float(m_from)) * t));
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* a = makeAutoreleased<FadeIn>();
    return a->initWithDuration(duration) ? a : nullptr;
}
void FadeIn::update(float t) {
    // Unlike FadeTo, this does not look at the node's current opacity: the fade runs from 0
    // whatever it was before. FadeOut likewise starts from 255.
    if (m_target) m_target->setOpacity(toByte(255.f * t));
}

FadeOut* FadeOut::create(float duration) {
    FadeOut* a = makeAutoreleased<FadeOut>();
    return a->initWithDuration(duration) ? a : nullptr;
}
void FadeOut::update(float t) {
    if (m_target) m_target->setOpacity(toByte(255.f * (1.f - t)));
}

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    TintTo* a = makeAutoreleased<TintTo>();
    return a->init(duration, Color3B{r, g, b}) ? a : nullptr;
}
bool TintTo::init(float duration, const Color3B& color) {
    m_to = color;
    return initWithDuration(duration);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}
void TintTo::update(float t) {
    if (!m_target) return;
    auto mix = [t](std::uint8_t from, std::uint8_t to) {
        return toByte(from + (float(to) - float(from)) * t);
    };
    m_target->setColor({mix(m_from.r, m_to.r), mix(m_from.g, m_to.g), mix(m_from.b, m_to.b)});
}

TintBy* TintBy::create(float duration, short deltaR, short deltaG, short deltaB) {
    TintBy* a = makeAutoreleased<TintBy>();
    return a->init(duration, deltaR, deltaG, deltaB) ? a : nullptr;
}
bool TintBy::init(float duration, short deltaR, short deltaG, short deltaB) {
    m_dr = deltaR;
    m_dg = deltaG;
    m_db = deltaB;
    return initWithDuration(duration);
}
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Color3B c = target->getColor();
    m_fromR = c.r;
    m_fromG = c.g;
    m_fromB = c.b;
}
void TintBy::update(float t) {
    if (!m_target) return;
    // A delta may be negative or lead past the range, and toByte then holds the channel at its
    // limit: 200 with a delta of 100 reaches 255 at t = 0.55 and stays there.
    m_target->setColor({toByte(m_fromR + m_dr * t), toByte(m_fromG + m_dg * t), toByte(m_fromB + m_db * t)});
}

DelayTime* DelayTime::create(float duration) {
    DelayTime* a = makeAutoreleased<DelayTime>();
    return a->initWithDuration(duration) ? a : nullptr;
}

// Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    Sequence* a = makeAutoreleased<Sequence>();
    return a->init(actions) ? a : nullptr;
}
Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    m_actions.clear();
    m_starts.clear();
    float start = 0.f;
    for (FiniteTimeAction* a : actions) {
        // Null entries are left out, so m_actions and m_starts stay the same length and share
        // their indexes.
        if (!a) continue;
        m_actions.emplace_back(a);
        // Holds the sum of the durations before this child: lengths 1, 0.5 and 2 give starts 0, 1
        // and 1.5, and a total of 3.5.
        m_starts.push_back(start);
        start += a->getDuration();
    }
    return initWithDuration(start);
}
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started here. Each one starts in update when its turn comes, so a relative
    // action reads the state its predecessor left behind.
    m_current = 0;
    m_currentStarted = false;
}
void Sequence::stop() {
    // Only the current child can still be running: those before it were stopped in update and
    // those after it have not been started.
    if (m_current < m_actions.size() && m_currentStarted && m_actions[m_current]->getTarget()) {
        m_actions[m_current]->stop();
    }
    ActionInterval::stop();
}
void Sequence::update(float t) {
    Node* target = m_target;
    if (!target) return;
    // Clamped because a surrounding ease may overshoot. Progress that moves backwards does not
    // bring back finished children, as m_current only grows during a run.
    const double now = double(std::clamp(t, 0.f, 1.f)) * m_duration;
    // Catches up on every child whose end has passed, so a long frame skips none. With lengths 1,
    // 0 and 2 and now at 1.5, the first is finished, the second runs in full and the third gets
    // (1.5 - 1) / 2 = 0.25.
    while (m_current < m_actions.size()) {
        FiniteTimeAction* a = m_actions[m_current].get();
        if (!m_currentStarted) {
            a->startWithTarget(target);
            m_currentStarted = true;
        }
        const double end = double(m_starts[m_current]) + a->getDuration();
        // At t = 1 all remaining children are finished, whatever rounding has done to their end
        // times. A zero-length child ends where it starts and takes this branch on its turn
        // instead of reaching the division below.
        if (t >= 1.f || now + kTimeEpsilon >= end) {
            // The child gets exactly 1 before it is stopped, so it lands on its end value and the
            // next child starts from there.
            a->update(1.f);
            if (!m_target) return;  // the action stopped the sequence (or its node's actions)
            a->stop();
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        a->update(static_cast<float>((now - m_starts[m_current]) / a->getDuration()));
        break;
    }
}

// Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    Spawn* a = makeAutoreleased<Spawn>();
    return a->init(actions) ? a : nullptr;
}
Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    m_actions.clear();
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        m_actions.emplace_back(a);
        // The group lasts as long as its longest child; null entries are left out, and an empty
        // list gives zero.
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared on every start so that a repeated Spawn runs all its children again.
    m_finished.assign(m_actions.size(), false);
    for (auto& a : m_actions) a->startWithTarget(target);
}
void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        // Several children may be running at once, so each is looked at; those without a target
        // have nothing left to stop.
        if (m_actions[i]->getTarget()) m_actions[i]->stop();
    }
    ActionInterval::stop();
}
void Spawn::update(float t) {
    if (!m_target) return;
    const double now = double(std::clamp(t, 0.f, 1.f)) * m_duration;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* a = m_actions[i].get();
        const float d = a->getDuration();
        // With lengths 1 and 4 and t = 0.25, now is 1: the first child is done and gets 1, while
        // the second gets 0.25. A zero-length child is done on the first update, so it is not used
        // as a divisor.
        const bool done = t >= 1.f || now + kTimeEpsilon >= d;
        a->update(done ? 1.f : static_cast<float>(now / d));
        // Leaves at once if the child stopped this Spawn, since stop has then already gone through
        // the other children.
        if (!m_target) return;
        if (done) {
            m_finished[i] = true;
            a->stop();
        }
    }
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    Repeat* a = makeAutoreleased<Repeat>();
    return a->init(action, times) ? a : nullptr;
}
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    m_inner = action;
    m_times = times;
    return initWithDuration(action ? action->getDuration() * static_cast<float>(times) : 0.f);
}
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    // With zero repeats the inner action is never started, and the loop in update does not run
    // either.
    if (m_inner && m_times > 0) m_inner->startWithTarget(target);
}
void Repeat::stop() {
    if (m_inner && m_inner->getTarget()) m_inner->stop();
    ActionInterval::stop();
}
void Repeat::update(float t) {
    Node* target = m_target;
    if (!target || !m_inner) return;
    const double d = m_inner->getDuration();
    const double now = double(std::clamp(t, 0.f, 1.f)) * m_duration;
    // Finishes every round that has passed, then sets the current one. For an inner length of 0.5
    // and 4 rounds, t = 0.7 gives now = 1.4: two rounds are complete and the third gets (1.4 -
    // 1.0) / 0.5 = 0.8. A zero-length inner action goes through all its rounds in one update.
    while (m_completed < m_times) {
        const double loopEnd = (m_completed + 1) * d;
        if (t >= 1.f || now + kTimeEpsilon >= loopEnd) {
            m_inner->update(1.f);
            if (!m_target) return;
            m_inner->stop();
            ++m_completed;
            // Starting afresh lets relative actions continue from where the last round ended.
            // After the final round the inner action is left stopped.
            if (m_completed < m_times) m_inner->startWithTarget(target);
            continue;
        }
        m_inner->update(static_cast<float>((now - m_completed * d) / d));
        break;
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    RepeatForever* a = makeAutoreleased<RepeatForever>();
    return a->init(action) ? a : nullptr;
}
bool RepeatForever::init(ActionInterval* action) {
    m_inner = action;
    // The zero is not a time limit for the inner action: step passes the real frame time straight
    // to it, and this action's update is not involved.
    return initWithDuration(0.f);
}
void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}
void RepeatForever::stop() {
    if (m_inner && m_inner->getTarget()) m_inner->stop();
    ActionInterval::stop();
}
void RepeatForever::step(float dt) {
    Node* target = m_target;
    if (!target || !m_inner) return;
    m_inner->step(dt);
    if (!m_target) return;
    if (m_inner->isDone()) {
        // Carry the time past the end into the next round, so the period stays exact.
        const float over = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(target);
        // Extra time goes only to an inner action with a length of its own. There is at most one
        // restart per call.
        if (over > 0.f && m_inner->getDuration() > 0.f) m_inner->step(over);
    }
}

// Progress

ProgressTo* ProgressTo::create(float duration, float percent) {
    ProgressTo* a = makeAutoreleased<ProgressTo>();
    return a->init(duration, percent) ? a : nullptr;
}
bool ProgressTo::init(float duration, float percent) {
    m_to = percent;
    return initWithDuration(duration);
}
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* progress = dynamic_cast<ProgressProtocol*>(target);
    // A target without the progress interface yields null, and the action then runs for its
    // duration without any effect.
    m_from = progress ? progress->getPercentage() : 0.f;
    // A full bar starts again from empty, so a repeated ProgressTo(100) keeps filling.
    if (m_from == 100.f) m_from = 0.f;
}
void ProgressTo::update(float t) {
    if (auto* progress = dynamic_cast<ProgressProtocol*>(m_target))
        progress->setPercentage(m_from + (m_to - m_from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    ProgressFromTo* a = makeAutoreleased<ProgressFromTo>();
    return a->init(duration, fromPercent, toPercent) ? a : nullptr;
}
bool ProgressFromTo::init(float duration, float fromPercent, float toPercent) {
    // Both ends are fixed by the caller and the current percentage is not read, so each run covers
    // the same range.
    m_from = fromPercent;
    m_to = toPercent;
    return initWithDuration(duration);
}
void ProgressFromTo::update(float t) {
    if (auto* progress = dynamic_cast<ProgressProtocol*>(m_target))
        progress->setPercentage(m_from + (m_to - m_from) * t);
}

// Camera

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    OrbitCamera* a = makeAutoreleased<OrbitCamera>();
    return a->init(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX) ? a : nullptr;
}
bool OrbitCamera::init(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                       float angleX, float deltaAngleX) {
    m_radius = radius;
    m_deltaRadius = deltaRadius;
    m_angleZ = angleZ;
    m_deltaAngleZ = deltaAngleZ;
    m_angleX = angleX;
    m_deltaAngleX = deltaAngleX;
    return initWithDuration(duration);
}
void OrbitCamera::update(float t) {
    if (!m_target) return;
    // The base values are absolute and come from init, so the orbit begins at them wherever the
    // camera was before.
    m_target->getCamera()->setOrbit(m_radius + m_deltaRadius * t, m_angleZ + m_deltaAngleZ * t,
                                    m_angleX + m_deltaAngleX * t);
}

// Animate

Animate* Animate::create(Animation* animation) {
    Animate* a = makeAutoreleased<Animate>();
    return a->init(animation) ? a : nullptr;
}
bool Animate::init(Animation* animation) {
    m_animation = animation;
    m_splitTimes.clear();
    if (!animation) return initWithDuration(0.f);
    const float total = animation->getTotalDelayUnits();
    float accumulated = 0.f;
    for (const auto& frame : animation->getFrames()) {
        // Marks when a frame appears, as a fraction of one loop: delays of 1, 1 and 2 units give
        // 0, 0.25 and 0.5. If there is no delay in total, all marks are 0 and the first update
        // runs through to the last frame.
        m_splitTimes.push_back(total > 0.f ? accumulated / total : 0.f);
        accumulated += frame->getDelayUnits();
    }
    // A loop count of 0 is treated as 1, here and in update, so the two must stay in step.
    return initWithDuration(animation->getDuration() *
                            static_cast<float>(std::max(1u, animation->getLoops())));
}
void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_nextFrame = 0;
    m_executedLoops = 0;
    auto* display = dynamic_cast<SpriteFrameDisplay*>(target);
    m_originalFrame = display ? display->currentAnimationFrame() : nullptr;
}
void Animate::stop() {
    // Restoring comes before the base stop because it still needs m_target.
    if (m_target && m_animation && m_animation->getRestoreOriginalFrame() && m_originalFrame) {
        if (auto* display = dynamic_cast<SpriteFrameDisplay*>(m_target))
            display->showAnimationFrame(m_originalFrame.get());
    }
    ActionInterval::stop();
}
void Animate::update(float t) {
    auto* display = dynamic_cast<SpriteFrameDisplay*>(m_target);
    if (!display || !m_animation) return;
    t = std::clamp(t, 0.f, 1.f);
    const unsigned loops = std::max(1u, m_animation->getLoops());
    // Turns overall progress into progress within a loop: with 3 loops, t = 0.5 gives scaled 1.5,
    // so loop 1 at 0.5. t = 1 is kept out, since it would count as the start of a fourth loop
    // instead of the end of the third.
    if (t < 1.f && loops > 1) {
        const float scaled = t * static_cast<float>(loops);
        const auto loop = static_cast<unsigned>(scaled);
        // A new loop begins again at the first frame. Frames of the previous loop that were not
        // reached by then are dropped.
        if (loop > m_executedLoops) {
            m_nextFrame = 0;
            m_executedLoops = loop;
        }
        t = scaled - static_cast<float>(loop);
    }
    const auto& frames = m_animation->getFrames();
    const int count = static_cast<int>(frames.size());
    for (int i = m_nextFrame; i < count; ++i) {
        // The marks never decrease, so the first one still ahead ends the search. Frames passed
        // since the last update are shown in order, and the latest stays on display.
        if (m_splitTimes[static_cast<std::size_t>(i)] > t) break;
        display->showAnimationFrame(frames[static_cast<std::size_t>(i)]->getSpriteFrame());
        m_nextFrame = i + 1;
        if (!m_target) return;
    }
}

}  // namespace engine
