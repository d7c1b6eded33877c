#pragma once

#include "engine/LayerLoader.h"

namespace engine {

/// Loader of `LayerColor`: the layer properties, plus color, opacity and blendFunc.
class LayerColorLoader : public LayerLoader {
  public:
    static LayerColorLoader* loader();

  protected:
    Node* createNode(Node* parent, SceneReader* reader) override;
    void onHandlePropTypeColor3(Node* node, Node* parent, const char* name, Color3B value,
                                SceneReader* reader) override;
    void onHandlePropTypeByte(Node* node, Node* parent, const char* name, std::uint8_t value,
                              SceneReader* reader) override;
    void onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* name, BlendFunc value,
                                   SceneReader* reader) override;
};

}  // namespace engine
