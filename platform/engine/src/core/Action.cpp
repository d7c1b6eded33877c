/*
 * Turns frame time into the progress value passed to update. An interval action adds up dt and
 * reports elapsed over duration, ending at exactly 1, while an instant action reports 1 on its
 * first step. Starting an action resets its progress, so it can run again.
 */
#include "engine/Action.h"

#include <algorithm>

namespace engine {
namespace {
// dt sums in float may fall a hair short of the duration; the last frame must still reach 1.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() {
    // The original target stays set, since ActionManager::removeAction looks the action up by it.
    m_target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    // Stays 1 for a zero duration, which avoids the division and finishes on the first step.
    float t = 1.f;
    if (m_duration > 0.f && m_elapsed + kTimeEpsilon < m_duration) {
        t = std::clamp(static_cast<float>(m_elapsed / m_duration), 0.f, 1.f);
    }
    update(t);
}

bool ActionInterval::isDone() const {
    return m_elapsed + kTimeEpsilon >= m_duration;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    m_done = true;
    update(1.f);
}

}  // namespace engine
