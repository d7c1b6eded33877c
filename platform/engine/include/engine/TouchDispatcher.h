#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/StandardTouchDelegate.h"
#include "engine/TargetedTouchDelegate.h"

namespace engine {

class Ref;
class Touch;

/// Routes touches to handlers by priority.
///
/// Targeted handlers are asked first, in ascending priority (more negative first; equal priorities
/// in registration order). A handler that claims a touch at touch-began receives its moves, end and
/// cancellation; if it swallows, no later handler sees that touch at all. Standard handlers then
/// receive the touches nobody swallowed, in the same priority order. Registering or removing a
/// handler while a dispatch runs takes effect when the dispatch ends; registering a handler twice
/// is ignored. The dispatcher keeps a reference on every handler that is an engine object.
///
/// Touches reach it from the platform (or from the test injector) and are dispatched at the start
/// of the next frame. Main thread only.
class TouchDispatcher {
  public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    static TouchDispatcher* getInstance();
    /// Connects layers to the dispatchers and the dispatchers to the director's frame. Done once
    /// on first use of either dispatcher; call again after something replaced the frame's input step.
    static void installFrameHooks();

    /// Registers a targeted handler: a TargetedTouchDelegate, or a layer (its one-by-one handlers).
    template <class T>
    void addTargetedDelegate(T* delegate, int priority, bool swallowsTouches) {
        if constexpr (std::is_base_of_v<TargetedTouchDelegate, T>)
            addTargeted(static_cast<TargetedTouchDelegate*>(delegate), nullptr, priority, swallowsTouches);
        else
            addTargeted(nullptr, static_cast<Layer*>(delegate), priority, swallowsTouches);
    }
    /// Registers a standard handler: a StandardTouchDelegate, or a layer (its all-at-once handlers).
    template <class T>
    void addStandardDelegate(T* delegate, int priority) {
        if constexpr (std::is_base_of_v<StandardTouchDelegate, T>)
            addStandard(static_cast<StandardTouchDelegate*>(delegate), nullptr, priority);
        else
            addStandard(nullptr, static_cast<Layer*>(delegate), priority);
    }
    /// Removes the handler registered for `delegate` (targeted or standard). Unknown ones are ignored.
    void removeDelegate(const void* delegate);
    void removeAllDelegates();
    /// Moves a registered handler to a new priority (after others of that priority).
    void setPriority(int priority, const void* delegate);

    bool isDispatchEvents() const { return m_dispatchEvents; }
    /// While off, touches are dropped.
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }

    /// Whether `delegate` is registered (pending changes applied).
    bool isRegistered(const void* delegate) const;
    /// The registered priority of `delegate`, or `fallback` when it is not registered.
    int getPriority(const void* delegate, int fallback = 0) const;

    /// Dispatches one phase of `touches` now. Used by the frame; tests use the injector below.
    void touches(const TouchSet& touches, Phase phase);

    /// Test and platform input: queues a touch at a world (GL) point for the next frame.
    void queueTouch(int id, const Point& worldPoint, Phase phase);
    void injectTouchBegan(int id, const Point& worldPoint) { queueTouch(id, worldPoint, Phase::Began); }
    void injectTouchMoved(int id, const Point& worldPoint) { queueTouch(id, worldPoint, Phase::Moved); }
    void injectTouchEnded(int id, const Point& worldPoint) { queueTouch(id, worldPoint, Phase::Ended); }
    void injectTouchCancelled(int id, const Point& worldPoint) {
        queueTouch(id, worldPoint, Phase::Cancelled);
    }
    /// Dispatches everything queued, in queue order. The director calls it first in every frame.
    void dispatchQueuedTouches();

    /// Drops every handler, queued touch and live touch (between tests).
    void reset();

  private:
    struct Handler;
    struct Queued {
        int id;
        Point point;
        Phase phase;
    };

    TouchDispatcher();
    ~TouchDispatcher();

    void addTargeted(TargetedTouchDelegate* delegate, Layer* layer, int priority, bool swallows);
    void addStandard(StandardTouchDelegate* delegate, Layer* layer, int priority);
    void add(std::unique_ptr<Handler> handler);
    void insertSorted(std::vector<std::unique_ptr<Handler>>& list, std::unique_ptr<Handler> handler);
    void removeNow(const void* delegate);
    void applyPending();
    Handler* find(const void* delegate) const;
    Touch* liveTouch(int id, const Point& point, Phase phase);

    std::vector<std::unique_ptr<Handler>> m_targeted;
    std::vector<std::unique_ptr<Handler>> m_standard;
    std::vector<std::unique_ptr<Handler>> m_toAdd;
    std::vector<const void*> m_toRemove;
    bool m_toQuit = false;
    bool m_locked = false;
    bool m_dispatchEvents = true;
    std::vector<Queued> m_queue;
    std::vector<std::pair<int, Touch*>> m_liveTouches;  // retained between began and end
};

}  // namespace engine
