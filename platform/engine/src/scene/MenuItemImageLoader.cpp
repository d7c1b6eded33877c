/*
 * Creates image menu items and connects their three pictures, enabled flag and tap action. Names
 * outside these go to NodeLoader, which handles the common node properties or logs the name as
 * unexpected.
 */
#include "engine/MenuItemImageLoader.h"

#include <string_view>

#include "engine/MenuItemImage.h"

namespace engine {

MenuItemImageLoader* MenuItemImageLoader::loader() {
    return makeAutoreleased<MenuItemImageLoader>();
}

Node* MenuItemImageLoader::createNode(Node*, SceneReader*) {
    return createWithInit<MenuItemImage>();
}

void MenuItemImageLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* name,
                                                      SpriteFrame* value, SceneReader* reader) {
    std::string_view n(name);
    auto* item = static_cast<MenuItemImage*>(node);
    if (n == "normalDisplayFrame") {
        // A null frame is skipped for each of the three states, so the item keeps what it had; the
        // name still counts as handled and no warning is logged.
        if (value) item->setNormalSpriteFrame(value);
    } else if (n == "selectedDisplayFrame") {
        if (value) item->setSelectedSpriteFrame(value);
    } else if (n == "disabledDisplayFrame") {
        if (value) item->setDisabledSpriteFrame(value);
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

void MenuItemImageLoader::onHandlePropTypeCheck(Node* node, Node* parent, const char* name, bool value,
                                                SceneReader* reader) {
    if (std::string_view(name) == "isEnabled")
        static_cast<MenuItemImage*>(node)->setEnabled(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

void MenuItemImageLoader::onHandlePropTypeBlock(Node* node, Node* parent, const char* name,
                                                const BlockData& value, SceneReader* reader) {
    if (std::string_view(name) != "block")
        return NodeLoader::onHandlePropTypeBlock(node, parent, name, value, reader);
    // An empty selector in the scene file parses without failure to a default BlockData, so both
    // parts are tested here and an item without an action is left unconnected.
    if (value.selector && value.target)
        static_cast<MenuItemImage*>(node)->setTarget(value.target, value.selector);
}

}  // namespace engine
