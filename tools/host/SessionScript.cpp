/*
 * Works through a queue of steps, polling the current one on each update() and running straight on
 * through those that finish at once. update() returns true only while a step is waiting; false
 * means either the end or a failure. A failed step that belongs to a link gives up just that
 * link's remaining steps, while one without a link stops the script.
 */
#include "SessionScript.h"

void SessionScript::add(Step step) {
    m_steps.push_back({std::move(step), {}});
}

void SessionScript::addToLink(const std::string& link, Step step) {
    m_steps.push_back({std::move(step), link});
}

// False for an empty link tells update() to fail the whole script. Otherwise the stored failure
// text is cleared, so it cannot be reported as the reason of a later step.
bool SessionScript::failLink(const std::string& link, const std::string& reason) {
    if (link.empty()) return false;
    m_failedLinks.insert(link);
    m_linkFailures.push_back(link + ": " + reason);
    m_failure.clear();
    if (m_linkReporter) m_linkReporter(link, reason);
    ++m_current;
    m_started = false;
    return true;
}

bool SessionScript::update() {
    while (!m_failed && m_current < m_steps.size()) {
        // A deque: the references stay good when a step's actions add steps.
        const std::string& link = m_steps[m_current].link;
        Step& step = m_steps[m_current].step;
        if (!link.empty() && linkFailed(link)) {
            ++m_current;
            continue;
        }
        if (!m_started) {
            m_started = true;
            // The clock starts when the step is first reached, not when it was added, and the time
            // spent in begin counts.
            m_deadline = Clock::now() + step.timeout;
            if (step.begin) step.begin();
        }
        const Status status = step.poll ? step.poll() : Status::Done;
        if (status == Status::Failed) {
            const std::string reason =
                m_failure.empty() ? "failed waiting for " + step.waitingFor : m_failure;
            if (failLink(link, reason)) continue;
            m_failed = true;
            m_failure = reason;
            return false;
        }
        if (status == Status::Waiting) {
            // The deadline is checked only after the poll, so a step found done late still passes.
            if (Clock::now() < m_deadline) return true;
            if (failLink(link, "timed out waiting for " + step.waitingFor)) continue;
            m_failed = true;
            m_failure = "timed out waiting for " + step.waitingFor;
            return false;
        }
        ++m_current;
        m_started = false;
    }
    return false;
}
