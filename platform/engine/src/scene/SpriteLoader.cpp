/*
 * Builds Sprite nodes for a scene reader and applies the frame, flip and blend properties to them.
 * A handler that does not recognise the property name passes the call unchanged to NodeLoader. The
 * static casts hold only for nodes that are sprites, as those from createNode are.
 */
#include "engine/SpriteLoader.h"

#include <string_view>

#include "engine/Sprite.h"

namespace engine {

SpriteLoader* SpriteLoader::loader() {
    return makeAutoreleased<SpriteLoader>();
}

Node* SpriteLoader::createNode(Node*, SceneReader*) {
    return Sprite::create();
}

void SpriteLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* name, SpriteFrame* value,
                                               SceneReader* reader) {
    if (std::string_view(name) == "displayFrame") {
        // A null frame leaves the sprite's current frame as it is; the property is still consumed
        // and not passed on.
        if (value) static_cast<Sprite*>(node)->setDisplayFrame(value);
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

void SpriteLoader::onHandlePropTypeFlip(Node* node, Node* parent, const char* name,
                                        std::pair<bool, bool> value, SceneReader* reader) {
    if (std::string_view(name) == "flip") {
        // The first flag drives X and the second Y, so (true, false) flips along X only.
        static_cast<Sprite*>(node)->setFlipX(value.first);
        static_cast<Sprite*>(node)->setFlipY(value.second);
    } else {
        NodeLoader::onHandlePropTypeFlip(node, parent, name, value, reader);
    }
}

void SpriteLoader::onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* name, BlendFunc value,
                                             SceneReader* reader) {
    if (std::string_view(name) == "blendFunc")
        static_cast<Sprite*>(node)->setBlendFunc(value);
    else
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, name, value, reader);
}

}  // namespace engine
