#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

/// An ordered list of session steps, advanced once per frame. Each step starts with its `begin`
/// action, is then polled every frame until it reports done or failed, and fails by itself when it
/// takes longer than its time-out, naming what it waited for. Main thread.
class SessionScript {
  public:
    using Clock = std::chrono::steady_clock;
    enum class Status { Waiting, Done, Failed };

    struct Step {
        /// What the step waits for, for the time-out message ("the login reply").
        std::string waitingFor;
        std::function<void()> begin;
        /// Polled each frame; may call fail() to give the reason of a Failed status.
        std::function<Status()> poll;
        std::chrono::milliseconds timeout{15000};
    };

    void add(Step step);
    /// Starts or polls the current step. False once every step is done or one has failed.
    bool update();

    /// Sets the reason of the failure the current poll is about to report.
    void fail(std::string reason) { m_failure = std::move(reason); }
    bool failed() const { return m_failed; }
    const std::string& failure() const { return m_failure; }
    bool finished() const { return m_current >= m_steps.size() && !m_failed; }

  private:
    std::vector<Step> m_steps;
    std::size_t m_current = 0;
    bool m_started = false;
    bool m_failed = false;
    Clock::time_point m_deadline{};
    std::string m_failure;
};
