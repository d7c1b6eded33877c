#pragma once

#include "engine/SceneValue.h"

namespace engine {

class Node;
class Ref;

/// Receives the named members and the custom properties of a scene file. The node a member is
/// assigned to (the document root or the reader's owner) is asked first when it implements this
/// interface; the reader's own assigner is asked when it declines (returns false).
class MemberVariableAssigner {
  public:
    virtual ~MemberVariableAssigner() = default;

    /// `target` is the object the member belongs to; `node` the node read for it. True when taken.
    [[nodiscard]] virtual bool onAssignCCBMemberVariable(Ref* target, const char* memberVariableName,
                                                         Node* node) = 0;
    /// A custom property of `target` (the node that carries it). True when taken.
    [[nodiscard]] virtual bool onAssignCCBCustomProperty(Ref* target, const char* memberVariableName,
                                                         const SceneValue& value) {
        (void)target, (void)memberVariableName, (void)value;
        return false;
    }
};

}  // namespace engine
