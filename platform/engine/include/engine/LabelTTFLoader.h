#pragma once

#include "engine/ColorOpacityLoader.h"

namespace engine {

/// Loader of `LabelTTF`: the node properties, plus string (the text, usually a "_key_"), fontName,
/// fontSize, dimensions, horizontalAlignment and verticalAlignment (0 left/top, 1 centre, 2
/// right/bottom), color and opacity.
class LabelTTFLoader : public ColorOpacityLoader<NodeLoader> {
  public:
    static LabelTTFLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
    void onHandlePropTypeText(Node* node, Node* parent, const char* name, const std::string& value,
                              SceneReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const char* name, const std::string& value,
                                 SceneReader* reader) override;
    void onHandlePropTypeFloat(Node* node, Node* parent, const char* name, float value,
                               SceneReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const char* name, Size value,
                              SceneReader* reader) override;
    void onHandlePropTypeInteger(Node* node, Node* parent, const char* name, int value,
                                 SceneReader* reader) override;
};

}  // namespace engine
