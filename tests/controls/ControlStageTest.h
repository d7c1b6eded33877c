#pragma once

#include "ScreenTest.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace zelvaro::test {

/// A screen test whose stage is one plain layer in a scene of its own, so a control is tested
/// without any screen's own touch handlers in front of it.
class ControlStageTest : public ScreenTest {
  protected:
    /// Runs a new scene holding a layer and returns the layer once it runs.
    engine::Layer* stage() {
        auto* scene = engine::Scene::create();
        auto* layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::getInstance()->replaceScene(scene);
        EXPECT_TRUE(framesUntil([layer] { return layer->isRunning(); }, 10));
        return layer;
    }
    /// A sprite without picture of the given size.
    static engine::Sprite* box(float width, float height) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setTextureRect(engine::Rect(0.f, 0.f, width, height));
        return sprite;
    }
};

}  // namespace zelvaro::test
