/*
 * Builds ScrollView nodes for a scene reader and routes the properties that a scroll view adds to
 * its setters. Each property handler compares the name, takes the ones it knows and hands the rest
 * to LayerLoader, so layer properties keep working. The casts to ScrollView rely on the node
 * having come from this loader's createNode.
 */
#include "engine/ScrollViewLoader.h"

#include <string_view>

#include "engine/SceneReader.h"
#include "engine/ScrollView.h"

namespace engine {

ScrollViewLoader* ScrollViewLoader::loader() {
    return makeAutoreleased<ScrollViewLoader>();
}

Node* ScrollViewLoader::createNode(Node*, SceneReader*) {
    return ScrollView::create();
}

void ScrollViewLoader::onHandlePropTypeSize(Node* node, Node* parent, const char* name, Size value,
                                            SceneReader* reader) {
    if (std::string_view(name) == "viewSize")
        static_cast<ScrollView*>(node)->setViewSize(value);
    else
        LayerLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

void ScrollViewLoader::onHandlePropTypeInteger(Node* node, Node* parent, const char* name, int value,
                                               SceneReader* reader) {
    if (std::string_view(name) != "direction")
        return LayerLoader::onHandlePropTypeInteger(node, parent, name, value, reader);
    // The range is checked before the cast, so setDirection receives only -1 to 2. A value of 3
    // makes the reader fail and leaves the node's direction untouched.
    if (value < -1 || value > 2) return reader->fail("direction must be -1, 0, 1 or 2");
    static_cast<ScrollView*>(node)->setDirection(static_cast<ScrollView::Direction>(value));
}

void ScrollViewLoader::onHandlePropTypeCheck(Node* node, Node* parent, const char* name, bool value,
                                             SceneReader* reader) {
    std::string_view n(name);
    auto* view = static_cast<ScrollView*>(node);
    if (n == "bounces")
        view->setBounceable(value);
    else if (n == "clipsToBounds")
        view->setClippingToBounds(value);
    else
        LayerLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

void ScrollViewLoader::onHandlePropTypeSceneFile(Node* node, Node* parent, const char* name, Node* value,
                                                 SceneReader* reader) {
    if (std::string_view(name) != "container")
        return LayerLoader::onHandlePropTypeSceneFile(node, parent, name, value, reader);
    // A null container is skipped without an error, and the name still counts as handled, so
    // LayerLoader does not see it.
    if (value) static_cast<ScrollView*>(node)->setContainer(value);
}

}  // namespace engine
