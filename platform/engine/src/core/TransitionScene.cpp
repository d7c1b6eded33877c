/*
 * Shows the outgoing and incoming scenes together for a set time, being itself the scene the
 * Director runs. onEnter takes the outgoing scene from the Director and starts the incoming one;
 * update advances the progress, and finish hands the incoming scene to the Director. onExit and
 * cleanup read m_finished to tell a completed transition from an abandoned one.
 */
#include "engine/TransitionScene.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

namespace {
template <class T>
T* makeTransition(float duration, Scene* scene) {
    T* t = new T();
    if (!t->initWithDuration(duration, scene)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}
}  // namespace

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return makeTransition<TransitionScene>(duration, scene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || scene == this) {
        log("transition without an incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    m_duration = std::max(0.f, duration);
    m_inScene = scene;
    return true;
}

float TransitionScene::getProgress() const {
    // Catches a zero duration before the division: progress is then 0 until finish has run.
    if (m_finished || m_duration <= 0.f) return m_finished ? 1.f : 0.f;
    return std::clamp(static_cast<float>(m_elapsed / m_duration), 0.f, 1.f);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director* director = Director::getInstance();
    m_outScene = director->getOutgoingScene();
    if (m_outScene.get() == this) m_outScene.reset();
    m_cleanupOutScene = director->isSendCleanupToScene();
    m_elapsed = 0.0;
    m_finished = false;
    onProgress(0.f);
    if (m_outScene) m_outScene->onExitTransitionDidStart();
    m_inScene->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    onProgress(getProgress());
    // The small margin keeps rounding in the summed frame times from costing an extra frame.
    if (m_elapsed + 1e-6 >= m_duration) finish();
}

void TransitionScene::finish() {
    if (m_finished) return;
    // Popped or replaced earlier in the frame its time ran out: the change asked for stands, and
    // the transition's exit takes its incoming scene off stage.
    if (Director::getInstance()->getTopScene() != this) {
        unscheduleUpdate();
        return;
    }
    // Must be set before replaceScene: onExit and cleanup would otherwise take the incoming scene
    // off stage.
    m_finished = true;
    unscheduleUpdate();
    onProgress(1.f);
    Director::getInstance()->replaceScene(m_inScene.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    // The outgoing scene kept running beneath the transition and leaves the stage only now.
    if (m_outScene && m_outScene->isRunning()) m_outScene->onExit();
    if (m_finished) {
        m_inScene->onEnterTransitionDidFinish();
    } else if (m_inScene->isRunning()) {
        // Replaced by another scene before the end: the incoming scene leaves too.
        m_inScene->onExitTransitionDidStart();
        m_inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_cleanupOutScene && m_outScene) m_outScene->cleanup();
    // An abandoned transition's incoming scene never runs: its timers and actions must not keep it.
    if (!m_finished) m_inScene->cleanup();
}

void TransitionScene::visit() {
    if (!isVisible()) return;
    if (m_outScene) m_outScene->visit();
    m_inScene->visit();
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene) {
    return makeTransition<TransitionCrossFade>(duration, scene);
}

void TransitionCrossFade::onProgress(float progress) {
    // The outgoing value is taken from the rounded one, so the two add up to 255: progress 0.5
    // gives 128 and 127.
    m_inOpacity = static_cast<std::uint8_t>(std::lround(255.f * progress));
    m_outOpacity = static_cast<std::uint8_t>(255 - m_inOpacity);
}

}  // namespace engine
