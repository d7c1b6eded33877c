#pragma once

#include <functional>

#include "engine/Action.h"

/// An instant action that runs a function, built on any thread with its birth reference only (the
/// engine's own call actions are pending release, which only the main thread may do). Worker
/// threads (the game-server link, the web API, the chat) wrap their hand-overs in it and append
/// them to the main-thread action queue.
class MainThreadCall : public engine::ActionInstant {
  public:
    /// The caller owns the one reference of the result.
    static MainThreadCall* createRetained(std::function<void()> function);
    /// Appends a call to the main-thread action queue.
    static void post(std::function<void()> function);

    void update(float t) override;

  protected:
    ~MainThreadCall() override = default;

  private:
    explicit MainThreadCall(std::function<void()> function) : m_function(std::move(function)) {}
    std::function<void()> m_function;
};
