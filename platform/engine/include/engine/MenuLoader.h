#pragma once

#include "engine/LayerLoader.h"

namespace engine {

/// Loader of `Menu`: the layer properties.
class MenuLoader : public LayerLoader {
  public:
    static MenuLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
};

}  // namespace engine
