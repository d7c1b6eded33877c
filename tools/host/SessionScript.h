#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

/// An ordered list of session steps, advanced once per frame. Each step starts with its `begin`
/// action, is then polled every frame until it reports done or failed, and fails by itself when it
/// takes longer than its time-out, naming what it waited for. Main thread.
///
/// A step of the run fails the run. A step of a link (the chat, say) that fails is reported, the
/// later steps of that link are skipped, and the run goes on: the links of the app are independent,
/// and one that is down does not stop the others.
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
    /// Told of a failed link: the link and why it failed.
    using LinkReporter = std::function<void(const std::string& link, const std::string& reason)>;

    /// A step of the run.
    void add(Step step);
    /// A step of a link ("the chat link").
    void addToLink(const std::string& link, Step step);
    /// Starts or polls the current step. False once every step is done or skipped, or one of the
    /// run has failed.
    bool update();

    /// Sets the reason of the failure the current poll is about to report.
    void fail(std::string reason) { m_failure = std::move(reason); }
    bool failed() const { return m_failed; }
    const std::string& failure() const { return m_failure; }
    /// Every step done or skipped (a failed link leaves the run finished).
    bool finished() const { return m_current >= m_steps.size() && !m_failed; }

    void setLinkReporter(LinkReporter reporter) { m_linkReporter = std::move(reporter); }
    bool linkFailed(const std::string& link) const { return m_failedLinks.count(link) != 0; }
    /// "<link>: <reason>" for each failed link, in the order they failed.
    const std::vector<std::string>& linkFailures() const { return m_linkFailures; }

  private:
    /// Ends the current step of a link as failed; false when the step belongs to the run.
    struct Entry {
        Step step;
        /// Empty for a step of the run.
        std::string link;
    };

    bool failLink(const std::string& link, const std::string& reason);

    std::deque<Entry> m_steps;
    std::size_t m_current = 0;
    bool m_started = false;
    bool m_failed = false;
    Clock::time_point m_deadline{};
    std::string m_failure;
    std::set<std::string> m_failedLinks;
    std::vector<std::string> m_linkFailures;
    LinkReporter m_linkReporter;
};
