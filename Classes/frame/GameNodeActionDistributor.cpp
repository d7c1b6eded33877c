/*
 * Moves work from whichever thread creates it to the engine's main thread. Callers append actions
 * to a deque; a repeating scheduler step puts a private carrier node into the running scene and
 * starts the waiting actions on it, oldest first. The deque is shared between threads and is
 * touched under the mutex while callers and the step use it. An entry owns one reference to its
 * node and one to its action, given back by the step or, for entries never started, by the
 * destructor.
 */
#include "frame/GameNodeActionDistributor.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Thread.h"
#include "frame/MainThreadCall.h"

GameNodeActionDistributor* GameNodeActionDistributor::sharedGameNodeActionDistributor() {
    // Never destroyed: worker threads may still append while the process ends.
    static GameNodeActionDistributor* instance = new GameNodeActionDistributor();
    // A worker thread only gets the pointer, since the scheduler belongs to the main thread.
    // Repeated calls add no second step because scheduleStep checks for an existing one.
    if (engine::isMainThread()) instance->scheduleStep();
    return instance;
}

void GameNodeActionDistributor::installAsMainThreadQueue() {
    ENGINE_ASSERT_MAIN_THREAD();
    sharedGameNodeActionDistributor();
    engine::Director::getInstance()->getScheduler()->setMainThreadHandOff(
        [](std::function<void()> function) { MainThreadCall::post(std::move(function)); });
}

GameNodeActionDistributor::GameNodeActionDistributor() {
    ENGINE_ASSERT_MAIN_THREAD();
    m_carrier = new engine::Node();
    (void)m_carrier->init();  // a plain node's init cannot fail
    scheduleStep();
}

GameNodeActionDistributor::~GameNodeActionDistributor() {
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    if (m_carrier) {
        m_carrier->removeFromParentAndCleanup(false);
        m_carrier->release();
    }
    for (auto& [node, action] : m_queue) {
        if (action) action->release();
        if (node) node->release();
    }
}

void GameNodeActionDistributor::scheduleStep() {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    const auto step = schedule_selector(GameNodeActionDistributor::update);
    if (!scheduler->isScheduled(step, this))
        scheduler->scheduleSelector(step, this, 0.f, engine::kRepeatForever, 0.f, false);
}

void GameNodeActionDistributor::addAction(engine::Action* action) {
    if (!action || !m_carrier) return;
    std::lock_guard lock(m_mutex);
    m_carrier->retain();
    action->retain();
    m_queue.emplace_back(m_carrier, action);
}

std::size_t GameNodeActionDistributor::getQueuedCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void GameNodeActionDistributor::update(float) {
    auto* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    auto* runningNode = static_cast<engine::Node*>(running);
    // After a scene change the carrier still sits in the earlier scene, so it moves here before
    // anything is started. With no running scene it is just detached and the loop below leaves the
    // queue as it is.
    if (m_carrier->getParent() != runningNode) {
        if (m_carrier->getParent()) m_carrier->removeFromParentAndCleanup(false);
        if (running) running->addChild(m_carrier);
    }
    // The scene is looked up again before each entry, because an action just started may have
    // changed it. The lock covers only the pop: running an action under it would deadlock as soon
    // as that action called addAction.
    while (director->getRunningScene()) {
        Entry entry{nullptr, nullptr};
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) break;
            entry = m_queue.front();
            m_queue.pop_front();
        }
        auto [node, action] = entry;
        if (node && action) node->runAction(action);
        if (action) action->release();
        if (node) node->release();
    }
}
