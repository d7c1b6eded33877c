/*
 * Places another scene file by making a plain Node and hanging the tree given as "sceneFile"
 * beneath it.
 */
#include "engine/SceneFileLoader.h"

#include <string_view>

#include "engine/Node.h"

namespace engine {

SceneFileLoader* SceneFileLoader::loader() {
    return makeAutoreleased<SceneFileLoader>();
}

Node* SceneFileLoader::createNode(Node*, SceneReader*) {
    return Node::create();
}

void SceneFileLoader::onHandlePropTypeSceneFile(Node* node, Node* parent, const char* name, Node* value,
                                                SceneReader* reader) {
    if (std::string_view(name) == "sceneFile") {
        // Clearing first means a second value replaces the earlier tree, and a null one leaves no
        // children.
        node->removeAllChildren();
        if (value) node->addChild(value);
    } else {
        NodeLoader::onHandlePropTypeSceneFile(node, parent, name, value, reader);
    }
}

}  // namespace engine
