/*
 * Plays named timelines that animate node properties. Sequences, keyframe tracks and base values
 * are added first; running a sequence then restores what it does not animate and schedules step on
 * the root node. Each step blends from the old values during the tween, or samples the tracks at
 * the elapsed time. At the end, finish applies the last values, tells the listeners and may start
 * the next sequence. m_running names the current sequence, and an empty name means that nothing is
 * playing.
 */
#include "engine/SceneAnimationManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneAnimationManagerDelegate.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace engine {

namespace {

constexpr const char* kTimerKey = "SceneAnimationManager";

float lerp(float a, float b, float f) {
    return a + (b - a) * f;
}

std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float f) {
    // Rounds to the nearest value and clamps before narrowing, so a factor outside 0 to 1 cannot
    // wrap a colour channel round.
    return static_cast<std::uint8_t>(std::clamp(std::lround(lerp(a, b, f)), 0L, 255L));
}

SceneAnimationManager::Value interpolate(const SceneAnimationManager::Value& a,
                                         const SceneAnimationManager::Value& b, float f) {
    // Values of different kinds cannot be blended, so the old one holds until the factor reaches
    // 1. This also keeps the std::get calls below from throwing.
    if (a.index() != b.index()) return f < 1.f ? a : b;
    if (auto* pa = std::get_if<Point>(&a)) {
        const Point& pb = std::get<Point>(b);
        return Point(lerp(pa->x, pb.x, f), lerp(pa->y, pb.y, f));
    }
    if (auto* fa = std::get_if<float>(&a)) return lerp(*fa, std::get<float>(b), f);
    if (auto* ca = std::get_if<Color3B>(&a)) {
        const Color3B& cb = std::get<Color3B>(b);
        return Color3B{lerpByte(ca->r, cb.r, f), lerpByte(ca->g, cb.g, f), lerpByte(ca->b, cb.b, f)};
    }
    // Flags and frames change at the keyframe.
    return f < 1.f ? a : b;
}

// Needs at least one keyframe, which addKeyframes ensures, and expects them in order of time.
// Times outside the track hold the first or last value. With keyframes at 1 and 3, time 1.5 gives
// the factor (1.5 - 1) / (3 - 1) = 0.25, so a rotation from 0 to 90 reads 22.5.
SceneAnimationManager::Value valueAt(const std::vector<SceneAnimationManager::Keyframe>& frames, float time) {
    if (time <= frames.front().time) return frames.front().value;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const auto& k0 = frames[i - 1];
        const auto& k1 = frames[i];
        if (time < k1.time) {
            // The later keyframe's instant flag decides whether the span jumps. The time test also
            // avoids dividing by zero when two keyframes share a time.
            if (k1.instant || k1.time <= k0.time) return k0.value;
            return interpolate(k0.value, k1.value, (time - k0.time) / (k1.time - k0.time));
        }
    }
    return frames.back().value;
}

}  // namespace

SceneAnimationManager* SceneAnimationManager::create() {
    auto* manager = new SceneAnimationManager();
    manager->autorelease();
    return manager;
}

SceneAnimationManager::~SceneAnimationManager() = default;

void SceneAnimationManager::addSequence(Sequence sequence) {
    m_sequences.push_back(std::move(sequence));
}

const SceneAnimationManager::Sequence* SceneAnimationManager::getSequence(const std::string& name) const {
    for (const auto& s : m_sequences)
        if (s.name == name) return &s;
    return nullptr;
}

void SceneAnimationManager::addKeyframes(const std::string& sequence, Node* node, const std::string& property,
                                         std::vector<Keyframe> keyframes) {
    if (!node || keyframes.empty()) return;
    m_tracks[sequence].push_back(Track{node, property, std::move(keyframes)});
}

void SceneAnimationManager::setBaseValue(Value value, Node* node, const std::string& property) {
    for (auto& t : m_baseValues) {
        // One base value is kept for each node and property; setting it again replaces the old
        // one. It is stored as a track with a single keyframe at time 0.
        if (t.node == node && t.property == property) {
            t.keyframes = {Keyframe{0.f, std::move(value), false}};
            return;
        }
    }
    m_baseValues.push_back(Track{node, property, {Keyframe{0.f, std::move(value), false}}});
}

bool SceneAnimationManager::runAnimationsForSequenceNamed(const char* name) {
    return runAnimationsForSequenceNamedTweenDuration(name, 0.f);
}

bool SceneAnimationManager::runAnimationsForSequenceNamedTweenDuration(const char* name,
                                                                       float tweenDuration) {
    const Sequence* sequence = name ? getSequence(name) : nullptr;
    if (!sequence) {
        logPrint(LogPriority::Warn, "SceneReader", "no timeline named '%s'", name ? name : "");
        return false;
    }
    m_running = sequence->name;
    m_elapsed = 0.f;
    // A negative, infinite or NaN duration counts as no tween, so the sequence starts at once.
    m_tween = std::isfinite(tweenDuration) && tweenDuration > 0.f ? tweenDuration : 0.f;
    const auto& tracks = m_tracks[m_running];

    // What this timeline does not animate goes back to the scene file's value.
    for (const auto& base : m_baseValues) {
        bool animated = std::any_of(tracks.begin(), tracks.end(), [&](const Track& t) {
            return t.node == base.node && t.property == base.property;
        });
        // Base values are put back immediately, even when a tween was asked for; the tween covers
        // just the animated tracks.
        if (!animated) applyValue(base.node, base.property, base.keyframes.front().value);
    }
    m_tweenFrom.clear();
    if (m_tween > 0.f) {
        // Start values are stored in track order, since step pairs the two lists by index.
        for (const auto& t : tracks) m_tweenFrom.push_back(currentValue(t.node, t.property));
    } else {
        applyAt(0.f);
    }
    schedule();
    return true;
}

// Leaves the nodes as they are at this moment and calls no listener, unlike finish.
void SceneAnimationManager::stopAnimations() {
    unschedule();
    m_running.clear();
    m_elapsed = 0.f;
    m_tween = 0.f;
}

void SceneAnimationManager::schedule() {
    if (!m_root) return;
    // The callback holds a reference, so the manager stays alive while it is scheduled, even if
    // its other holders let go.
    RefPtr<SceneAnimationManager> self(this);
    m_root->schedule([self](float dt) { self->step(dt); }, kTimerKey, 0.f);
}

void SceneAnimationManager::unschedule() {
    if (m_root) m_root->unschedule(kTimerKey);
}

void SceneAnimationManager::step(float dt) {
    if (m_running.empty()) {
        unschedule();
        return;
    }
    m_elapsed += dt;
    if (m_tween > 0.f) {
        const auto& tracks = m_tracks[m_running];
        if (m_elapsed < m_tween) {
            float f = m_elapsed / m_tween;
            for (std::size_t i = 0; i < tracks.size() && i < m_tweenFrom.size(); ++i)
                applyValue(tracks[i].node, tracks[i].property,
                           interpolate(m_tweenFrom[i], valueAt(tracks[i].keyframes, 0.f), f));
            // The tween blends towards the values at time 0, and the timeline itself does not
            // advance until it is over.
            return;
        }
        // The time left over carries into the timeline: with a tween of 0.5 and 0.6 elapsed, the
        // sequence starts at 0.1.
        m_elapsed -= m_tween;
        m_tween = 0.f;
    }
    const Sequence* sequence = getSequence(m_running);
    if (!sequence || m_elapsed >= sequence->duration) {
        finish();
        return;
    }
    applyAt(m_elapsed);
}

void SceneAnimationManager::applyAt(float time) {
    for (const auto& t : m_tracks[m_running]) applyValue(t.node, t.property, valueAt(t.keyframes, time));
}

void SceneAnimationManager::finish() {
    RefPtr<SceneAnimationManager> self(this);  // a listener may drop the last holder
    const Sequence* sequence = getSequence(m_running);
    // Steps rarely land exactly on the end, so the values at the full duration are applied before
    // the listeners hear of it.
    if (sequence) applyAt(sequence->duration);
    // Both names are copied before the callbacks, which may start another sequence and change
    // m_running, or add sequences and move the stored ones.
    std::string name = m_running;
    std::string next = sequence ? sequence->next : std::string();
    unschedule();
    m_running.clear();
    if (m_delegate) m_delegate->completedAnimationSequenceNamed(name.c_str());
    if (m_completed) m_completed(name);
    // An unknown next timeline is logged by the call; the chain ends there.
    if (!next.empty() && m_running.empty()) (void)runAnimationsForSequenceNamed(next.c_str());
}

// A value whose kind does not suit the property is ignored, as is an unknown property name, so a
// mismatched track has no effect.
void SceneAnimationManager::applyValue(Node* node, const std::string& property, const Value& value) {
    if (!node) return;
    if (property == "position") {
        if (auto* p = std::get_if<Point>(&value)) node->setPosition(*p);
    } else if (property == "scale") {
        if (auto* p = std::get_if<Point>(&value)) {
            node->setScaleX(p->x);
            node->setScaleY(p->y);
        }
    } else if (property == "rotation") {
        if (auto* f = std::get_if<float>(&value)) node->setRotation(*f);
    } else if (property == "opacity") {
        if (auto* f = std::get_if<float>(&value))
            node->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(*f), 0L, 255L)));
    } else if (property == "color") {
        if (auto* c = std::get_if<Color3B>(&value)) node->setColor(*c);
    } else if (property == "visible") {
        if (auto* b = std::get_if<bool>(&value)) node->setVisible(*b);
    } else if (property == "displayFrame") {
        auto* sprite = dynamic_cast<Sprite*>(node);
        auto* ref = std::get_if<RefPtr<Ref>>(&value);
        if (sprite && ref && *ref) {
            if (auto* frame = dynamic_cast<SpriteFrame*>(ref->get())) sprite->setDisplayFrame(frame);
        }
    }
}

// Returns the same kind that applyValue expects for each property, opacity as a float included, so
// that the tween can blend it with the keyframes. An unknown property gives 0, which applyValue
// then ignores.
SceneAnimationManager::Value SceneAnimationManager::currentValue(Node* node, const std::string& property) {
    if (property == "position") return node->getPosition();
    if (property == "scale") return Point(node->getScaleX(), node->getScaleY());
    if (property == "rotation") return node->getRotation();
    if (property == "opacity") return static_cast<float>(node->getOpacity());
    if (property == "color") return node->getColor();
    if (property == "visible") return node->isVisible();
    if (property == "displayFrame") {
        if (auto* sprite = dynamic_cast<Sprite*>(node)) return RefPtr<Ref>(sprite->displayFrame());
        return RefPtr<Ref>();
    }
    return 0.f;
}

}  // namespace engine
