/*
 * Creates LayerGradient nodes and maps the gradient's two colours, two opacities and direction to
 * its setters. Each handler tests the names it knows and passes the rest to LayerColorLoader, so a
 * gradient also accepts what a plain colour layer accepts.
 */
#include "engine/LayerGradientLoader.h"

#include <string_view>

#include "engine/LayerGradient.h"

namespace engine {

LayerGradientLoader* LayerGradientLoader::loader() {
    return makeAutoreleased<LayerGradientLoader>();
}

Node* LayerGradientLoader::createNode(Node*, SceneReader*) {
    return LayerGradient::create();
}

void LayerGradientLoader::onHandlePropTypeColor3(Node* node, Node* parent, const char* name, Color3B value,
                                                 SceneReader* reader) {
    std::string_view n(name);
    // The cast is unchecked and relies on the node having come from createNode above; a subclass
    // that creates another kind of node must override these handlers too.
    auto* layer = static_cast<LayerGradient*>(node);
    if (n == "startColor")
        layer->setStartColor(value);
    else if (n == "endColor")
        layer->setEndColor(value);
    else
        LayerColorLoader::onHandlePropTypeColor3(node, parent, name, value, reader);
}

void LayerGradientLoader::onHandlePropTypeByte(Node* node, Node* parent, const char* name, std::uint8_t value,
                                               SceneReader* reader) {
    std::string_view n(name);
    auto* layer = static_cast<LayerGradient*>(node);
    if (n == "startOpacity")
        layer->setStartOpacity(value);
    else if (n == "endOpacity")
        layer->setEndOpacity(value);
    else
        LayerColorLoader::onHandlePropTypeByte(node, parent, name, value, reader);
}

void LayerGradientLoader::onHandlePropTypePoint(Node* node, Node* parent, const char* name, Point value,
                                                SceneReader* reader) {
    // "vector" arrives as a plain point, so the pair reaches the layer as given, with no
    // normalising here.
    if (std::string_view(name) == "vector")
        static_cast<LayerGradient*>(node)->setVector(value);
    else
        LayerColorLoader::onHandlePropTypePoint(node, parent, name, value, reader);
}

}  // namespace engine
