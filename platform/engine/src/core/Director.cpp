/*
 * Runs the frame loop and the scene stack. In a normal frame mainLoop takes input, updates timers
 * and then actions, switches scenes, visits the running scene and drains the autorelease pool. The
 * stack calls only record the wanted scene in m_nextScene and put removed ones in m_retired;
 * setNextScene later sends the enter, exit and cleanup calls. Ending is deferred in the same way,
 * through a flag read by the next mainLoop. The window size is derived from the frame and design
 * sizes whenever either changes.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cassert>

#include "engine/ActionManager.h"
#include "engine/AutoreleasePool.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Thread.h"
#include "engine/TransitionScene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes alive at process exit may still reach it from their destructors.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()), m_actionManager(std::make_unique<ActionManager>()) {}

Director::~Director() = default;

void Director::setFrameInputStep(std::function<void()> step) {
    m_inputStep = std::move(step);
}

// Frame

void Director::mainLoop(float dt) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Purging here, and not in end(), keeps scenes from being torn down inside the callback that
    // asked for it.
    if (m_endRequested) {
        m_endRequested = false;
        purgeDirector();
        AutoreleasePool::shared().drain();
        return;
    }
    if (!m_animating) {
        // The pool is drained even while stopped, so released objects do not pile up.
        AutoreleasePool::shared().drain();
        return;
    }
    m_deltaTime = dt;
    // Input runs while paused too, so a handler can still call resume.
    if (m_inputStep) m_inputStep();
    if (!m_paused) {
        m_scheduler->update(dt);
        m_actionManager->update(dt);
    }
    // Switching after the updates means no timer or action of this tick sees its scene change
    // midway, and the new scene is visited in this same frame.
    if (m_nextScene) setNextScene();
    if (m_runningScene) m_runningScene->visit();
    if (m_notificationNode) m_notificationNode->visit();
    // Comes last, so objects autoreleased during the frame stay valid until its end.
    AutoreleasePool::shared().drain();
    ++m_totalFrames;
}

void Director::setAnimationInterval(double interval) {
    if (interval > 0.0) m_animationInterval = interval;
}

void Director::startAnimation() {
    m_animating = true;
}

void Director::stopAnimation() {
    m_animating = false;
}

void Director::pause() {
    // Freezes timers and actions while input and drawing go on; stopAnimation skips those as well.
    m_paused = true;
}

void Director::resume() {
    m_paused = false;
}

void Director::end() {
    m_endRequested = true;
}

void Director::purgeDirector() {
    ENGINE_ASSERT_MAIN_THREAD();
    // The local reference keeps the scene alive through its exit calls, while m_runningScene is
    // already empty.
    RefPtr<Scene> running = std::move(m_runningScene);
    m_runningScene.reset();
    m_nextScene.reset();
    if (running) {
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
    }
    std::vector<RefPtr<Scene>> scenes;
    // Taken out of the members first, so a cleanup callback that changes the stack does not
    // disturb the loop below.
    scenes.swap(m_scenes);
    for (auto& s : m_retired) scenes.push_back(s);
    m_retired.clear();
    for (auto& s : scenes) {
        // The running scene had its cleanup above.
        if (s != running) s->cleanup();
    }
    m_notificationNode.reset();
    // After the scene callbacks, so that timers and actions they added are cleared too.
    m_scheduler->unscheduleAll();
    m_actionManager->removeAllActions();
    m_endRequested = false;
    m_ended = true;
    m_paused = false;
}

// Scenes

void Director::runWithScene(Scene* scene) {
    assert(scene && "runWithScene of null");
    assert(m_scenes.empty() && !m_runningScene && "runWithScene with a scene already running");
    if (!scene) return;
    m_ended = false;
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    m_ended = false;
    m_scenes.emplace_back(scene);
    // Only the latest request in a frame counts, since each one overwrites m_nextScene.
    m_nextScene = scene;
}

void Director::retireScene(Scene* scene) {
    m_retired.emplace_back(scene);
}

void Director::popScene() {
    if (m_scenes.empty()) return;
    // Retired before the pop, so the scene keeps a reference when the stack drops its own.
    retireScene(m_scenes.back().get());
    m_scenes.pop_back();
    if (m_scenes.empty()) {
        // Popping the last scene ends the director; the running scene exits in the purge.
        end();
        return;
    }
    m_nextScene = m_scenes.back();
}

void Director::popToRootScene() {
    if (m_scenes.size() <= 1) return;
    while (m_scenes.size() > 1) {
        retireScene(m_scenes.back().get());
        m_scenes.pop_back();
    }
    m_nextScene = m_scenes.back();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // With nothing to replace, this is a plain push.
    if (m_scenes.empty()) {
        pushScene(scene);
        return;
    }
    retireScene(m_scenes.back().get());
    m_scenes.back() = scene;
    m_nextScene = scene;
}

// Makes m_nextScene the running scene. The old scene leaves before the new one enters, unless a
// transition handles the old one.
void Director::setNextScene() {
    RefPtr<Scene> next = std::move(m_nextScene);
    m_nextScene.reset();
    RefPtr<Scene> running = m_runningScene;
    const bool runningStays =
        std::any_of(m_scenes.begin(), m_scenes.end(), [&](const RefPtr<Scene>& e) { return e == running; });
    // The leaving scene is cleaned up unless it stays on the stack (under a pushed scene).
    m_sendCleanupToScene = running && !runningStays;
    // Happens when a push and a pop fall in one frame: with A running, pushing B and popping it
    // asks for A again. A gets no calls, and B is only cleaned up.
    if (next == running) {
        cleanupRetired(running.get(), next.get());
        return;
    }

    auto* runningTransition = dynamic_cast<TransitionScene*>(running.get());
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
    // A transition takes the old scene off stage itself.
    if (running && !nextIsTransition) {
        running->onExitTransitionDidStart();
        running->onExit();
        if (m_sendCleanupToScene) running->cleanup();
    }
    cleanupRetired(running.get(), next.get());

    // The incoming scene of a finished transition entered when the transition started.
    const bool enteredByTransition = runningTransition && runningTransition->getInScene() == next.get();
    // Set before onEnter, so code called from there already finds the new running scene. The old
    // one is reachable as m_outgoingScene until the enter calls return.
    m_runningScene = next;
    m_outgoingScene = running;
    if (next && !enteredByTransition) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    m_outgoingScene.reset();
}

void Director::cleanupRetired(const Scene* leaving, const Scene* next) {
    // Scenes that left the stack without running again still hold timers and actions.
    std::vector<RefPtr<Scene>> retired;
    // Swapped out because a cleanup may retire further scenes; those wait for the next switch.
    retired.swap(m_retired);
    for (auto& s : retired) {
        const bool onStack =
            std::any_of(m_scenes.begin(), m_scenes.end(), [&](const RefPtr<Scene>& e) { return e == s; });
        // Passes over the leaving scene, handled by the caller or its transition, and any scene
        // that is coming in, back on the stack or still running.
        if (s.get() != leaving && s.get() != next && !onStack && !s->isRunning()) s->cleanup();
    }
}

// Sizes

void Director::setFrameSize(float width, float height) {
    // Written as a negated test so that NaN is refused along with zero and negative sizes, which
    // would spoil the divisions in updateWinSize.
    if (!(width > 0.f) || !(height > 0.f)) {
        log("ignoring frame size %.1f x %.1f", width, height);
        return;
    }
    m_frameSize = {width, height};
    updateWinSize();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0.f) || !(height > 0.f)) {
        log("ignoring design resolution %.1f x %.1f", width, height);
        return;
    }
    m_designSize = {width, height};
    m_policy = policy;
    updateWinSize();
}

// Takes a frame of 1000 x 2000 and a design of 500 x 800 as example. FixedWidth scales both axes
// by 2 and gives a window of 500 x 1000. ExactFit keeps 500 x 800 and scales by 2 and 2.5, which
// stretches the picture.
void Director::updateWinSize() {
    switch (m_policy) {
        case ResolutionPolicy::FixedWidth: {
            const float scale = m_frameSize.width / m_designSize.width;
            m_viewScaleX = m_viewScaleY = scale;
            m_winSize = {m_designSize.width, m_frameSize.height / scale};
            break;
        }
        case ResolutionPolicy::ExactFit:
            m_viewScaleX = m_frameSize.width / m_designSize.width;
            m_viewScaleY = m_frameSize.height / m_designSize.height;
            m_winSize = m_designSize;
            break;
    }
}

void Director::setContentScaleFactor(float factor) {
    if (factor > 0.f) m_contentScaleFactor = factor;
}

// Flips y between a top-left and a bottom-left origin: in a window 1000 high, 100 becomes 900. The
// flip is its own inverse, so convertToUI uses the same formula.
Point Director::convertToGL(const Point& viewPoint) const {
    return {viewPoint.x, m_winSize.height - viewPoint.y};
}

Point Director::convertToUI(const Point& glPoint) const {
    return {glPoint.x, m_winSize.height - glPoint.y};
}

void Director::setNotificationNode(Node* node) {
    m_notificationNode = node;
}

}  // namespace engine
