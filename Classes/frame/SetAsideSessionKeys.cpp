/*
 * Keeps one copy of the stored session keys in process memory while a login request is under way,
 * and writes it back if the reply is a conflict. The calls run in the order setAside, tieTo,
 * answer. Serial 0 marks a set that is not tied yet, so no reply can match it.
 */
#include "frame/SetAsideSessionKeys.h"

#include <string>

#include "engine/Log.h"
#include "engine/ProtectedStorage.h"
#include "frame/StoredKeys.h"

namespace {

struct HeldKeys {
    std::uint64_t serial = 0;
    std::string authKey;
    std::string sessionKey;
    int userId = 0;
};

HeldKeys& held() {
    static HeldKeys keys;
    return keys;
}

}  // namespace

void SetAsideSessionKeys::setAside() {
    auto& storage = engine::ProtectedStorage::getInstance();
    HeldKeys& keys = held();
    keys.serial = 0;
    keys.authKey = storage.getStringForKey(StoredKeys::kAuthKey, "");
    keys.sessionKey = storage.getStringForKey(StoredKeys::kSessionKey, "");
    keys.userId = storage.getIntegerForKey(StoredKeys::kSerialKey, 0);
}

void SetAsideSessionKeys::answer(std::uint64_t requestSerial, bool conflict) {
    HeldKeys& keys = held();
    if (keys.serial == 0 || requestSerial != keys.serial) return;
    // Keys stored in the meantime take precedence over the held ones. An incomplete pair is not
    // written back, because hasSessionKeys needs both strings.
    if (conflict && !StoredKeys::hasSessionKeys() && !keys.authKey.empty() && !keys.sessionKey.empty()) {
        auto& storage = engine::ProtectedStorage::getInstance();
        storage.setStringForKey(StoredKeys::kAuthKey, keys.authKey);
        storage.setStringForKey(StoredKeys::kSessionKey, keys.sessionKey);
        storage.setIntegerForKey(StoredKeys::kSerialKey, keys.userId);
        if (!storage.flush())
            engine::logPrint(engine::LogPriority::Error, "Session", "the session keys could not be stored");
    }
    // Reached whether or not anything was written, so a second reply with the same serial finds
    // serial 0 and changes nothing.
    discard();
}

void SetAsideSessionKeys::tieTo(std::uint64_t loginSerial) {
    held().serial = loginSerial;
}

void SetAsideSessionKeys::discard() {
    held() = HeldKeys{};
}

bool SetAsideSessionKeys::holds(std::uint64_t loginSerial) {
    return loginSerial != 0 && held().serial == loginSerial;
}
