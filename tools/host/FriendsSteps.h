#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "Journey.h"
#include "ScreenFinger.h"
#include "SessionScript.h"
#include "Transcript.h"

class FriendsAndGiftsScreen;

/// The journey's social steps, from the lobby: the friends-and-gifts screen opened by its lobby
/// button, the seeded friend request accepted (the friend then listed when the screen is opened
/// again), an invitation by mail typed into the form and sent, the gifts tab, back to the lobby, and
/// the player's own profile popup opened from the lobby's header and closed. Each step is one line
/// saying what the screen shows once it took effect. Main thread.
class FriendsSteps {
  public:
    /// The address the invitation goes to, typed into the form.
    static constexpr const char* kInviteeName = "Erik";
    static constexpr const char* kInviteeMail = "erik@example.com";

    FriendsSteps(SessionScript& script, Transcript& transcript);

    /// Names the steps in the journey; each adds its script step when the journey is built.
    void add(Journey& journey);
    /// The short ids of the steps added, in order ("friends", ..., "profile").
    const std::vector<std::string>& stepNames() const { return m_names; }

  private:
    using Status = SessionScript::Status;

    void addStep(const std::string& name, const std::string& waitingFor, Status (FriendsSteps::*poll)(),
                 std::chrono::milliseconds timeout);
    Status openFromLobby();
    /// Back to the lobby and in again: the ranking now lists the accepted friend.
    Status openAgain();
    /// From the lobby, the screen opened and its ranking listed; `what` begins the line.
    Status openFriends(const std::string& what);
    Status acceptRequest();
    Status inviteByMail();
    Status giftsTab();
    Status backToLobby();
    Status profile();

    Status failWith(const std::string& reason);

    static FriendsAndGiftsScreen* friendsScreen();
    /// The names the ranking list shows, or empty while a row still has none.
    static std::vector<std::string> rankingNames(FriendsAndGiftsScreen* screen);

    SessionScript& m_script;
    Transcript& m_transcript;
    ScreenFinger m_finger;
    std::vector<std::string> m_names;
    int m_stage = 0;
    std::string m_requester;
    int m_requesterId = 0;
    std::string m_box;
};
