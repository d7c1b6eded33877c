#pragma once

namespace engine {

/// Told when a timeline of a scene file has played to its end.
class SceneAnimationManagerDelegate {
  public:
    virtual ~SceneAnimationManagerDelegate() = default;
    virtual void completedAnimationSequenceNamed(const char* name) = 0;
};

}  // namespace engine
