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
class GameNodeActionDistributor : public engine::Ref {
  public:
    /// The process-wide queue, created on first use. The first call must come from the main thread;
    /// later main-thread calls also put the per-frame step back on the scheduler should the
    /// director have dropped every timer (as `Director::end` does).
    static GameNodeActionDistributor* sharedGameNodeActionDistributor();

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
