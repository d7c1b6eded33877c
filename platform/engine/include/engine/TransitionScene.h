#pragma once

#include "engine/Scene.h"

namespace engine {

/// A scene that takes the stage from the running scene to a new one over a duration. While it
/// plays it is the running scene; when it ends the director replaces it with the incoming scene.
///
/// Order of calls: when the transition is applied the incoming scene enters (onEnter) and the
/// outgoing one is told its exit started (onExitTransitionDidStart). When the time is up the
/// outgoing scene exits (onExit), the incoming one gets onEnterTransitionDidFinish, and the
/// outgoing one is cleaned up unless it stays on the scene stack (a push).
class TransitionScene : public Scene {
  public:
    TransitionScene() = default;
    [[nodiscard]] static TransitionScene* create(float duration, Scene* scene);
    [[nodiscard]] virtual bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }
    /// 0 when the transition starts, 1 when it has finished.
    float getProgress() const;
    /// Ends the transition now: the director replaces it with the incoming scene next frame.
    void finish();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit() override;
    void update(float dt) override;
    /// Whether the time is up and the incoming scene is about to replace the transition.
    bool isFinished() const { return m_finished; }

  protected:
    ~TransitionScene() override = default;
    /// Hook for subclasses, called every frame with the progress.
    virtual void onProgress(float progress) { (void)progress; }

  private:
    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration = 0.f;
    double m_elapsed = 0.0;
    bool m_finished = false;
    bool m_cleanupOutScene = true;
};

/// Fades the outgoing scene out while the incoming one fades in. Headless, the two opacities are
/// kept as values (getInOpacity, getOutOpacity).
class TransitionCrossFade : public TransitionScene {
  public:
    TransitionCrossFade() = default;
    [[nodiscard]] static TransitionCrossFade* create(float duration, Scene* scene);
    std::uint8_t getInOpacity() const { return m_inOpacity; }
    std::uint8_t getOutOpacity() const { return m_outOpacity; }

  protected:
    ~TransitionCrossFade() override = default;
    void onProgress(float progress) override;

  private:
    std::uint8_t m_inOpacity = 0, m_outOpacity = 255;
};

}  // namespace engine
