#include "SessionScript.h"

void SessionScript::add(Step step) {
    m_steps.push_back(std::move(step));
}

bool SessionScript::update() {
    while (!m_failed && m_current < m_steps.size()) {
        Step& step = m_steps[m_current];
        if (!m_started) {
            m_started = true;
            m_deadline = Clock::now() + step.timeout;
            if (step.begin) step.begin();
        }
        const Status status = step.poll ? step.poll() : Status::Done;
        if (status == Status::Failed) {
            m_failed = true;
            if (m_failure.empty()) m_failure = "failed waiting for " + step.waitingFor;
            return false;
        }
        if (status == Status::Waiting) {
            if (Clock::now() < m_deadline) return true;
            m_failed = true;
            m_failure = "timed out waiting for " + step.waitingFor;
            return false;
        }
        ++m_current;
        m_started = false;
    }
    return false;
}
