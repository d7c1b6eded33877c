#pragma once

class RestAuthToken;

/// The login-conflict rule. The web API answers a login for which it already holds a session with
/// the error code 409 and no keys: the keys an earlier login stored still hold. The reply reader
/// (any thread) counts such a reply as a success; the delivery on the main thread, where the
/// stored keys can be read, settles it: it stays a success only when an auth key and a session key
/// are stored (StoredKeys), else it is a failure with the server's message. The session handler
/// then takes the stored keys into the session instead of the reply's.
class RestLoginConflict {
  public:
    static constexpr int kCode = 409;

    /// Whether a login reply is the conflict answer.
    static bool isConflict(const RestAuthToken& reply);
    /// Settles a conflict answer against whether keys are stored; other replies stay as they are.
    static void settle(RestAuthToken& reply, bool storedKeysPresent);
    /// The same against the protected storage, once the keys a login sequence set aside for this
    /// request are back in it for a conflict answer (SetAsideSessionKeys). Main thread.
    static void settle(RestAuthToken& reply);
};
