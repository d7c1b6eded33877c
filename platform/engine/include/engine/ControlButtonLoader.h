/*
 * Turns the typed properties of a scene description into settings on a button node. createNode
 * supplies the node, and the handlers then receive it with one property at a time, split by the
 * C++ type of the value. Nothing is stored in this class, so the node and the property name carry
 * all the context a handler gets from it.
 */
#pragma once

#include "engine/ColorOpacityLoader.h"

namespace engine {

/// Loader of `ControlButton`: the node properties, plus enabled, zoomOnTouchDown, preferredSize,
/// ccControl, color, opacity and, per state (suffix "|1" normal, "|2" highlighted, "|3" disabled,
/// "|4" selected), title, titleTTF, titleTTFSize, titleColor and backgroundSpriteFrame.
class ControlButtonLoader : public ColorOpacityLoader<NodeLoader> {
  public:
    static ControlButtonLoader* loader();

  protected:
    [[nodiscard]] Node* createNode(Node* parent, SceneReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const char* name, bool value,
                               SceneReader* reader) override;
    void onHandlePropTypeText(Node* node, Node* parent, const char* name, const std::string& value,
                              SceneReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const char* name, const std::string& value,
                                 SceneReader* reader) override;
    // A per-state name carries its state in the suffix: "titleTTFSize|2" is the title size for the
    // highlighted state.
    void onHandlePropTypeFloat(Node* node, Node* parent, const char* name, float value,
                               SceneReader* reader) override;
    void onHandlePropTypeColor3(Node* node, Node* parent, const char* name, Color3B value,
                                SceneReader* reader) override;
    // This value is a raw pointer, so unlike the other property values it can be null.
    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* name, SpriteFrame* value,
                                     SceneReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const char* name, Size value,
                              SceneReader* reader) override;
    // The data is passed by reference, so whatever must outlive the call has to be copied.
    void onHandlePropTypeBlockControl(Node* node, Node* parent, const char* name,
                                      const BlockControlData& value, SceneReader* reader) override;
};

}  // namespace engine
