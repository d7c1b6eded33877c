/*
 * Runs a repeating scheduler timer that requests fresh chat login data, with one flag to keep a
 * second timer from being started.
 */
#include "chat/XMPPConnectionHelper.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Thread.h"
#include "rest/RestCommunication.h"

namespace {
constexpr float kRetryInterval = 5.0f;
}

XMPPConnectionHelper* XMPPConnectionHelper::sharedConnectionHelper() {
    static XMPPConnectionHelper* helper = new XMPPConnectionHelper();  // kept until the process ends
    return helper;
}

// A repeated loss report while the timer runs returns early, so it neither adds a timer nor
// restarts the current 5 s wait.
void XMPPConnectionHelper::tryToConnect() {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_trying) return;
    m_trying = true;
    engine::Director::getInstance()->getScheduler()->scheduleSelector(
        schedule_selector(XMPPConnectionHelper::retryTimerFired), this, kRetryInterval,
        engine::kRepeatForever, kRetryInterval, false);
}

void XMPPConnectionHelper::cancelTryToConnect() {
    ENGINE_ASSERT_MAIN_THREAD();
    // The flag must be cleared along with the timer, or the next tryToConnect would return without
    // scheduling anything.
    m_trying = false;
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void XMPPConnectionHelper::retryTimerFired(float /*dt*/) {
    callGetJabberInfo();
}

void XMPPConnectionHelper::callGetJabberInfo() {
    // A requester that is set replaces the web request for timer ticks and direct calls alike.
    if (m_requester) {
        m_requester();
        return;
    }
    RestCommunication::sharedRestCommunication()->getJabberInfo();
}

void XMPPConnectionHelper::setJabberInfoRequester(std::function<void()> requester) {
    m_requester = std::move(requester);
}
