#pragma once

#include <string_view>

#include "engine/Node.h"
#include "engine/NodeLoader.h"

namespace engine {

/// Adds the "color" and "opacity" properties to a loader whose nodes show a colour; every other
/// name goes on to `Base`.
template <class Base>
class ColorOpacityLoader : public Base {
  protected:
    void onHandlePropTypeColor3(Node* node, Node* parent, const char* name, Color3B value,
                                SceneReader* reader) override {
        if (std::string_view(name) == "color")
            node->setColor(value);
        else
            Base::onHandlePropTypeColor3(node, parent, name, value, reader);
    }

    void onHandlePropTypeByte(Node* node, Node* parent, const char* name, std::uint8_t value,
                              SceneReader* reader) override {
        if (std::string_view(name) == "opacity")
            node->setOpacity(value);
        else
            Base::onHandlePropTypeByte(node, parent, name, value, reader);
    }
};

}  // namespace engine
