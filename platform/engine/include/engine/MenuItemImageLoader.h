#pragma once

#include "engine/NodeLoader.h"

namespace engine {

/// Loader of `MenuItemImage`: the node properties, plus normalDisplayFrame, selectedDisplayFrame,
/// disabledDisplayFrame, isEnabled and block (the menu selector).
class MenuItemImageLoader : public NodeLoader {
  public:
    static MenuItemImageLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* name, SpriteFrame* value,
                                     SceneReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const char* name, bool value,
                               SceneReader* reader) override;
    void onHandlePropTypeBlock(Node* node, Node* parent, const char* name, const BlockData& value,
                               SceneReader* reader) override;
};

}  // namespace engine
