#include "rest/RestLoginConflict.h"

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
    settle(reply, StoredKeys::hasSessionKeys());
}
