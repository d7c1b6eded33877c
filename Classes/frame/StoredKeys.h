#pragma once

class SessionValues;

/// The names under which the platform's protected storage keeps the remembered login and the
/// session keys, and the reads and writes of the session keys. Main thread.
class StoredKeys {
  public:
    /// The remembered login: e-mail and password.
    static constexpr const char* kLoginName = "default_login_name";
    static constexpr const char* kLoginPassword = "default_login_pw";
    /// The keys of the last web-API login, and its user id (an integer).
    static constexpr const char* kAuthKey = "UserDefaultAuthKey";
    static constexpr const char* kSessionKey = "UserDefaultSessionKey";
    static constexpr const char* kSerialKey = "UserDefaultSerialKey";

    /// Whether an earlier login stored both an auth key and a session key.
    static bool hasSessionKeys();
    /// The session takes the stored auth key, session key (empty when none) and user id (0 when
    /// none).
    static void restoreSessionKeys(SessionValues& session);
    /// Stores the session's auth key, session key and user id, and makes them durable at once.
    /// False when the storage could not be made durable.
    [[nodiscard]] static bool storeSessionKeys(const SessionValues& session);
};
