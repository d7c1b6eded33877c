#pragma once

#include "engine/Node.h"

namespace engine {

/// The root of what is on screen: window-sized, anchored at its centre, placed by its lower-left
/// corner. The director runs one scene at a time and keeps a stack of them.
class Scene : public Node {
  public:
    Scene() = default;
    ENGINE_CREATE_FUNC(Scene)
    [[nodiscard]] bool init() override;

  protected:
    ~Scene() override = default;
};

}  // namespace engine
