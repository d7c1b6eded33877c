/*
 * Runs the outages as a state machine that duringHands polls: each call looks at the current
 * Stage, checks one condition, and on success next() moves on with a fresh deadline. The game
 * server's return is judged from counts and event positions recorded around the outage, the chat
 * server's from the state of the chat link. A failure on the way is kept in m_failure and ends in
 * Stage::Failed; the script step queued by add() turns the final stage into the verdict. The web
 * API's outage stays outside this machine and runs as script steps of its own, where addWebApiDown
 * must come before addWebApiRecovery.
 */
#include "FaultSteps.h"

#include <chrono>

#include "EmbeddedServers.h"
#include "HostTexts.h"
#include "HostTouches.h"
#include "chat/XMPPConnection.h"
#include "engine/LabelTTF.h"
#include "engine/Node.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/Table.h"
#include "gamesim/GameServerSimulator.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;
using Kind = gamesim::SimEvent::Kind;
using Clock = SessionScript::Clock;

/// The link gives up on a refused port only after a run of attempts a second apart, and the screen
/// shows the popup two seconds after it is asked for.
constexpr auto kPopupBound = 30s;
/// The chat link waits 2 s after a loss, then asks for login data every 5 s.
constexpr auto kChatBound = 60s;
// The bound for a stage that sets none of its own in next(), such as GameServerDown or
// AwaitChatRoom.
constexpr auto kStageBound = 30s;

std::uint32_t userId() {
    return SessionValues::sharedSessionValues()->userId;
}

// The table's answer counts only if the player object itself says it is the local one. Null
// therefore also covers a player who is not placed yet, and takeGameServerDown then simply tries
// again on the next call.
const BasePlayer* localPlayer() {
    const BasePlayer* player = Table::sharedTable()->getLocalPlayer();
    return player != nullptr && player->isLocalPlayer() ? player : nullptr;
}

/// The no-connection popup while it is on stage, else null.
engine::Node* noConnectionPopup() {
    // Being known to the configuration is not enough: a popup that is not running reads as null,
    // so AwaitPopup waits for it to be on stage and AwaitPopupWithdrawn accepts it once it has
    // left.
    auto* popup = dynamic_cast<engine::Node*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::NoConnection));
    return popup != nullptr && popup->isRunning() ? popup : nullptr;
}

// A member that is missing or is no label gives an empty string, so the transcript then shows
// empty quotes and the run goes on.
std::string labelOf(engine::Node* root, const char* member) {
    const auto* label = dynamic_cast<engine::LabelTTF*>(HostTouches::findMember(root, member));
    return label ? hostText::escaped(label->getString()) : std::string();
}

std::string screenName() {
    const auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    return screen ? screen->getScreenName() : "no screen";
}

}  // namespace

// Enters a stage and starts its clock. The text in m_waitingFor is what overdue() reports on a
// timeout, so a new stage with a deadline needs its own text here, or the failure would name the
// previous wait. Entering AwaitChatLogin, for example, sets the deadline 60 s from now.
void FaultSteps::next(Stage stage) {
    m_stage = stage;
    Clock::duration bound = kStageBound;
    switch (stage) {
        case Stage::AwaitHand:
        case Stage::Done:
        case Stage::Failed:
            // With the latest possible time as deadline overdue() does not fire. AwaitHand may
            // thus last as long as the table phase does; if no suitable hand comes, add() reports
            // it.
            m_deadline = Clock::time_point::max();
            return;
        case Stage::AwaitPopup:
            bound = kPopupBound;
            m_waitingFor = "the no-connection popup while the game server is down";
            break;
        case Stage::GameServerDown:
            m_waitingFor = "the game-server link to notice the server is gone";
            break;
        case Stage::AwaitReauthentication:
            m_waitingFor =
                "the game-server link to reconnect, authenticate again and resend its kept message";
            break;
        case Stage::AwaitPopupWithdrawn:
            m_waitingFor = "the no-connection popup to be withdrawn";
            break;
        case Stage::AwaitHandAfter:
            bound = 60s;
            m_waitingFor = "a hand to end after the game server came back";
            break;
        case Stage::ChatDown:
            m_waitingFor = "the chat link to notice the chat server is gone";
            break;
        case Stage::AwaitChatLogin:
            bound = kChatBound;
            m_waitingFor = "the chat link to log in again";
            break;
        case Stage::AwaitChatRoom:
            m_waitingFor = "the chat link to enter the table's room again";
            break;
    }
    m_deadline = Clock::now() + bound;
}

// Turns a missed deadline into the failure of the whole run of faults. True means that the stage
// is now Failed and the caller must do nothing more with it.
bool FaultSteps::overdue() {
    if (Clock::now() < m_deadline) return false;
    m_failure = "no recovery seen: timed out waiting for " + m_waitingFor;
    m_transcript.line("fault: " + m_failure);
    next(Stage::Failed);
    return true;
}

// Handles at most one stage per call, so a recovery that passes several conditions at once still
// takes several frames. The deadline is checked before the stage's condition: a recovery first
// noticed after its deadline counts as missed. The return value is also true in AwaitHand, before
// any fault has begun, which keeps the hands coming until one suits.
bool FaultSteps::duringHands() {
    if (m_stage == Stage::Done || m_stage == Stage::Failed || overdue()) return false;
    auto* chat = XMPPConnection::sharedXMPPConnection();
    switch (m_stage) {
        case Stage::AwaitHand:
            takeGameServerDown();
            break;
        case Stage::GameServerDown:
            // Compared with the count taken just before the server went down, so earlier losses of
            // the connection do not count. With 2 recorded there, a count of 3 moves the stage on.
            if (m_observers.seen().disconnects > m_disconnectsAt) {
                m_transcript.line("fault: the game-server link lost the connection and keeps trying");
                next(Stage::AwaitPopup);
            }
            break;
        case Stage::AwaitPopup:
            if (engine::Node* popup = noConnectionPopup()) {
                m_transcript.line("fault: the no-connection popup is shown on " + screenName() + ": \"" +
                                  labelOf(popup, "ccb_label_header") + "\"");
                // The server stays down until the popup has been seen, otherwise a quick reconnect
                // could keep it from coming up. On failure gameServerBack() has already set
                // Stage::Failed, which next() must not overwrite.
                if (gameServerBack()) next(Stage::AwaitReauthentication);
            }
            break;
        case Stage::AwaitReauthentication:
            if (reauthenticated()) next(Stage::AwaitPopupWithdrawn);
            break;
        case Stage::AwaitPopupWithdrawn:
            // Both must hold: the popup is off the stage and the configuration's own flag is
            // cleared.
            if (noConnectionPopup() == nullptr &&
                !Zelvaro::GameConfiguration::sharedGameConfiguration()->noConnectionPopupShown) {
                m_transcript.line("fault: the no-connection popup is withdrawn (" + screenName() + ")");
                next(Stage::AwaitHandAfter);
            }
            break;
        case Stage::AwaitHandAfter:
            // Reads from the position recorded when the server came back, and m_eventsAt is not
            // moved on here. A hand that ended while the popup was still being withdrawn is
            // therefore found too. Hands at other tables are passed over.
            for (const gamesim::SimEvent& e : m_servers.gameServer().eventsSince(m_eventsAt))
                if (e.kind == Kind::HandEnded && e.table == Table::sharedTable()->tableId) {
                    m_transcript.line("fault: the hands go on after the outage (hand " +
                                      std::to_string(e.count) + " ended)");
                    // Sets the next stage itself, ChatDown or Failed. The break after it leaves
                    // the loop, so a second ended hand in the same batch does not stop the chat
                    // server again.
                    takeChatDown();
                    break;
                }
            break;
        case Stage::ChatDown:
            if (!chat->isConnected()) {
                m_transcript.line("fault: the chat link lost its login and keeps trying");
                // As with the game server, the restart waits until the loss has been noticed; only
                // then does a later isConnected() prove a new login.
                if (chatBack()) next(Stage::AwaitChatLogin);
            }
            break;
        case Stage::AwaitChatLogin:
            if (chat->isConnected()) {
                m_transcript.line("fault: the chat link logged in again");
                next(Stage::AwaitChatRoom);
            }
            break;
        case Stage::AwaitChatRoom: {
            // Empty until the room is entered. The part before the slash is the room and the part
            // after it the name used there: "room@host/Ann" gives "room@host" and "Ann". Without a
            // slash both come out as the whole text, since npos + 1 wraps to 0.
            const std::string jid = chat->getRoomJid();
            if (jid.empty()) break;
            m_transcript.line("fault: the chat link entered the room " + jid.substr(0, jid.find('/')) +
                              " again as " + jid.substr(jid.find('/') + 1));
            next(Stage::Done);
            break;
        }
        case Stage::Done:
        case Stage::Failed:
            break;
    }
    // Read again after the switch, because the stage handled above may just have reached Done or
    // Failed.
    return m_stage != Stage::Done && m_stage != Stage::Failed;
}

// Called on each poll in AwaitHand and returns without effect until the moment is right. Once it
// acts, it leaves the stage at GameServerDown or Failed.
void FaultSteps::takeGameServerDown() {
    // During a hand the player is in, off the player's turn (a tap the popup swallows is no action).
    const BasePlayer* user = localPlayer();
    // Leaving here before the events are read loses none of them: m_scanned stays where it was and
    // the next call that gets past this line catches up.
    if (user == nullptr || user->onTurn || user->handStatus == BasePlayer::kFolded) return;
    auto& server = m_servers.gameServer();
    for (const gamesim::SimEvent& e : server.eventsSince(m_scanned)) {
        // Counted before the table is checked, so events of other tables are not read again
        // either. The loop's range was fetched before the first increment: with m_scanned at 40
        // and three new events, it ends at 43.
        ++m_scanned;
        if (e.table != Table::sharedTable()->tableId) continue;
        if (e.kind == Kind::SatDown && e.serial == userId()) m_seated = true;
        // The hand's number stands for "under way" until the matching HandEnded puts it back to 0.
        // Since the events are read in order, only the latest state is left after the loop.
        if (e.kind == Kind::HandStarted) m_hand = static_cast<std::uint32_t>(e.count);
        if (e.kind == Kind::HandEnded) m_hand = 0;
    }
    if (!m_seated || m_hand == 0) return;
    const std::uint32_t hand = m_hand;
    // Taken before the server stops, so that a loss noticed at once still lies above it.
    m_disconnectsAt = m_observers.seen().disconnects;
    m_eventsAt = server.events().size();
    if (!m_servers.takeGameServerDown()) {
        m_failure = "the game server could not be taken down: " + server.lastError();
        m_transcript.line("fault: " + m_failure);
        next(Stage::Failed);
        return;
    }
    m_transcript.line("fault: the game server goes down during hand " + std::to_string(hand) +
                      "; its tables wait");
    next(Stage::GameServerDown);
}

// Brings the server back and reports whether it worked. False means that the failure is written
// down and the stage is already Failed.
bool FaultSteps::gameServerBack() {
    std::string error;
    if (!m_servers.bringGameServerBack(error)) {
        m_failure = "the game server did not come back: " + error;
        m_transcript.line("fault: " + m_failure);
        next(Stage::Failed);
        return false;
    }
    // Moves the mark past what was recorded up to the restart, so an AuthAccepted or HandEnded
    // from before the outage cannot pass for a recovery.
    m_eventsAt = m_servers.gameServer().events().size();
    m_transcript.line("fault: the game server is back on 127.0.0.1:" +
                      std::to_string(m_servers.gameServerPort()));
    return true;
}

// Works out the whole sequence afresh on each call from the events since the restart and keeps
// nothing between calls. AuthAccepted, RoleSet, PlaceRestored with count 3 and FrameReceived with
// count 17 give "packet 17" and seat 3. PlaceRestored may come at any point, while the other three
// must come in order.
bool FaultSteps::reauthenticated() {
    bool accepted = false, role = false, placed = false;
    int seat = -1;
    std::string resent;
    for (const gamesim::SimEvent& e : m_servers.gameServer().eventsSince(m_eventsAt)) {
        accepted = accepted || e.kind == Kind::AuthAccepted;
        if (e.kind == Kind::PlaceRestored) {
            placed = true;
            seat = e.count;
        }
        // Passes over what comes before the acceptance and what follows the resent message once
        // that is found. Pings and the restored place can fall between the role and the resent
        // message and would otherwise be taken for it.
        if (!accepted || !resent.empty() || e.kind == Kind::PingSent || e.kind == Kind::PingAnswered ||
            e.kind == Kind::PlaceRestored)
            continue;
        if (e.kind == Kind::RoleSet) {
            role = true;
            continue;
        }
        // The first frame after the role is the resent one: the greeting answer, or a frame the link
        // kept from before the outage.
        if (!role) continue;
        if (e.kind == Kind::GreetingRepeated)
            resent = "the greeting answer";
        else if (e.kind == Kind::FrameReceived || e.kind == Kind::RepeatIgnored || e.kind == Kind::Refused)
            resent = "packet " + std::to_string(e.count);
        else
            resent = gamesim::kindName(e.kind);
    }
    // Until all four signs are there the stage waits, and its deadline decides if one stays out.
    if (!(accepted && role && !resent.empty() && placed)) return false;
    m_transcript.line(
        "fault: the game-server link reconnected and authenticated again; role \"PLAY\" set, "
        "the kept message resent (" +
        resent + "); the player is back at table " + std::to_string(Table::sharedTable()->tableId) +
        ", seat " + std::to_string(seat));
    return true;
}

// Sets the following stage on both outcomes, so the caller must not call next() after it.
void FaultSteps::takeChatDown() {
    if (!m_servers.takeChatDown()) {
        m_failure = "the chat server could not be taken down";
        m_transcript.line("fault: " + m_failure);
        next(Stage::Failed);
        return;
    }
    m_transcript.line("fault: the chat server goes down at the table");
    next(Stage::ChatDown);
}

// False means that the stage is already Failed, as with gameServerBack().
bool FaultSteps::chatBack() {
    std::string error;
    if (!m_servers.bringChatBack(error)) {
        m_failure = "the chat server did not come back: " + error;
        m_transcript.line("fault: " + m_failure);
        next(Stage::Failed);
        return false;
    }
    m_transcript.line("fault: the chat server is back on " + EmbeddedServers::chatAddress() + ":" +
                      std::to_string(m_servers.chatPort()));
    return true;
}

// The poll never returns Waiting: the stages move only in duringHands, so whatever has been
// reached when this step runs is the result.
void FaultSteps::add() {
    m_script.add({"every recovery from the faults", nullptr,
                  [this] {
                      if (m_stage == Stage::Done) {
                          m_transcript.line(
                              "fault: every recovery seen: the game server's and the chat server's");
                          return Status::Done;
                      }
                      // An empty m_failure means that no stage failed or timed out, yet Done was
                      // not reached, for example because the stage was still AwaitHand.
                      m_script.fail(m_failure.empty() ? "the faults did not run: the table phase ended first"
                                                      : m_failure);
                      return Status::Failed;
                  },
                  5s});
}

void FaultSteps::addWebApiDown() {
    m_script.add({"the web API taken down as the table is left",
                  [this] {
                      // Counted before the server stops, so that the first request it leaves
                      // unanswered already raises the number above this mark.
                      m_failedUserInfosAt = m_observers.seen().failedUserInfos;
                      m_servers.takeWebApiDown();
                      m_transcript.line(
                          "fault: the web API goes down as the table is left; the lobby's "
                          "refresh will find no server");
                  },
                  nullptr, 5s});
}

// The order of the two steps matters: the first brings the web API back itself once it has seen
// the refresh fail, and the second needs it running.
void FaultSteps::addWebApiRecovery() {
    m_script.add(m_finger.step(
        "the lobby's refresh to fail while the web API is down", nullptr,
        [this] { return lobbyRefreshFailed(); }, 30s));
    m_script.add(m_finger.step(
        "the lobby's refresh to bring the player's record after the web API came back",
        [this] { m_retryStage = 0; }, [this] { return lobbyRefreshedAgain(); }, 30s));
}

// The words returned without a label go into the transcript, and in lobbyRefreshedAgain they do
// not match a chip count, so that step keeps waiting.
std::string FaultSteps::lobbyChips() {
    const auto* label = dynamic_cast<engine::LabelTTF*>(ScreenFinger::member("ccb_label_chip_count"));
    return label ? hostText::escaped(label->getString()) : std::string("(no chip count)");
}

Status FaultSteps::lobbyRefreshFailed() {
    // Needs the lobby ready and a failed user-info reply newer than the mark from addWebApiDown.
    // The web API must stay down until then, or the refresh could succeed and this step would wait
    // in vain.
    if (!m_finger.lobbyReady(m_transcript) || m_observers.seen().failedUserInfos == m_failedUserInfosAt)
        return Status::Waiting;
    // The lobby leaves a failed refresh unanswered: it goes on showing what the session holds.
    m_transcript.line(
        "fault: the lobby's refresh got no reply from the web API; LobbyScreen stays current "
        "with no box over it and shows \"" +
        lobbyChips() + "\" chips from the session");
    std::string error;
    if (!m_servers.bringWebApiBack(error)) {
        m_script.fail("the web API did not come back: " + error);
        return Status::Failed;
    }
    m_transcript.line("fault: the web API is back on " + m_servers.webApiAddress() +
                      " with its records and sessions");
    return Status::Done;
}

// One tap per stage: 0 opens the settings, 1 goes back, and after that the lobby's new refresh is
// awaited. The way through the settings is needed because the lobby refreshes on entry.
Status FaultSteps::lobbyRefreshedAgain() {
    switch (m_retryStage) {
        case 0:
            if (!m_finger.lobbyReady(m_transcript)) return Status::Waiting;
            if (!m_finger.tapMember("ccb_sprite_settings")) {
                m_script.fail("the lobby shows no ccb_sprite_settings");
                return Status::Failed;
            }
            m_retryStage = 1;
            return Status::Waiting;
        case 1:
            // The back button comes up with the screen's rows.
            if (ScreenFinger::currentScreenName() != "SettingsScreen") return Status::Waiting;
            // Taken before the tap that leads back to the lobby; taken later, a quick reply could
            // already be in the count and would go unnoticed. While the button is not there yet,
            // each new try takes the count again.
            m_ownUserInfosAt = m_observers.seen().ownUserInfos;
            if (!m_finger.tapMember("ccb_button_back")) return Status::Waiting;
            m_retryStage = 2;
            return Status::Waiting;
        default:
            if (!m_finger.lobbyReady(m_transcript) || m_observers.seen().ownUserInfos == m_ownUserInfosAt)
                return Status::Waiting;
            // The label follows once the statistics have come too.
            if (lobbyChips() != hostText::escaped(SessionValues::sharedSessionValues()->chipsText))
                return Status::Waiting;
            m_transcript.line(
                "fault: the retry: SettingsScreen and back; the lobby's refresh on entry got the "
                "player's record from the web API and shows \"" +
                lobbyChips() + "\" chips");
            return Status::Done;
    }
}
