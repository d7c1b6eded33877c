/*
 * Runs timers, per-frame updates and functions queued for the main thread, all from update(dt).
 * Each target has one shared state that holds its pause flag, lists its entries and keeps the
 * target retained until the last entry is dropped. New entries wait in separate lists until the
 * next tick, and dropped ones are only marked dead, so callbacks may schedule and unschedule
 * freely while the lists are walked. compact() frees the dead entries once no walk is running.
 * Apart from the function queue and its hand-off, which a mutex guards, nothing here is locked.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/Thread.h"

namespace engine {
namespace {
// Frame times are float sums; a timer due "now" must not slip a frame on rounding.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Exists exactly as long as the target has an entry, and stands for one reference to it. The
// pointers below do not own: the entries belong to the scheduler's lists.
struct Scheduler::TargetState {
    Ref* target = nullptr;
    bool paused = false;
    std::vector<Timer*> timers;
    UpdateEntry* update = nullptr;
    bool empty() const { return timers.empty() && update == nullptr; }
};

// A timer is known by its selector or by its key; hasKey tells which, so even an empty key is a
// key.
struct Scheduler::Timer {
    TargetState* state = nullptr;
    SEL_SCHEDULE selector = nullptr;
    bool hasKey = false;
    std::string key;
    std::function<void(float)> callback;
    float interval = 0.f;
    // Firings after the first: a repeat of 2 fires three times.
    unsigned repeat = kRepeatForever;
    float delay = 0.f;
    // True until the first firing, which waits for delay instead of interval.
    bool useDelay = false;
    double elapsed = 0.0;
    unsigned executed = 0;
    // Set by dropTimer. The walk skips such a timer, and compact frees it.
    bool dead = false;

    void fire(float elapsedTime) {
        if (selector) {
            (state->target->*selector)(elapsedTime);
        } else if (callback) {
            // A timer dropped during the call stays allocated until the tick ends.
            callback(elapsedTime);
        }
    }
};

// A target has at most one. The sequence number settles the order of entries with equal priority.
struct Scheduler::UpdateEntry {
    TargetState* state = nullptr;
    int priority = 0;
    unsigned long sequence = 0;
    std::function<void(float)> callback;
    bool dead = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Owned targets get their reference back directly: the pool may be gone at exit.
    for (auto& [target, state] : m_targets) state->target->release();
}

// Finds or makes the target's state. The paused argument counts only when the state is made; for a
// known target the current pause flag stands. States are held by pointer, so the returned
// reference survives later insertions into the map.
Scheduler::TargetState& Scheduler::targetState(Ref* target, bool paused) {
    auto it = m_targets.find(target);
    if (it != m_targets.end()) return *it->second;
    auto state = std::make_unique<TargetState>();
    state->target = target;
    state->paused = paused;
    target->retain();
    TargetState& ref = *state;
    m_targets.emplace(target, std::move(state));
    return ref;
}

// A null key means a search by selector. Keyed timers and selector timers do not match each
// other's searches.
Scheduler::Timer* Scheduler::findTimer(const Ref* target, SEL_SCHEDULE selector,
                                       const std::string* key) const {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return nullptr;
    for (Timer* t : it->second->timers) {
        if (key ? (t->hasKey && t->key == *key) : (!t->hasKey && t->selector == selector)) return t;
    }
    return nullptr;
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!selector || !target) return;
    scheduleTimer(target, selector, nullptr, nullptr, interval, repeat, delay, paused);
}

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, const std::string& key,
                         float interval, unsigned repeat, float delay, bool paused) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!callback || !target) return;
    scheduleTimer(target, nullptr, &key, std::move(callback), interval, repeat, delay, paused);
}

void Scheduler::scheduleTimer(Ref* target, SEL_SCHEDULE selector, const std::string* key,
                              std::function<void(float)> callback, float interval, unsigned repeat,
                              float delay, bool paused) {
    // Scheduling the same selector or key again changes the interval only. The callback, repeat
    // count, delay and time already elapsed all stay as they were.
    if (Timer* existing = findTimer(target, selector, key)) {
        existing->interval = std::max(0.f, interval);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->selector = selector;
    if (key) {
        timer->hasKey = true;
        timer->key = *key;
    }
    timer->callback = std::move(callback);
    timer->interval = std::max(0.f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.f, delay);
    timer->useDelay = delay > 0.f;
    // Fetched only once a new timer is certain, so no state is left behind without entries.
    timer->state = &targetState(target, paused);
    addTimer(std::move(timer));
}

// The target's list serves lookup at once, while ownership goes to the waiting list. A timer made
// inside a callback therefore counts as scheduled straight away but does not run until the next
// tick.
void Scheduler::addTimer(std::unique_ptr<Timer> timer) {
    timer->state->timers.push_back(timer.get());
    m_newTimers.push_back(std::move(timer));
}

void Scheduler::scheduleUpdateForTarget(Ref* target, int priority, bool paused,
                                        std::function<void(float)> callback) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!target || !callback) return;
    TargetState& state = targetState(target, paused);
    // The first registration wins, with its priority and callback. Unscheduling it first is the
    // way to change either.
    if (state.update) return;
    auto entry = std::make_unique<UpdateEntry>();
    entry->state = &state;
    entry->priority = priority;
    entry->sequence = ++m_sequence;
    entry->callback = std::move(callback);
    state.update = entry.get();
    m_newUpdates.push_back(std::move(entry));
}

// Leaves the target's list immediately, so a callback can drop its own timer and schedule the same
// key anew. The object itself stays until compact, because update may be standing on it.
void Scheduler::dropTimer(Timer* timer) {
    if (timer->dead) return;
    timer->dead = true;
    m_needsCompact = true;
    TargetState* state = timer->state;
    state->timers.erase(std::find(state->timers.begin(), state->timers.end(), timer));
    // The last entry takes the state and the target's reference with it.
    if (state->empty()) unrefTarget(state->target);
}

void Scheduler::dropUpdate(UpdateEntry* entry) {
    if (entry->dead) return;
    entry->dead = true;
    m_needsCompact = true;
    TargetState* state = entry->state;
    state->update = nullptr;
    if (state->empty()) unrefTarget(state->target);
}

// Outside a tick this compacts at once, which frees the state and the entry just dropped. Callers
// must touch neither after it returns.
void Scheduler::unrefTarget(Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    // Entries keep pointing at the state until compacted; they are all dead by now.
    m_retiredStates.push_back(std::move(it->second));
    m_targets.erase(it);
    // Handed to the pool rather than released: the target may be the one whose callback runs now.
    target->autorelease();
    if (!m_ticking) compact();
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (Timer* t = findTimer(target, selector, nullptr)) dropTimer(t);
    if (!m_ticking && m_needsCompact) compact();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (Timer* t = findTimer(target, nullptr, &key)) dropTimer(t);
    if (!m_ticking && m_needsCompact) compact();
}

void Scheduler::unscheduleUpdateForTarget(Ref* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    auto it = m_targets.find(target);
    if (it != m_targets.end() && it->second->update) dropUpdate(it->second->update);
    if (!m_ticking && m_needsCompact) compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    // Dropping the last entry retires the state: take the entries first, compact once at the end.
    std::vector<Timer*> timers = it->second->timers;
    UpdateEntry* update = it->second->update;
    const bool wasTicking = m_ticking;
    m_ticking = true;
    for (Timer* t : timers) dropTimer(t);
    if (update) dropUpdate(update);
    // Restores the flag rather than clearing it: when called from a callback the outer tick is
    // still walking the lists and must not be compacted under it.
    m_ticking = wasTicking;
    if (!m_ticking) compact();
}

void Scheduler::unscheduleAll() {
    ENGINE_ASSERT_MAIN_THREAD();
    bool wasTicking = m_ticking;
    m_ticking = true;  // one compaction at the end instead of one per target
    std::vector<Ref*> targets;
    targets.reserve(m_targets.size());
    // Copied first, because dropping a target's entries erases it from m_targets.
    for (auto& [key, state] : m_targets) targets.push_back(state->target);
    for (Ref* t : targets) unscheduleAllForTarget(t);
    m_ticking = wasTicking;
    if (!m_ticking) compact();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return findTimer(target, selector, nullptr) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findTimer(target, nullptr, &key) != nullptr;
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second->update != nullptr;
}

// Works only on targets that have an entry. Pausing an unknown target leaves no trace, so whatever
// is scheduled for it later starts with the flag passed then.
void Scheduler::pauseTarget(Ref* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second->paused;
}

// May be called from other threads. With a hand-off installed the function goes to it at once;
// otherwise it waits in the queue for the next update.
void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    if (!function) return;
    std::shared_ptr<const MainThreadHandOff> handOff;
    {
        std::lock_guard<std::mutex> lock(m_functionsMutex);
        if (!m_handOff) {
            m_functions.push_back(std::move(function));
            return;
        }
        // The shared copy keeps the hand-off alive through the call, even if another thread
        // replaces it meanwhile.
        handOff = m_handOff;
    }
    // Called outside the lock: the hand-off takes the lock of its own queue.
    (*handOff)(std::move(function));
}

// An empty hand-off brings the queue back into use. Functions already queued are not passed on;
// the next update runs them.
void Scheduler::setMainThreadHandOff(MainThreadHandOff handOff) {
    std::lock_guard<std::mutex> lock(m_functionsMutex);
    m_handOff = handOff ? std::make_shared<const MainThreadHandOff>(std::move(handOff)) : nullptr;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto& [key, state] : m_targets) n += state->timers.size();
    return n;
}

// Must not run during a walk, since erasing shifts the entries that update reaches by index. The
// retired states go in the same pass as the dead entries that still point at them.
void Scheduler::compact() {
    if (!m_needsCompact) return;
    m_needsCompact = false;
    auto deadTimer = [](const std::unique_ptr<Timer>& t) { return t->dead; };
    auto deadUpdate = [](const std::unique_ptr<UpdateEntry>& u) { return u->dead; };
    std::erase_if(m_timers, deadTimer);
    std::erase_if(m_newTimers, deadTimer);
    std::erase_if(m_updates, deadUpdate);
    std::erase_if(m_newUpdates, deadUpdate);
    m_retiredStates.clear();
}

// One tick, in fixed order: queued functions, new entries joining the lists, timers, updates, then
// compaction. Whatever a queued function schedules still joins this tick, because the merge comes
// after it.
void Scheduler::update(float dt) {
    ENGINE_ASSERT_MAIN_THREAD();
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(m_functionsMutex);
        // Swapped out so the functions run without the lock. One that queues another function does
        // not deadlock, and the new one waits for the next update.
        functions.swap(m_functions);
    }
    for (auto& f : functions) f();

    m_ticking = true;
    // What was added since the last tick joins now, keeping the order of scheduling.
    if (!m_newTimers.empty()) {
        for (auto& t : m_newTimers) m_timers.push_back(std::move(t));
        m_newTimers.clear();
    }
    if (!m_newUpdates.empty()) {
        for (auto& u : m_newUpdates) m_updates.push_back(std::move(u));
        m_newUpdates.clear();
        std::stable_sort(m_updates.begin(), m_updates.end(), [](const auto& a, const auto& b) {
            // Lower priority values run first, and equal ones run in the order they were
            // registered.
            return a->priority != b->priority ? a->priority < b->priority : a->sequence < b->sequence;
        });
    }

    // Callbacks add to m_newTimers and compaction is held back by m_ticking, so the list keeps its
    // size and its indices while this loop runs.
    const std::size_t timerCount = m_timers.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer* t = m_timers[i].get();
        // A paused timer gathers no time, so it resumes with the wait it had left.
        if (t->dead || t->state->paused) continue;
        t->elapsed += dt;
        bool fired = false;
        if (t->useDelay) {
            // The callback gets the full time waited, and the excess counts towards the first
            // interval. With a delay of 1 and steps of 0.4 it fires at 1.2, is passed 1.2 and
            // carries over 0.2.
            if (t->elapsed + kTimeEpsilon >= t->delay) {
                float since = static_cast<float>(t->elapsed);
                t->elapsed -= t->delay;
                t->useDelay = false;
                fired = true;
                t->fire(since);
            }
        } else if (t->elapsed + kTimeEpsilon >= t->interval) {
            float since = static_cast<float>(t->elapsed);
            // Keeps the excess so the average rate holds: at an interval of 0.5, firing at 0.6
            // carries 0.1 over. At an interval of 0.1, a frame of 0.35 would leave 0.25, more than
            // a whole interval, so it is reset to 0 after one firing. An interval of 0 fires on
            // each tick.
            t->elapsed = t->interval > 0.f ? t->elapsed - t->interval : 0.0;
            // No bursts to catch up after a long frame.
            if (t->elapsed >= t->interval) t->elapsed = 0.0;
            fired = true;
            t->fire(since);
        }
        // The callback may have dropped its own timer, which then needs no counting.
        if (fired && !t->dead) {
            ++t->executed;
            // The count includes the first firing, so a repeat of 0 ends after one and a repeat of
            // 2 after three.
            if (t->repeat != kRepeatForever && t->executed > t->repeat) dropTimer(t);
        }
    }

    const std::size_t updateCount = m_updates.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* u = m_updates[i].get();
        // Checked here rather than before the loop, so an update dropped or paused by a timer or
        // an earlier update is skipped in this same tick.
        if (u->dead || u->state->paused) continue;
        u->callback(dt);
    }
    m_ticking = false;
    compact();
}

}  // namespace engine
