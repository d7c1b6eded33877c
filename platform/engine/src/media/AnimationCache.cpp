/*
 * Keeps animations by name in one shared map, where adding under a used name replaces the entry
 * and null is ignored.
 */
#include "engine/AnimationCache.h"

namespace engine {

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* instance = new AnimationCache();
    return instance;
}

void AnimationCache::purgeSharedAnimationCache() {
    getInstance()->m_animations.clear();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation) m_animations[name] = animation;
}

// The pointer is borrowed from the map entry; null means the name is unknown.
Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    m_animations.erase(name);
}

}  // namespace engine
