#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Selectors.h"

namespace engine {

/// Repeat count for a timer that never ends.
inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

/// Timers and per-frame updates, keyed by target.
///
/// One tick (`update(dt)`) runs, in this order: the functions queued with
/// performFunctionInMainThread (in call order); every timer, in the order the timers were
/// scheduled; every per-frame update, lower priority first and in scheduling order within a
/// priority. A timer or update added during a tick first runs in the next tick, so a timer with
/// delay 0 fires on the next frame, never the current one. A target keeps one reference on it while
/// it has a timer or an update; that reference is handed to the frame's pool when the last one is
/// removed, so a callback may unschedule (or release) its own target safely.
///
/// A timer is known by its target and its selector, or its target and a key string for
/// callables. Scheduling a known timer again changes its interval only.
///
/// Main thread only, except performFunctionInMainThread.
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Calls `(target->*selector)(elapsed)` every `interval` seconds (0: every frame), `repeat`
    /// more times after the first (kRepeatForever: no end), the first time after `delay`.
    /// `paused` applies when the target is new to the scheduler; a known target keeps its state.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                          bool paused);
    /// The same for a callable, known by (target, key).
    void schedule(std::function<void(float)> callback, Ref* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    /// Calls `callback(dt)` every frame after the timers; lower priorities first. A second request
    /// for the same target changes nothing.
    void scheduleUpdateForTarget(Ref* target, int priority, bool paused, std::function<void(float)> callback);

    void unscheduleSelector(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleUpdateForTarget(Ref* target);
    /// Every timer and the update of the target.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(const std::string& key, const Ref* target) const;
    bool isUpdateScheduled(const Ref* target) const;

    /// A paused target's timers and update do not run, and their time does not advance.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    /// Queues `function` to run on the main thread at the start of the next tick. Thread-safe;
    /// functions run in the order they were queued. While a hand-off is installed the function
    /// goes to it instead.
    void performFunctionInMainThread(std::function<void()> function);

    /// Where performFunctionInMainThread sends its functions: a main-thread queue of the
    /// application's, so that work handed over by the engine (the HTTP client) and by the app
    /// reaches the main thread in one order. Null puts back the scheduler's own queue. The
    /// hand-off is called on the thread that hands the work over. Thread-safe.
    using MainThreadHandOff = std::function<void(std::function<void()>)>;
    void setMainThreadHandOff(MainThreadHandOff handOff);

    /// One tick. Called by the director once per frame.
    void update(float dt);

    /// Number of live timers (all targets), for tests and benchmarks.
    std::size_t timerCount() const;

  private:
    struct Timer;
    struct UpdateEntry;
    struct TargetState;

    Timer* findTimer(const Ref* target, SEL_SCHEDULE selector, const std::string* key) const;
    /// A timer keyed by `selector`, or by `key` when given; an existing one only takes the new interval.
    void scheduleTimer(Ref* target, SEL_SCHEDULE selector, const std::string* key,
                       std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                       bool paused);
    void addTimer(std::unique_ptr<Timer> timer);
    TargetState& targetState(Ref* target, bool paused);
    void dropTimer(Timer* timer);
    void dropUpdate(UpdateEntry* entry);
    void unrefTarget(Ref* target);
    void compact();

    std::vector<std::unique_ptr<Timer>> m_timers;
    std::vector<std::unique_ptr<Timer>> m_newTimers;
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;
    std::vector<std::unique_ptr<UpdateEntry>> m_newUpdates;
    std::unordered_map<const Ref*, std::unique_ptr<TargetState>> m_targets;
    /// States of targets that left while entries may still point at them; freed when compacted.
    std::vector<std::unique_ptr<TargetState>> m_retiredStates;
    bool m_ticking = false;
    bool m_needsCompact = false;
    unsigned long m_sequence = 0;

    std::mutex m_functionsMutex;
    std::vector<std::function<void()>> m_functions;
    std::shared_ptr<const MainThreadHandOff> m_handOff;
};

}  // namespace engine
