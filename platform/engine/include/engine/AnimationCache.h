#pragma once

#include <map>
#include <string>

#include "engine/Animation.h"

namespace engine {

/// Animations by name; holds one reference on each. Main thread only.
class AnimationCache {
  public:
    static AnimationCache* getInstance();
    static void purgeSharedAnimationCache();

    void addAnimation(Animation* animation, const std::string& name);
    /// Null when no animation has the name.
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    std::size_t getAnimationCount() const { return m_animations.size(); }

  private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> m_animations;
};

}  // namespace engine
