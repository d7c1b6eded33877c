#pragma once

#include <functional>

#include "engine/Action.h"

/// An instant action that runs a function, built on any thread with its birth reference only (the
/// engine's own call actions are pending release, which only the main thread may do). Worker
/// threads (the game-server link, the web API, the chat) wrap their hand-overs in it and append
/// them to the main-thread action queue.
///
/// The queue's rule for objects that can die before the call runs (screens, popups, rows): the
/// function captures no plain pointer to one; it names the object as the call's target, which the
/// call holds until it has run (or is dropped unrun). A target is named on the thread that owns it.
class MainThreadCall : public engine::ActionInstant {
  public:
    /// The caller owns the one reference of the result.
    static MainThreadCall* createRetained(std::function<void()> function);
    /// Appends a call to the main-thread action queue.
    static void post(std::function<void()> function);
    /// Appends a call that holds `target` alive until it has run. A null target is a plain call.
    static void post(engine::Ref* target, std::function<void()> function);

    void update(float t) override;

  protected:
    ~MainThreadCall() override = default;

  private:
    explicit MainThreadCall(std::function<void()> function) : m_function(std::move(function)) {}
    std::function<void()> m_function;
};
