#pragma once

#include <cstdint>

/// The session keys a login sequence cleared from the protected storage before it sent its login,
/// kept for that one login request. The web API answers a login it already holds a session for
/// with the conflict code 409 and no keys; the keys of the earlier run then still hold, so they
/// are written back for the conflict check and the session handler. One set is held at a time.
/// Main thread.
class SetAsideSessionKeys {
  public:
    /// Takes the stored auth key, session key and user id aside, replacing a set held before; they
    /// answer nothing until tied to a request.
    static void setAside();
    /// Ties the set held to the login request of that serial.
    static void tieTo(std::uint64_t loginSerial);
    /// For the reply to a login request, before the conflict check: a conflict answer to the held
    /// request, with no keys stored, writes the held keys back (durably). Any answer to the held
    /// request lets them go; answers to other requests leave them alone.
    static void answer(std::uint64_t requestSerial, bool conflict);
    /// Lets a held set go.
    static void discard();
    /// Whether a set is held for that request.
    static bool holds(std::uint64_t loginSerial);
};
