/*
 * Sizes a scene to the director's window during init.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // Taken once, so the director needs its size beforehand.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
