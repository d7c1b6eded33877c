/*
 * Compares object addresses to decide ownership, and logs a failed binding under a fixed function
 * name with the caller's file and line.
 */
#include "screens/SceneMemberBinding.h"

#include "engine/Log.h"

namespace SceneMemberBinding {

bool isOwnMember(const engine::Ref* target, const engine::Ref* self) {
    return target == self;
}

void logBindingFailure(const char* file, int line) {
    engine::logPrint(engine::LogPriority::Error, "engine assert", "%s function:%s line:%d", file,
                     "onAssignCCBMemberVariable", line);
}

}  // namespace SceneMemberBinding
