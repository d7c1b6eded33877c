#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.h"

namespace engine {
class Node;
}
class RestAuthToken;
class RestStatusObject;
class RestUser;
class RestUserStats;

/// The bits of `SharedLoginHelper::getFetchProgress`: which replies after a login have been handled.
namespace LoginFetchStep {
enum type : std::uint32_t {
    UserInfo = 0x001,
    UserStats = 0x002,
    PendingFriends = 0x004,
    Friends = 0x008,
    /// Set when the push tags are queued; no reply is awaited.
    PushTagsSent = 0x100,
    /// Complete before the lobby is entered.
    RequiredForLobby = 0x10F,
};
}  // namespace LoginFetchStep

/// Carries one login from the request to the lobby: logs the earlier session out, clears the
/// stored session keys, sends the login, and after a successful reply gathers the user's record,
/// statistics, friends and friend requests, then cross-fades to the lobby 0.3 s after the last of
/// them. A failed reply unlocks the current screen and shows a message box. It locks whatever
/// screen is current, so screens and popups share it.
///
/// One sequence runs at a time: starting one abandons any other still running. A sequencer keeps
/// itself alive from `login` or `facebookLogin` until it switches to the lobby, fails, is
/// cancelled or abandoned. It takes only the replies to its own requests. Main thread.
class SharedLoginHelper : public engine::Ref {
  public:
    /// A new sequencer, idle; its birth reference goes to the frame's pool.
    static SharedLoginHelper* create();

    /// Starts an e-mail login. With an empty e-mail only the logout is sent and the stored keys
    /// cleared; the screen is not locked.
    void login(const std::string& email, const std::string& password);
    /// Starts a social-network login with the token the platform reported.
    void facebookLogin(const std::string& accessToken);
    /// Abandons the running sequence: logout queued, session flushed, current screen unlocked,
    /// game-server connection restarted. Ignored once the switch to the lobby is scheduled, and
    /// when nothing runs.
    void cancelLogin();

    // Reply handlers (main thread, from the web-API result centre).
    void handleReceiveAuthToken(RestAuthToken* result);
    void handleFacebookMobileLogin(RestAuthToken* result);
    void handleFetchUser(RestUser* result);
    void handleFetchStats(RestUserStats* result);
    void handleFetchFriends(RestStatusObject* result);
    void handleFetchPendingFriends(RestStatusObject* result);

    /// Whether the next login is the guest popup's: the session's guest flag is set from it on
    /// success. False after construction.
    void setGuestLogin(bool guest) { m_guest = guest; }

    /// The `LoginFetchStep` bits of the running sequence.
    std::uint32_t getFetchProgress() const { return m_fetchProgress; }
    /// Set once the switch to the lobby is scheduled.
    bool isGoingToLobby() const { return m_goingToLobby; }
    /// The serial of the running sequence's login request; 0 before one is sent.
    std::uint64_t getLoginSerial() const { return m_loginSerial; }
    /// Whether the running sequence is a social login with that token.
    bool isSocialLoginWith(const std::string& accessToken) const {
        return m_running && m_social && m_accessToken == accessToken;
    }
    /// The sequence that runs now, if any.
    static SharedLoginHelper* getRunningSequence();
    /// Whether a sequence is under way (from its start until it ends one way or another).
    bool isRunning() const { return m_running; }

  protected:
    SharedLoginHelper() = default;
    ~SharedLoginHelper() override;

    void fetchData();
    void checkFetchProgession();
    void goToLobby(engine::Node* ignored);
    void internalGoToLobby();

  private:
    /// The common start of both ways in: abandons another running sequence, holds this one,
    /// observes the reply kind, queues the logout and clears the stored session keys.
    void beginSequence(bool social);
    /// Ends the sequence: leaves every observer list and lets go of the hold.
    void endSequence();
    void handleLoginReply(RestAuthToken* result);
    /// Sets the step's bit for a fetch reply of its own; a failure asks again.
    void handleFetchReply(LoginFetchStep::type step, bool success, std::uint64_t serial);
    static void lockCurrentScreen(bool locked);

    std::uint32_t m_fetchProgress = 0;
    bool m_goingToLobby = false;
    bool m_running = false;
    bool m_social = false;
    bool m_guest = false;
    std::string m_accessToken;
    /// Counts sequences, so a switch scheduled by an earlier one never runs.
    unsigned m_generation = 0;
    std::uint64_t m_loginSerial = 0;
    std::uint64_t m_fetchSerials[4] = {};
    /// The reference that keeps a running sequence alive.
    engine::RefPtr<SharedLoginHelper> m_hold;
};
