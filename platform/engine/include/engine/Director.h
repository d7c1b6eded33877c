#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class ActionManager;
class Node;
class Scene;
class Scheduler;

/// How the design resolution maps onto the frame.
enum class ResolutionPolicy {
    /// The design width fills the frame's width; the height follows the frame's aspect ratio.
    FixedWidth,
    /// The design size is stretched to the frame (scale X and Y may differ).
    ExactFit,
};

/// The stage: owns the scheduler and the action manager, runs the frame loop and the scene stack.
///
/// One frame (mainLoop) runs in this order:
///   1. the frame-input step (queued touches and keys are dispatched);
///   2. the scheduler ticks: functions from other threads, timers, per-frame updates;
///   3. the action manager ticks;
///   4. a scene change asked for since the last frame is applied;
///   5. the running scene is visited (headless drawing);
///   6. the autorelease pool drains.
/// Scene changes (run, push, pop, popToRoot, replace) change the stack at once and the running
/// scene at step 4; getRunningScene returns the old scene until then. Main thread only.
class Director {
  public:
    static Director* getInstance();

    /// One frame of `dt` seconds. Does nothing but drain the pool while the animation is stopped.
    void mainLoop(float dt);
    /// Registers the step that dispatches queued input at the start of each frame (the input area).
    void setFrameInputStep(std::function<void()> step);

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }

    // Scenes
    Scene* getRunningScene() const { return m_runningScene.get(); }
    /// The first scene; the stack must be empty.
    void runWithScene(Scene* scene);
    /// Puts the scene on top of the stack; the running one stays below it, exited but not cleaned up.
    void pushScene(Scene* scene);
    /// Drops the top scene (exited and cleaned up); with one scene left, ends the director.
    void popScene();
    /// Drops every scene above the root.
    void popToRootScene();
    /// Replaces the top scene, which is exited and cleaned up.
    void replaceScene(Scene* scene);
    std::size_t getSceneCount() const { return m_scenes.size(); }
    /// The scene on top of the stack (the one that runs once the changes asked for apply), or null.
    Scene* getTopScene() const { return m_scenes.empty() ? nullptr : m_scenes.back().get(); }
    /// While a scene change is applied: whether the leaving scene is cleaned up (false when it
    /// stays on the stack, under a pushed scene), and the leaving scene itself (null otherwise).
    bool isSendCleanupToScene() const { return m_sendCleanupToScene; }
    Scene* getOutgoingScene() const { return m_outgoingScene.get(); }

    // Frame loop
    /// Seconds per frame the host aims for (default 1/60).
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return m_animationInterval; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animating; }
    /// Ends the director at the next frame: the running scene exits and is cleaned up, the stack
    /// is emptied, every timer and action removed. The director can be used again afterwards.
    void end();
    bool hasEnded() const { return m_ended; }
    /// What end does, now.
    void purgeDirector();
    /// The dt of the last frame, frames run so far.
    float getDeltaTime() const { return m_deltaTime; }
    unsigned long getTotalFrames() const { return m_totalFrames; }
    bool isPaused() const { return m_paused; }
    /// Pausing stops timers and actions of every target (frames still run and drain the pool).
    void pause();
    void resume();

    // Sizes
    /// The drawable surface in pixels (the host sets it; default 480 x 320).
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    /// The window in points: the design size adjusted to the frame by the policy.
    Size getWinSize() const { return m_winSize; }
    Size getWinSizeInPixels() const { return m_winSize * m_contentScaleFactor; }
    Size getVisibleSize() const { return m_winSize; }
    Point getVisibleOrigin() const { return {}; }
    /// Frame pixels per design point.
    float getViewScaleX() const { return m_viewScaleX; }
    float getViewScaleY() const { return m_viewScaleY; }
    /// Texture pixels per point (from the resource tier).
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    /// View points (origin top left) to world points (origin bottom left), and back.
    Point convertToGL(const Point& viewPoint) const;
    Point convertToUI(const Point& glPoint) const;

    /// A node visited after the running scene, above everything (for overlays). Retained.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return m_notificationNode.get(); }

    ~Director();

  private:
    Director();
    void setNextScene();
    void updateWinSize();
    void retireScene(Scene* scene);
    void cleanupRetired(const Scene* leaving, const Scene* next);

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::function<void()> m_inputStep;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    RefPtr<Scene> m_outgoingScene;
    std::vector<RefPtr<Scene>> m_scenes;
    /// Scenes that left the stack without running; cleaned up when the change is applied.
    std::vector<RefPtr<Scene>> m_retired;
    bool m_sendCleanupToScene = false;
    RefPtr<Node> m_notificationNode;

    double m_animationInterval = 1.0 / 60.0;
    bool m_animating = true;
    bool m_endRequested = false;
    bool m_ended = false;
    bool m_paused = false;
    float m_deltaTime = 0.f;
    unsigned long m_totalFrames = 0;

    Size m_frameSize{480.f, 320.f};
    Size m_designSize{480.f, 320.f};
    ResolutionPolicy m_policy = ResolutionPolicy::FixedWidth;
    Size m_winSize{480.f, 320.f};
    float m_viewScaleX = 1.f, m_viewScaleY = 1.f;
    float m_contentScaleFactor = 1.f;
};

}  // namespace engine
