#pragma once

#include "engine/ColorOpacityLoader.h"

namespace engine {

/// Loader of `Scale9Sprite`: the node properties, plus spriteFrame, preferredSize, insetLeft,
/// insetTop, insetRight and insetBottom (after spriteFrame: they are measured on its picture),
/// color and opacity.
class Scale9SpriteLoader : public ColorOpacityLoader<NodeLoader> {
  public:
    static Scale9SpriteLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* name, SpriteFrame* value,
                                     SceneReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const char* name, Size value,
                              SceneReader* reader) override;
    void onHandlePropTypeFloat(Node* node, Node* parent, const char* name, float value,
                               SceneReader* reader) override;
};

}  // namespace engine
