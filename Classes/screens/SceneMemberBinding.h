#pragma once

#include <cstring>

namespace engine {
class Node;
class Ref;
}  // namespace engine

/// The one way a scene-file class binds its named members. In the class's
/// `onAssignCCBMemberVariable`:
///
///     if (!SceneMemberBinding::isOwnMember(target, this)) return true;
///     ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
///     return true;
///
/// A known name stores the node when it is of the expected kind; otherwise the member becomes
/// null and "<file> function:onAssignCCBMemberVariable line:<line>" is logged (error priority).
/// The reading of the scene file always goes on.
namespace SceneMemberBinding {

/// Only members offered to the object itself are bound; others are acknowledged and ignored.
bool isOwnMember(const engine::Ref* target, const engine::Ref* self);

/// Logs a member that could not be bound.
void logBindingFailure(const char* file, int line);

/// True when `name` is `wanted` (and then `slot` is set, or null with a log line).
template <class T, class Slot>
bool bind(const char* name, const char* wanted, engine::Node* node, Slot*& slot, const char* file, int line) {
    if (name == nullptr || std::strcmp(name, wanted) != 0) return false;
    slot = dynamic_cast<T*>(node);
    if (slot == nullptr) logBindingFailure(file, line);
    return true;
}

}  // namespace SceneMemberBinding

/// Binds one member in `onAssignCCBMemberVariable(target, memberVariableName, node)`; returns true
/// from it when the name matched.
#define ZELVARO_BIND_MEMBER(NAME, TYPE, SLOT) \
    if (SceneMemberBinding::bind<TYPE>(memberVariableName, NAME, node, SLOT, __FILE__, __LINE__)) return true
