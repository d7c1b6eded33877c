#pragma once

#include "engine/ColorOpacityLoader.h"
#include "engine/LayerLoader.h"

namespace engine {

/// Loader of `LayerColor`: the layer properties, plus color, opacity and blendFunc.
class LayerColorLoader : public ColorOpacityLoader<LayerLoader> {
  public:
    static LayerColorLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
    void onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* name, BlendFunc value,
                                   SceneReader* reader) override;
};

}  // namespace engine
