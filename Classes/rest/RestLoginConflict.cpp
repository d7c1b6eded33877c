#include "rest/RestLoginConflict.h"

#include "frame/SetAsideSessionKeys.h"
#include "frame/StoredKeys.h"
#include "records/RestAuthToken.h"

bool RestLoginConflict::isConflict(const RestAuthToken& reply) {
    return reply.error.code == kCode;
}

void RestLoginConflict::settle(RestAuthToken& reply, bool storedKeysPresent) {
    if (reply.success && isConflict(reply) && reply.token.auth_key.empty() && !storedKeysPresent)
        reply.success = false;
}

void RestLoginConflict::settle(RestAuthToken& reply) {
    // Keys a login sequence set aside before its request come back for its conflict answer.
    SetAsideSessionKeys::answer(reply.requestSerial, reply.success && isConflict(reply));
    settle(reply, StoredKeys::hasSessionKeys());
}
