#pragma once

#include "engine/LayerLoader.h"

namespace engine {

/// Loader of `ScrollView`: the layer properties, plus viewSize, direction (-1 none, 0 horizontal,
/// 1 vertical, 2 both), bounces, clipsToBounds and container (a sceneFile whose root becomes the
/// scrolled content).
class ScrollViewLoader : public LayerLoader {
  public:
    static ScrollViewLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const char* name, Size value,
                              SceneReader* reader) override;
    void onHandlePropTypeInteger(Node* node, Node* parent, const char* name, int value,
                                 SceneReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const char* name, bool value,
                               SceneReader* reader) override;
    void onHandlePropTypeSceneFile(Node* node, Node* parent, const char* name, Node* value,
                                   SceneReader* reader) override;
};

}  // namespace engine
