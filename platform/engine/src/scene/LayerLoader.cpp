/*
 * Creates Layer nodes and handles their two input switches, leaving other flags, such as
 * "visible", to NodeLoader.
 */
#include "engine/LayerLoader.h"

#include <string_view>

#include "engine/Layer.h"

namespace engine {

LayerLoader* LayerLoader::loader() {
    return makeAutoreleased<LayerLoader>();
}

Node* LayerLoader::createNode(Node*, SceneReader*) {
    return Layer::create();
}

void LayerLoader::onHandlePropTypeCheck(Node* node, Node* parent, const char* name, bool value,
                                        SceneReader* reader) {
    std::string_view n(name);
    auto* layer = static_cast<Layer*>(node);
    // The file's word for keys is "isKeyboardEnabled" while the setter says keypad; the string
    // must stay as scene files spell it.
    if (n == "isTouchEnabled")
        layer->setTouchEnabled(value);
    else if (n == "isKeyboardEnabled")
        layer->setKeypadEnabled(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

}  // namespace engine
