/*
 * Creates a ControlButton and applies the properties a SceneReader hands over, one handler per
 * value type. Per-state properties carry a suffix, so stateOf matches the name and picks the
 * state; names not handled here go on to a base loader. The handlers cast the node to
 * ControlButton without a check, so they must be given a node of the kind createNode makes.
 */
#include "engine/ControlButtonLoader.h"

#include <optional>
#include <string_view>

#include "engine/ControlButton.h"
#include "engine/SceneReader.h"

namespace engine {

namespace {

/// "title|1" is the property "title" for the normal state; nothing when the name is not
/// `property` with a state suffix.
std::optional<controlState::type> stateOf(std::string_view name, std::string_view property) {
    // The length test comes first, which keeps the index of '|' in range and stops a shorter
    // property matching a longer one: "titleTTF|1" has 10 characters, while "title" needs 7.
    if (name.size() != property.size() + 2 || name.substr(0, property.size()) != property ||
        name[property.size()] != '|')
        return std::nullopt;
    switch (name.back()) {
        case '1':
            return controlState::Normal;
        case '2':
            return controlState::Highlighted;
        case '3':
            return controlState::Disabled;
        case '4':
            return controlState::Selected;
        // A suffix outside 1 to 4 counts as no match, so the caller passes the whole name to the
        // base loader.
        default:
            return std::nullopt;
    }
}

}  // namespace

ControlButtonLoader* ControlButtonLoader::loader() {
    return makeAutoreleased<ControlButtonLoader>();
}

Node* ControlButtonLoader::createNode(Node*, SceneReader*) {
    return ControlButton::create();
}

void ControlButtonLoader::onHandlePropTypeCheck(Node* node, Node* parent, const char* name, bool value,
                                                SceneReader* reader) {
    // The names are compared as string_view, since == on const char pointers would compare
    // addresses.
    std::string_view n(name);
    auto* button = static_cast<ControlButton*>(node);
    if (n == "enabled")
        button->setEnabled(value);
    else if (n == "zoomOnTouchDown")
        button->setZoomOnTouchDown(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeText(Node* node, Node* parent, const char* name,
                                               const std::string& value, SceneReader* reader) {
    // "title|2" sets the highlighted title; the state is only dereferenced when the name matched.
    if (auto state = stateOf(name, "title"))
        static_cast<ControlButton*>(node)->setTitleForState(value, *state);
    else
        NodeLoader::onHandlePropTypeText(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeFontTTF(Node* node, Node* parent, const char* name,
                                                  const std::string& value, SceneReader* reader) {
    if (auto state = stateOf(name, "titleTTF"))
        static_cast<ControlButton*>(node)->setTitleTTFForState(value, *state);
    else
        NodeLoader::onHandlePropTypeFontTTF(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeFloat(Node* node, Node* parent, const char* name, float value,
                                                SceneReader* reader) {
    // "titleTTFSize|3" with 18 sets the disabled title's size; zero or less is reported through
    // the reader and leaves the button as it was.
    auto state = stateOf(name, "titleTTFSize");
    if (!state) return NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
    if (value <= 0.f) return reader->fail("titleTTFSize must be positive");
    static_cast<ControlButton*>(node)->setTitleTTFSizeForState(value, *state);
}

void ControlButtonLoader::onHandlePropTypeColor3(Node* node, Node* parent, const char* name, Color3B value,
                                                 SceneReader* reader) {
    // Unmatched colours go to ColorOpacityLoader, not NodeLoader as in the other handlers; calling
    // NodeLoader here would bypass it.
    if (auto state = stateOf(name, "titleColor"))
        static_cast<ControlButton*>(node)->setTitleColorForState(value, *state);
    else
        ColorOpacityLoader::onHandlePropTypeColor3(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* name,
                                                      SpriteFrame* value, SceneReader* reader) {
    if (auto state = stateOf(name, "backgroundSpriteFrame")) {
        // A null frame leaves the state's background as it was; the property still counts as
        // handled and is not passed on.
        if (value) static_cast<ControlButton*>(node)->setBackgroundSpriteFrameForState(value, *state);
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeSize(Node* node, Node* parent, const char* name, Size value,
                                               SceneReader* reader) {
    if (std::string_view(name) == "preferredSize")
        static_cast<ControlButton*>(node)->setPreferredSize(value);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeBlockControl(Node* node, Node* parent, const char* name,
                                                       const BlockControlData& value, SceneReader* reader) {
    if (std::string_view(name) != "ccControl")
        return NodeLoader::onHandlePropTypeBlockControl(node, parent, name, value, reader);
    // A control event needs both a selector and a target; with either absent the property is
    // dropped without a failure.
    if (value.selector && value.target)
        static_cast<ControlButton*>(node)->addTargetWithActionForControlEvents(value.target, value.selector,
                                                                               value.controlEvents);
}

}  // namespace engine
