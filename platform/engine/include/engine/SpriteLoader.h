/*
 * Extends the colour and opacity loader so that a scene reader can build sprites: createNode
 * supplies the object, and the three handlers then receive its sprite-specific properties as typed
 * values, while property types not overridden here stay with the base classes.
 */
#pragma once

#include "engine/ColorOpacityLoader.h"

namespace engine {

/// Loader of `Sprite`: the node properties, plus displayFrame, color, opacity, flip and blendFunc.
class SpriteLoader : public ColorOpacityLoader<NodeLoader> {
  public:
    static SpriteLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
    // Handlers are chosen by value type, so `name` is what tells apart two properties of the same
    // type.
    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* name, SpriteFrame* value,
                                     SceneReader* reader) override;
    void onHandlePropTypeFlip(Node* node, Node* parent, const char* name, std::pair<bool, bool> value,
                              SceneReader* reader) override;
    void onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* name, BlendFunc value,
                                   SceneReader* reader) override;
};

}  // namespace engine
