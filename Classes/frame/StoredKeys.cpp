/*
 * Copies the auth key, session key and user id between the session record and the protected
 * storage, always as a set of three.
 */
#include "frame/StoredKeys.h"

#include <cstdint>

#include "engine/ProtectedStorage.h"
#include "frame/SessionValues.h"

bool StoredKeys::hasSessionKeys() {
    auto& storage = engine::ProtectedStorage::getInstance();
    return !storage.getStringForKey(kAuthKey).empty() && !storage.getStringForKey(kSessionKey).empty();
}

void StoredKeys::restoreSessionKeys(SessionValues& session) {
    auto& storage = engine::ProtectedStorage::getInstance();
    session.authKey = storage.getStringForKey(kAuthKey, "");
    session.sessionKey = storage.getStringForKey(kSessionKey, "");
    // Undoes the cast in storeSessionKeys: a user id of 4294967295 is stored as -1 and comes back
    // here as 4294967295.
    session.userId = static_cast<std::uint32_t>(storage.getIntegerForKey(kSerialKey, 0));
}

bool StoredKeys::storeSessionKeys(const SessionValues& session) {
    auto& storage = engine::ProtectedStorage::getInstance();
    storage.setStringForKey(kAuthKey, session.authKey);
    storage.setStringForKey(kSessionKey, session.sessionKey);
    storage.setIntegerForKey(kSerialKey, static_cast<int>(session.userId));
    return storage.flush();
}
