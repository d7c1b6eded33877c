#include "engine/LayerColorLoader.h"

#include <string_view>

#include "engine/LayerColor.h"

namespace engine {

LayerColorLoader* LayerColorLoader::loader() {
    return makeAutoreleased<LayerColorLoader>();
}

Node* LayerColorLoader::createNode(Node*, SceneReader*) {
    return LayerColor::create();
}

void LayerColorLoader::onHandlePropTypeColor3(Node* node, Node* parent, const char* name, Color3B value,
                                              SceneReader* reader) {
    if (std::string_view(name) == "color")
        node->setColor(value);
    else
        LayerLoader::onHandlePropTypeColor3(node, parent, name, value, reader);
}

void LayerColorLoader::onHandlePropTypeByte(Node* node, Node* parent, const char* name, std::uint8_t value,
                                            SceneReader* reader) {
    if (std::string_view(name) == "opacity")
        node->setOpacity(value);
    else
        LayerLoader::onHandlePropTypeByte(node, parent, name, value, reader);
}

void LayerColorLoader::onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* name, BlendFunc value,
                                                 SceneReader* reader) {
    if (std::string_view(name) == "blendFunc")
        static_cast<LayerColor*>(node)->setBlendFunc(value);
    else
        LayerLoader::onHandlePropTypeBlendFunc(node, parent, name, value, reader);
}

}  // namespace engine
