#pragma once

#include "engine/NodeLoader.h"

namespace engine {

/// Loader of sub-file nodes: a node whose "sceneFile" property names another scene file; the
/// root of that file becomes its child.
class SceneFileLoader : public NodeLoader {
  public:
    static SceneFileLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
    void onHandlePropTypeSceneFile(Node* node, Node* parent, const char* name, Node* value,
                                   SceneReader* reader) override;
};

}  // namespace engine
