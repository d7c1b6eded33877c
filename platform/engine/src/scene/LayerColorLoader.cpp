/*
 * Creates LayerColor nodes and takes the "blendFunc" property itself; other blend property names
 * go up to the parent loader, whose chain ends in a logged warning, so an unknown name does not
 * fail the read.
 */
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

void LayerColorLoader::onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* name, BlendFunc value,
                                                 SceneReader* reader) {
    if (std::string_view(name) == "blendFunc")
        static_cast<LayerColor*>(node)->setBlendFunc(value);
    else
        LayerLoader::onHandlePropTypeBlendFunc(node, parent, name, value, reader);
}

}  // namespace engine
