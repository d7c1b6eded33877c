/*
 * Adds a gradient's two colours, two opacities and direction to scene-file loading by overriding
 * the typed property handlers, while blendFunc stays with the inherited colour-layer handler.
 */
#pragma once

#include "engine/LayerColorLoader.h"

namespace engine {

/// Loader of `LayerGradient`: the colour-layer properties, plus startColor, endColor,
/// startOpacity, endOpacity and vector.
class LayerGradientLoader : public LayerColorLoader {
  public:
    static LayerGradientLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
    // LayerGradient::getStartColor returns the node's own colour, so color and startColor describe
    // one value.
    void onHandlePropTypeColor3(Node* node, Node* parent, const char* name, Color3B value,
                                SceneReader* reader) override;
    // Unlike the start colour, startOpacity has its own field, separate from the layer's opacity.
    void onHandlePropTypeByte(Node* node, Node* parent, const char* name, std::uint8_t value,
                              SceneReader* reader) override;
    void onHandlePropTypePoint(Node* node, Node* parent, const char* name, Point value,
                               SceneReader* reader) override;
};

}  // namespace engine
