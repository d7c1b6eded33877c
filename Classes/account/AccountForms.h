#pragma once

#include <strings.h>

#include <string>

#include "engine/Geometry.h"
#include "screens/SceneMemberBinding.h"

namespace engine {
class ControlButton;
class EditBox;
class LabelTTF;
class Node;
}  // namespace engine
class ZelvaroScreen;

/// The pieces the account screens and popups build alike: their entry boxes, black button titles,
/// title shadows, the corner a close button sits on, and the no-connection message. Main thread.
namespace AccountForms {

/// An entry box on the transparent nine-slice background, "Open Sans Regular.ttf" at `fontSize`
/// for text and placeholder, black text and grey placeholder; null when it cannot be made.
engine::EditBox* makeEditBox(const engine::Size& size, float fontSize, const std::string& placeholder);
/// Black titles for the normal, highlighted and selected states.
void blackTitles(engine::ControlButton* button);
/// Black titles for the normal, highlighted and disabled states.
void blackTitlesWithDisabled(engine::ControlButton* button);
/// The shadow every title label gets: offset (1, 1), opacity 1, blur 0.25.
void addTitleShadow(engine::LabelTTF* label);
/// The top-right corner of the node's bounding box, in its parent's space.
engine::Point topRightCorner(engine::Node* node);
/// The no-connection box ("_noconnectionhead_", "_noconnectiontxt_", "_dismiss_") on the current screen.
void showNoConnection(ZelvaroScreen& screen);
/// A message box titled "_information_" with the key's text and "_dismiss_".
void showInformation(ZelvaroScreen& screen, const std::string& textKey);

/// As SceneMemberBinding::bind, with the name compared without letter case.
template <class T, class Slot>
bool bindAnyCase(const char* name, const char* wanted, engine::Node* node, Slot*& slot, const char* file,
                 int line) {
    if (name == nullptr || strcasecmp(name, wanted) != 0) return false;
    slot = dynamic_cast<T*>(node);
    if (slot == nullptr) SceneMemberBinding::logBindingFailure(file, line);
    return true;
}

}  // namespace AccountForms

/// ZELVARO_BIND_MEMBER with the member's name compared without letter case.
#define ZELVARO_BIND_MEMBER_ANY_CASE(NAME, TYPE, SLOT) \
    if (AccountForms::bindAnyCase<TYPE>(memberVariableName, NAME, node, SLOT, __FILE__, __LINE__)) return true
