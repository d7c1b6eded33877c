#pragma once

#include <deque>
#include <mutex>
#include <utility>

#include "engine/Ref.h"

namespace engine {
class Action;
class Node;
}  // namespace engine

/// The one way for code on any thread to get work done on the engine's main thread.
///
/// Callers hand it engine actions (usually a call, or a delay followed by a call); at its next
/// per-frame step it starts every queued action, in the order they were added, on a private carrier
/// node that it keeps inside the running scene. While no scene runs the actions wait.
///
/// An action built on a worker thread must not be autoreleased there: build it with its birth
/// reference, pass it to addAction (which takes its own reference) and release the birth reference.
///
/// Once start-up has called installAsMainThreadQueue, it is the one queue to the main thread: the
/// engine's performFunctionInMainThread (the HTTP client, the JNI entries) appends to it too, so
/// work reaches the main thread in the order it was handed over, whichever way and thread it came.
/// A queued call never runs on a freed object: the engine's call actions hold their target, and a
/// MainThreadCall that reaches an object that can die holds it as its target (see MainThreadCall).
class GameNodeActionDistributor : public engine::Ref {
  public:
    /// The process-wide queue, created on first use. The first call must come from the main thread;
    /// later main-thread calls also put the per-frame step back on the scheduler should the
    /// director have dropped every timer (as `Director::end` does).
    static GameNodeActionDistributor* sharedGameNodeActionDistributor();

    /// Makes this queue the one every hand-off to the main thread goes through: the engine's
    /// performFunctionInMainThread then appends a MainThreadCall here. Start-up calls it once, on
    /// the main thread, before any other thread can hand work over; calling it again changes
    /// nothing.
    static void installAsMainThreadQueue();

    /// Queues the action to be started on the carrier node at the next per-frame step. Null is
    /// ignored. Callable from any thread.
    void addAction(engine::Action* action);

    /// The per-frame step (the engine calls it on the main thread; the time step is unused).
    void update(float dt);

    /// The node the queued actions run on.
    engine::Node* getCarrierNode() const { return m_carrier; }
    /// Entries waiting for the next step.
    std::size_t getQueuedCount() const;

  protected:
    ~GameNodeActionDistributor() override;

  private:
    GameNodeActionDistributor();
    void scheduleStep();

    using Entry = std::pair<engine::Node*, engine::Action*>;

    std::deque<Entry> m_queue;
    engine::Node* m_carrier = nullptr;
    mutable std::mutex m_mutex;
};
