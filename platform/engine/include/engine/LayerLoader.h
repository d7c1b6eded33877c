#pragma once

#include "engine/NodeLoader.h"

namespace engine {

/// Loader of `Layer`: the node properties, plus isTouchEnabled and isKeyboardEnabled.
class LayerLoader : public NodeLoader {
  public:
    static LayerLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const char* name, bool value,
                               SceneReader* reader) override;
};

}  // namespace engine
