/*
 * Creates Scale9Sprite nodes and applies their picture, sizes and stretch insets. The inset
 * handler reads the sprite's current picture size and rectangle at each call, so the result
 * depends on what was set before it.
 */
#include "engine/Scale9SpriteLoader.h"

#include <algorithm>
#include <string_view>

#include "engine/Scale9Sprite.h"

namespace engine {

Scale9SpriteLoader* Scale9SpriteLoader::loader() {
    return makeAutoreleased<Scale9SpriteLoader>();
}

Node* Scale9SpriteLoader::createNode(Node*, SceneReader*) {
    return Scale9Sprite::create();
}

void Scale9SpriteLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* name,
                                                     SpriteFrame* value, SceneReader* reader) {
    if (std::string_view(name) == "spriteFrame") {
        // A frame without a picture keeps the sprite as it was; the picture's loader logged why.
        if (value) (void)static_cast<Scale9Sprite*>(node)->setSpriteFrame(value);
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

void Scale9SpriteLoader::onHandlePropTypeSize(Node* node, Node* parent, const char* name, Size value,
                                              SceneReader* reader) {
    std::string_view n(name);
    auto* sprite = static_cast<Scale9Sprite*>(node);
    if (n == "preferredSize")
        sprite->setPreferredSize(value);
    else if (n == "contentSize")
        sprite->setContentSize(value);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

void Scale9SpriteLoader::onHandlePropTypeFloat(Node* node, Node* parent, const char* name, float value,
                                               SceneReader* reader) {
    std::string_view n(name);
    if (n != "insetLeft" && n != "insetTop" && n != "insetRight" && n != "insetBottom")
        return NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);

    // The cap insets are the centre rectangle, from the picture's top-left corner; each property
    // moves one of its sides.
    auto* sprite = static_cast<Scale9Sprite*>(node);
    Size size = sprite->getOriginalSize();
    Rect r = sprite->getCapInsets();
    // An all-zero rectangle is taken as "no insets yet" and replaced by the whole picture.
    // Otherwise, on a picture 100 wide, the right inset would be read as 100 and the first
    // insetLeft would leave a centre of width 0.
    if (r.size.width <= 0.f && r.size.height <= 0.f && r.origin.x == 0.f && r.origin.y == 0.f)
        r = Rect(Point(), size);
    float left = r.origin.x, top = r.origin.y;
    // The rectangle is turned back into four distances from the edges so that one can change while
    // the others stay. For a 100 by 60 picture, insetLeft 10 gives (10, 0, 90, 60); insetRight 20
    // then gives (10, 0, 70, 60).
    float right = size.width - r.getMaxX(), bottom = size.height - r.getMaxY();
    if (n == "insetLeft") left = value;
    if (n == "insetTop") top = value;
    if (n == "insetRight") right = value;
    if (n == "insetBottom") bottom = value;
    // Insets that together exceed the picture give a centre of zero size, not a negative one.
    sprite->setCapInsets(
        Rect(left, top, std::max(0.f, size.width - left - right), std::max(0.f, size.height - top - bottom)));
}

}  // namespace engine
