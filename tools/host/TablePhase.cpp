/*
 * Plays a session at a card table through simulated touches and compares what the client shows and
 * books with the records of the game server simulator. The steps for entering, sitting, playing
 * and leaving are added to the script, and their polls return Waiting until the screen, the
 * player's state or the server's events show the effect. The polls run tick(), which moves pending
 * touches on, reports and checks ended hands and answers popups. Touches are shared by all steps,
 * so a poll that wants to tap first waits until they are idle. The first mismatch found is kept in
 * m_firstDifference and ends the play of hands. Hand reporting is registered on entry and
 * unregistered once the leave is complete.
 */
#include "TablePhase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "HandCheck.h"
#include "HostTexts.h"
#include "controls/QelCCControlSlider.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/GameLogic.h"
#include "game/PlayerState.h"
#include "game/PokerEval.h"
#include "game/Table.h"
#include "game/UIEventHandler.h"
#include "gamesim/GameServerSimulator.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/Loca.h"
#include "qelkit/TTFLabelAuto.h"
#include "table/PlayerButtonType.h"
#include "table/PlayerButtonVisualState.h"
#include "table/PlayerVisualWrapper.h"
#include "table/TableButton.h"
#include "table/TableScreen.h"
#include "table/TableSeatPosition.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;
using Kind = gamesim::SimEvent::Kind;

constexpr int kSliderDragSteps = 6;
// Polls the raise panel may take to unfold. The 61st unsuccessful one gives the raise up and frees
// the turn for another choice.
constexpr int kRaiseOpenFrames = 60;
/// Frames the main-thread queue must be idle after the player's turn began before a button is
/// tapped, and the most a turn waits for that.
constexpr int kTurnFrames = 2;
constexpr int kTurnFramesAtMost = 120;
/// Frames the pause menu and the lobby's scene change are given after the leave was seen.
constexpr int kLeaveFrames = 30;
// Looked up at the leave to learn whether the lobby can appear at all. Without the file, the run
// ends without waiting for a screen change.
const char* const kLobbyScreen = "LobbyScreen.ccbi";

// Indexed by button kind, so the order must follow the values of playerButtonType. A shifted entry
// would test one button and tap another.
const char* const kButtonMembers[playerButtonType::kCount] = {"sprite_fold", "sprite_check_fold",
                                                              "sprite_check", "sprite_call", "sprite_raise"};

Table* table() {
    return Table::sharedTable();
}

// Null unless the table's record marks itself as the local player, so callers have to test the
// result before reading chips, cards or the turn.
BasePlayer* localPlayer() {
    BasePlayer* player = table()->getLocalPlayer();
    return player != nullptr && player->isLocalPlayer() ? player : nullptr;
}

std::uint32_t userId() {
    return SessionValues::sharedSessionValues()->userId;
}

// Without game logic the state reads 0.
std::uint32_t localState() {
    GameLogic* logic = table()->getGameLogic();
    return logic ? logic->getLocalPlayerState() : 0;
}

// Falls back to the serial when there is no record or the name is empty, so serial 42 without a
// name reads "player 42". Names are escaped before they reach a transcript line.
std::string nameOf(std::uint32_t serial) {
    const BasePlayer* player = serial == 0 ? nullptr : table()->getPlayer(serial);
    return player && !player->getName().empty() ? hostText::escaped(player->getName())
                                                : "player " + std::to_string(serial);
}

// Takes the first cards of the board, at most as many as are there: asking for 3 of a five-card
// board gives the flop, asking for 4 when 3 lie gives 3.
std::vector<int> boardSoFar(std::size_t size) {
    std::vector<int> out;
    for (std::size_t i = 0; i < size && i < table()->board.size(); ++i) out.push_back(table()->board[i]);
    return out;
}

}  // namespace

// The policy gets the same seed that enterTable() writes to the transcript, so the line names the
// seed behind the player's choices.
TablePhase::TablePhase(SessionScript& script, Transcript& transcript, gamesim::GameServerSimulator& server,
                       Settings settings)
    : m_script(script),
      m_transcript(transcript),
      m_server(server),
      m_settings(settings),
      m_policy(settings.seed),
      m_hands(transcript) {}

void TablePhase::addEntry() {
    m_script.add(
        {"the table screen and the join", [this] { enterTable(); }, [this] { return tableShown(); }, 30s});
}

void TablePhase::addSeat() {
    m_script.add({"a seat bought in", nullptr, [this] { return seatAndBuyIn(); }, 60s});
}

// The time grows with the number of hands, 60 seconds for each and 60 more on top: 5 hands give
// 360 seconds.
void TablePhase::addHands() {
    const auto perHand = std::chrono::milliseconds(60s);
    m_script.add({std::to_string(m_settings.hands) + " hands played", nullptr, [this] { return playHands(); },
                  perHand * m_settings.hands + 60s});
}

void TablePhase::addLeave() {
    m_script.add({"the table left", [this] { beginLeaving(); }, [this] { return leaving(); }, 30s});
}

// Null whenever the current screen is not a table. The steps use this both to reach the screen and
// to notice that it has gone.
TableScreen* TablePhase::tableScreen() {
    return dynamic_cast<TableScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
}

// --- entering and sitting -----------------------------------------------------------------------------

void TablePhase::enterTable() {
    // Registered before the join is awaited, so that hands starting right after it are followed.
    // leaving() undoes this as its last act.
    m_hands.registerAll();
    // Starts the record cursor behind the hands the simulator has already finished, so
    // checkEndedHands() only searches those that end from here on.
    m_handRecordsSeen = m_server.handsSince(0).size();
    char seed[64];
    std::snprintf(seed, sizeof seed, "%llu", static_cast<unsigned long long>(m_settings.seed));
    // The lobby opens the table: the row's play or the immediate play starts the table transition.
    if (m_settings.table == 0) {
        m_transcript.line(std::string("table: entering a table the player can afford, at random; seed ") +
                          seed);
        return;
    }
    m_transcript.line("table: entering table " + std::to_string(m_settings.table) +
                      " through the table transition; seed " + seed);
}

Status TablePhase::tableShown() {
    if (!m_script.failure().empty()) return Status::Failed;
    tick();
    TableScreen* screen = tableScreen();
    // The immediate play joins and sits at once: the player may be seated by the first look.
    const std::uint32_t state = localState();
    // Both conditions are needed: the screen may run before the join is answered, and the player's
    // state may change before the screen is running.
    if (screen == nullptr || !screen->isRunning() ||
        (state != playerState::Hover && state != playerState::Seated))
        return Status::Waiting;
    m_joined = true;
    // Remembers the hand under way at the join, before outcomes are watched, so that
    // checkEndedHands() can leave it out.
    m_replayedHand = m_hands.handId();
    m_hands.watchOutcomes();
    const auto& stakes = table()->bettingStructure;
    int seated = 0;
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat)
        if (table()->getPlayerAtSeat(seat)->getSerial() != 0) ++seated;
    m_transcript.line("table: joined table " + std::to_string(table()->tableId) + " (" +
                      std::to_string(stakes.smallBlind) + "/" + std::to_string(stakes.bigBlind) +
                      ", buy-in " + std::to_string(stakes.minBuyIn) + " to " +
                      std::to_string(stakes.maxBuyIn) + "); " + std::to_string(seated) + " seated");
    return Status::Done;
}

// Makes at most one seat tap per poll and judges its effect in later polls. Reaching the Seated
// state is what ends the step, whichever way the seat was obtained.
Status TablePhase::seatAndBuyIn() {
    tick();
    TableScreen* screen = tableScreen();
    if (screen == nullptr) {
        m_script.fail("the table screen went away");
        return Status::Failed;
    }
    if (localState() == playerState::Seated) {
        const BasePlayer* user = localPlayer();
        m_transcript.line("table: seated at seat " + std::to_string(user ? user->seatIndex : 255) + " with " +
                          std::to_string(user ? user->money : 0) + " chips");
        return Status::Done;
    }
    // The immediate play asks for any free seat itself: its add-chips popup is confirmed by tick().
    if (table()->joinAndSitFlag) return Status::Waiting;
    // Another seat is tried only when a bot took the tapped one meanwhile.
    if (m_seatTapped) {
        // With the tapped seat still empty the request is pending, and with the player's own
        // serial on it only the Seated state is awaited. Only a stranger's serial lets the search
        // go on to another seat.
        const std::uint32_t holder = table()->getPlayerAtSeat(m_tappedSeat)->getSerial();
        if (holder == 0 || holder == userId() || m_touches.busy()) return Status::Waiting;
    }
    if (m_touches.busy()) return Status::Waiting;
    m_seatTapped = false;
    // The key is a position on the screen and names the scene member, while the record behind it
    // holds the seat's index at the table. The two may differ, so m_tappedSeat keeps the index,
    // which getPlayerAtSeat() of the table expects.
    for (std::uint8_t key = 0; key < TableSeatPosition::kCount; ++key) {
        PlayerVisualWrapper* visual = screen->getPlayerAtSeat(key);
        const BasePlayer* record = visual ? visual->getBasePlayer() : nullptr;
        if (record == nullptr || record->getSerial() != 0) continue;
        const std::string member =
            std::string("player_profile_") + TableSeatPosition::sceneName(key) + "_sprite_avatar";
        // An avatar that is absent or hidden is passed over and the next empty seat is tried.
        if (!tapMember(member)) continue;
        m_seatTapped = true;
        m_tappedSeat = record->seatIndex;
        m_transcript.line("table: tapped the empty seat " + std::to_string(record->seatIndex) + " (" +
                          member + ")");
        return Status::Waiting;
    }
    return Status::Waiting;
}

// --- every frame --------------------------------------------------------------------------------------

void TablePhase::tick() {
    // Touches move on first, so that the busy checks of the popup handlers below see this frame's
    // state.
    m_touches.update();
    m_hands.report();
    checkEndedHands();
    dismissMessageBoxes();
    confirmAddChips();
}

// Handles one box per call, since a second tap has to wait for the first. A box stays in its
// parent for a while after the tap, and m_dismissed keeps it from being tapped and reported again.
void TablePhase::dismissMessageBoxes() {
    auto* screen = dynamic_cast<engine::Node*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
    if (screen == nullptr || m_touches.busy()) return;
    // Boxes that closed are forgotten: a later one may come at the same address.
    std::set<const void*> open;
    // Keeps only the remembered addresses that are still among the screen's children. They are
    // compared, not dereferenced, as the boxes behind them may be gone.
    for (engine::Node* child : screen->getChildren())
        if (m_dismissed.count(child) != 0) open.insert(child);
    m_dismissed = std::move(open);
    for (engine::Node* child : screen->getChildren()) {
        auto* box = dynamic_cast<MessageBoxPopup*>(child);
        if (box == nullptr || !box->isRunning() || m_dismissed.count(box) != 0) continue;
        m_dismissed.insert(box);
        const engine::LabelTTF* header = box->getHeaderLabel();
        m_transcript.line("message box: " + hostText::escaped(header ? header->getString() : std::string()) +
                          ": " + hostText::escaped(box->getText()) + " (dismissed)");
        m_touches.tap(HostTouches::centreOf(box));
        return;
    }
}

// Taps the confirm button once for each popup, told apart by address. The popup may belong to the
// first buy-in or to a later rebuy, which is why this runs from tick() and not from the seat step.
void TablePhase::confirmAddChips() {
    TableScreen* screen = tableScreen();
    engine::Node* popup = screen ? screen->getAddChipsPopup() : nullptr;
    // Gone: the next popup may come at the same address.
    if (popup == nullptr) m_confirmedPopup = nullptr;
    if (popup == nullptr || popup == m_confirmedPopup || !popup->isRunning() || m_touches.busy()) return;
    engine::Node* button = HostTouches::findMember(popup, "ccb_button_addChips");
    // The popup is not marked as confirmed yet, so a button that appears later is still found by
    // the next poll.
    if (button == nullptr) return;
    m_confirmedPopup = popup;
    const BasePlayer* user = localPlayer();
    m_transcript.line(std::string("table: the add-chips popup is up") +
                      (user && user->boughtIn ? " (a rebuy)" : "") + "; tapped ccb_button_addChips");
    m_touches.tap(HostTouches::centreOf(button));
}

// True means that a tap was started, not that it had an effect. Callers watch the table or the
// server for the result.
bool TablePhase::tapMember(const std::string& member) {
    engine::Node* node = HostTouches::findMember(tableScreen(), member);
    if (node == nullptr || !node->isVisible()) return false;
    m_touches.tap(HostTouches::centreOf(node));
    return true;
}

// Only the Active look counts as a button of the player's own turn. A button offering an
// auto-action has the AutoAction look and is handled by setToggleNowAndThen().
bool TablePhase::buttonUsable(int kind) const {
    TableScreen* screen = tableScreen();
    const TableButton* button = screen ? screen->getTableButton(kind) : nullptr;
    return button != nullptr && button->getIsActive() && button->isVisible() &&
           button->getGetState() == playerButtonVisualState::Active;
}

bool TablePhase::tapButton(int kind) {
    if (!buttonUsable(kind)) return false;
    return tapMember(kButtonMembers[kind]);
}

// --- the hands ----------------------------------------------------------------------------------------

Status TablePhase::playHands() {
    tick();
    if (tableScreen() == nullptr) {
        m_script.fail("the table screen went away");
        return Status::Failed;
    }
    // The hook can prolong the play: with 5 hands asked for and 5 played, a hook returning true
    // keeps the player in the game for a sixth. An unset hook holds nothing.
    const bool held = m_duringHands && m_duringHands();
    // A mismatch ends the step with Done, not Failed. The result is carried by m_firstDifference.
    if (!m_firstDifference.empty() || (m_handsPlayed >= m_settings.hands && !held)) return Status::Done;
    checkInfoLine();
    keepPlaying();
    // Runs before the turn is looked at, because the server's answer to a raise may already have
    // passed the turn on.
    if (m_raise == RaiseStep::Confirming) checkRaiseSent();
    // Only a raise still being set up is continued here. While one is being confirmed, m_acted is
    // still set, so the code below does not act a second time.
    if (m_raise != RaiseStep::None && m_raise != RaiseStep::Confirming && localPlayer() != nullptr &&
        localPlayer()->onTurn) {
        continueRaise();
        return Status::Waiting;
    }
    const BasePlayer* user = localPlayer();
    const bool onTurn = user != nullptr && user->onTurn;
    if (!onTurn) {
        // Losing the turn drops a raise that is half set up. One already confirmed is left for
        // checkRaiseSent() to judge.
        if (m_raise != RaiseStep::Confirming) m_raise = RaiseStep::None;
        setToggleNowAndThen();
        return Status::Waiting;
    }
    // Each turn the server gives (54) is one decision.
    if (m_hands.userTurns() > m_turnsSeen) {
        // Comparing counters and not the onTurn flag tells two turns of the player apart even when
        // no poll saw the gap between them.
        m_turnsSeen = m_hands.userTurns();
        m_acted = false;
        m_turnFrames = 0;
        m_settledFrames = 0;
        // One turn, in the second hand the player is dealt into, is left to run out.
        m_letRunOut = !m_timedOut && m_handsPlayed >= 1;
        if (m_letRunOut) {
            // Stays set, so that no second turn is left to lapse. keepPlaying() clears m_letRunOut
            // once the time-out has been counted.
            m_timedOut = true;
            m_transcript.line("table: the player lets this turn run out");
        }
    }
    if (!m_acted && !m_letRunOut) actOnTurn();
    return Status::Waiting;
}

// True after three idle polls in a row, as the count must exceed 2. One busy poll sets the count
// back to 0, so idle, idle, busy starts over. A queue that never settles is overruled on the 121st
// unsettled poll of the turn.
bool TablePhase::turnLooksShown() {
    // The buttons take this turn's looks through the main-thread queue, a frame or two after the
    // turn; until then they show the last turn's looks and a tap may find its button inactive.
    auto* queue = GameNodeActionDistributor::sharedGameNodeActionDistributor();
    // Without a carrier node there are no actions to wait for, and an empty queue alone counts as
    // settled.
    const engine::Node* carrier = queue->getCarrierNode();
    const bool settled =
        queue->getQueuedCount() == 0 && (carrier == nullptr || carrier->numberOfRunningActions() == 0);
    m_settledFrames = settled ? m_settledFrames + 1 : 0;
    return m_settledFrames > kTurnFrames || ++m_turnFrames > kTurnFramesAtMost;
}

// The fold button serves as the sign that the turn's buttons are up. The settling test comes after
// the busy test, so polls during a touch do not count towards it.
void TablePhase::actOnTurn() {
    if (m_touches.busy() || !turnLooksShown() || !buttonUsable(playerButtonType::Fold)) return;
    const BasePlayer* user = localPlayer();
    // The player faces a bet when the own stake is below the table's: 10 in against a current bet
    // of 20 is facing, 20 against 20 is not.
    const bool facing = user->bet < table()->bettingStructure.currentBet;
    const TablePolicy::Choice choice = m_policy.onTurn(facing, buttonUsable(playerButtonType::Raise));
    using Move = TablePolicy::Move;
    // The chosen move is mapped to a button that can be tapped now. A raise without its button
    // becomes a check or call, and the check and call buttons stand in for each other.
    int kind = -1;
    switch (choice.move) {
        case Move::Fold:
            kind = playerButtonType::Fold;
            break;
        case Move::Raise:
            if (buttonUsable(playerButtonType::Raise)) {
                kind = playerButtonType::Raise;
                break;
            }
            [[fallthrough]];
        case Move::CheckOrCall:
            kind = buttonUsable(playerButtonType::CheckCall) ? playerButtonType::CheckCall
                                                             : playerButtonType::CallAlways;
            break;
        case Move::Call:
            kind = buttonUsable(playerButtonType::CallAlways) ? playerButtonType::CallAlways
                                                              : playerButtonType::CheckCall;
            break;
    }
    // Without a tap m_acted stays false, and the next poll asks the policy for a new choice.
    if (!tapButton(kind)) return;
    m_acted = true;
    m_transcript.line(std::string("table: the player taps ") + kButtonMembers[kind]);
    if (kind == playerButtonType::Raise) {
        // This tap only opens the raise panel. The raise is sent by a second tap on the same
        // button in confirmRaise(), after the slider was dragged.
        m_raise = RaiseStep::Opening;
        m_raiseFrames = 0;
        m_raiseSlider = choice.slider;
    }
}

// Advances a raise by one stage per call, and only when the previous drag or tap has finished, so
// each stage sees the settled result of the one before.
void TablePhase::continueRaise() {
    if (m_touches.busy()) return;
    TableScreen* screen = tableScreen();
    QelCCControlSlider* slider = screen->getSlider();
    engine::Node* panel = HostTouches::findMember(screen, "sprite_proxy_raise");
    switch (m_raise) {
        case RaiseStep::Opening:
            // The panel unfolds over a few frames; the slider takes touches once it is open.
            if (slider == nullptr || !screen->isSliderShown() || (panel && panel->getScaleY() < 0.99f)) {
                // A panel that does not open leaves the turn to another choice.
                if (++m_raiseFrames > kRaiseOpenFrames) {
                    m_raise = RaiseStep::None;
                    m_acted = false;
                }
                return;
            }
            dragSlider(slider);
            m_raise = RaiseStep::Dragging;
            return;
        case RaiseStep::Dragging:
            // The drag is over by now, so the slider's value and the bubble are read as the finger
            // left them.
            confirmRaise(screen);
            return;
        case RaiseStep::Confirming:
        case RaiseStep::None:
            return;
    }
}

void TablePhase::dragSlider(QelCCControlSlider* slider) {
    // A finger takes the thumb by its middle and leaves it where the thumb stands at the value.
    engine::Sprite* thumb = slider->getThumbSprite();
    const engine::Sprite* track = slider->getBackgroundSprite();
    if (thumb == nullptr || track == nullptr) return;
    const float thumbWidth = thumb->getContentSize().width;
    const float trackWidth = track->getContentSize().width;
    const bool overlap = slider->getAllowThumbOverlap();
    // Turns the policy's fraction into the thumb's centre. Without overlap the thumb stays inside
    // the track: a track of 200, a thumb of 20 and a fraction of 0.25 give 10 + 0.25 * 180 = 55.
    // With overlap the centre may reach both ends, giving 0.25 * 200 = 50.
    const float x = (overlap ? 0.f : thumbWidth * 0.5f) +
                    m_raiseSlider * (overlap ? trackWidth : trackWidth - thumbWidth);
    // The drag starts where the thumb stands now and keeps its height. Both points are converted
    // from the slider's space, because touches are given in world coordinates.
    const engine::Point from = slider->convertToWorldSpace(thumb->getPosition());
    const engine::Point to = slider->convertToWorldSpace(engine::Point(x, thumb->getPositionY()));
    m_touches.drag(from, to, kSliderDragSteps);
}

void TablePhase::confirmRaise(TableScreen* screen) {
    if (!screen->isSliderShown()) {
        raiseFails("the raise panel folded during the slider's drag");
        return;
    }
    const QelCCControlSlider* slider = screen->getSlider();
    const engine::LabelTTF* bubble = screen->getLabelRaiseAmount();
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", static_cast<double>(slider ? slider->getValue() : 0.f));
    // The amount and the event count are taken before the tap. Taken later, the panel might have
    // changed, or the server's record of the action might lie before the mark and be missed.
    m_raiseShown = screen->getCurrentBetForSlider();
    m_eventsAtRaise = m_server.events().size();
    m_transcript.line(
        std::string("table: the player drags the raise slider to ") + value + " (the bubble shows \"" +
        hostText::escaped(bubble ? bubble->getString() : std::string()) + "\") and taps sprite_raise");
    (void)tapMember(kButtonMembers[playerButtonType::Raise]);
    m_raise = RaiseStep::Confirming;
}

// Compares the amount the slider showed with the player's first action recorded since the tap.
// With 120 shown, a "raise" with count 120 passes, while a "call" with count 40 or a raise with
// another count fails.
void TablePhase::checkRaiseSent() {
    const std::vector<gamesim::SimEvent> events = m_server.eventsSince(m_eventsAtRaise);
    const auto acted = std::find_if(events.begin(), events.end(), [](const gamesim::SimEvent& e) {
        return e.kind == Kind::Acted && e.serial == userId();
    });
    // The game server records the action before it answers, so the turn cannot pass without it.
    const BasePlayer* user = localPlayer();
    // As long as the turn lasts the action may still be under way. Once it has passed without a
    // recorded action, the raise is reported as lost.
    if (acted == events.end() && user != nullptr && user->onTurn) return;
    m_raise = RaiseStep::None;
    const std::string shown = std::to_string(m_raiseShown);
    if (acted == events.end())
        raiseFails("the raise of " + shown + " the slider showed never reached the game server");
    else if (acted->text != "raise" || acted->count != m_raiseShown)
        raiseFails("the slider showed a raise putting in " + shown + ", the game server got a " +
                   acted->text + " putting in " + std::to_string(acted->count));
}

// Every failed raise is written to the transcript, but only the first difference is kept, so a
// later one cannot hide the cause.
void TablePhase::raiseFails(const std::string& difference) {
    m_raise = RaiseStep::None;
    const std::string where = "hand " + std::to_string(m_hands.handId()) + ": ";
    m_transcript.line("check: " + where + "FAILS: " + difference);
    if (m_firstDifference.empty()) m_firstDifference = where + difference;
}

// Sets an auto-action while somebody else is on turn, at most once a hand.
void TablePhase::setToggleNowAndThen() {
    const BasePlayer* user = localPlayer();
    const std::uint32_t hand = m_hands.handId();
    if (user == nullptr || !m_hands.userDealtIn() || hand == 0 || m_touches.busy() || m_toggleAsked == hand)
        return;
    const BasePlayer* acting = nullptr;
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat)
        if (table()->getPlayerAtSeat(seat)->onTurn) acting = table()->getPlayerAtSeat(seat);
    if (acting == nullptr || user->handStatus == BasePlayer::kFolded) return;
    // Marked before the policy is asked, so a refusal holds for the whole hand. Otherwise the
    // question would be repeated every frame until the answer was yes.
    m_toggleAsked = hand;
    if (!m_policy.setToggle()) return;
    TableScreen* screen = tableScreen();
    // Tries the toggles in this order and takes the first that offers an auto-action. The tap is
    // the last part of the condition, so no button is touched before its look has been checked.
    for (int kind :
         {playerButtonType::CheckFold, playerButtonType::CheckCall, playerButtonType::CallAlways}) {
        const TableButton* button = screen->getTableButton(kind);
        if (button == nullptr || !button->getIsActive() ||
            button->getGetState() != playerButtonVisualState::AutoAction || !tapMember(kButtonMembers[kind]))
            continue;
        m_toggleHand = hand;
        m_transcript.line(std::string("table: during ") + nameOf(acting->getSerial()) +
                          "'s turn the player sets the auto-action " + kButtonMembers[kind]);
        return;
    }
}

void TablePhase::keepPlaying() {
    // A newly counted time-out arms one tap on the button and ends the deliberate waiting, so the
    // player acts again on the next turn.
    if (m_hands.userTimeOuts() > m_timeOutsSeen) {
        m_timeOutsSeen = m_hands.userTimeOuts();
        m_keepPlayingTapped = false;
        m_letRunOut = false;
    }
    // Nothing is tapped before the first time-out. After one, the tap is retried each poll until
    // the button is visible.
    if (m_keepPlayingTapped || m_timeOutsSeen == 0 || m_touches.busy()) return;
    if (!tapMember("sprite_keepPlaying")) return;
    m_keepPlayingTapped = true;
    m_transcript.line("table: the turn ran out; the player taps sprite_keepPlaying and plays on");
}

// First judges the line on screen against the text awaited so far, then, when the hand has reached
// a new stage, sets the text to await next.
void TablePhase::checkInfoLine() {
    TableScreen* screen = tableScreen();
    const std::string shown =
        screen && screen->getInfoLabel() ? screen->getInfoLabel()->getString() : std::string();
    if (const std::string difference = m_hands.checkInfoLine(shown); !difference.empty()) {
        m_transcript.line("check: hand " + std::to_string(m_hands.handId()) + " FAILS: " + difference);
        if (m_firstDifference.empty())
            m_firstDifference = "hand " + std::to_string(m_hands.handId()) + ": " + difference;
    }
    if (!m_hands.stageChanged()) return;
    const std::string& stage = m_hands.stage();
    // The old wait is closed before the early returns, so it also ends when the player has no part
    // in the new stage.
    m_hands.endInfoLineWait(stage);
    if (!m_hands.userDealtIn() || screen == nullptr) return;
    // The number of board cards belonging to the stage. The board may already hold more by the
    // time the stage is handled, and later cards would change the expected hand. Other stages set
    // no expectation.
    std::size_t size = 0;
    if (stage == "pre-flop")
        size = 0;
    else if (stage == "flop")
        size = 3;
    else if (stage == "turn")
        size = 4;
    else if (stage == "river")
        size = 5;
    else
        return;
    // A line is only expected for a live hand whose two own cards are known.
    const BasePlayer* user = localPlayer();
    if (user == nullptr || user->outOfHand || user->handStatus == BasePlayer::kFolded ||
        !cards::isCard(user->cardLeft) || !cards::isCard(user->cardRight))
        return;
    std::vector<int> cards{user->cardLeft, user->cardRight};
    const std::vector<int> board = boardSoFar(size);
    cards.insert(cards.end(), board.begin(), board.end());
    int highest = 0;
    // Rates the own cards together with the board, so 2 cards before the flop, 5 on it and 7 on
    // the river. The highest value is filled in by this call and needed for the text below.
    const auto category = HandCheck::categoryOf(cards, highest);
    // The expected text is built from the client's own localised strings, so the comparison holds
    // in whatever language is active.
    m_hands.awaitInfoLine(stage, HandCheck::expectedInfoLine(category, highest, [](const std::string& key) {
                              return qelkit::Loca::getLocalizedString(key);
                          }));
}

// Pairs each ended hand seen by the client with the simulator's record of it, by table and hand
// id.
void TablePhase::checkEndedHands() {
    for (const HandTranscript::Outcome& outcome : m_hands.takeOutcomes()) {
        // A hand the join replayed is not checked: the bets of its earlier rounds are not replayed.
        if (outcome.handId == m_replayedHand) continue;
        bool found = false;
        for (const gamesim::HandRecord& hand : m_server.handsSince(m_handRecordsSeen)) {
            // Advances for every record looked at, also those of other tables. With the cursor at
            // 4 and new records for another table's hand and then this one, it ends at 6, and
            // neither is searched again.
            ++m_handRecordsSeen;
            if (hand.table != table()->tableId || hand.handId != outcome.handId) continue;
            reportHand(hand, outcome);
            found = true;
            break;
        }
        // A hand without a record counts as a difference too, unless an earlier one is already
        // kept.
        if (!found && m_firstDifference.empty())
            m_firstDifference = "hand " + std::to_string(outcome.handId) + ": no record at the simulator";
    }
}

// Writes the result of a hand and then checks it. The pots come from the simulator's record, the
// winners and stacks from the client, so both views stand in the transcript before the verdict.
void TablePhase::reportHand(const gamesim::HandRecord& hand, const HandTranscript::Outcome& outcome) {
    std::string pots;
    for (const auto& share : hand.shares)
        pots += std::string(pots.empty() ? "" : ", ") + (share.pot == 0 ? "main pot " : "side pot ") +
                std::to_string(share.amount) + " to " + nameOf(share.serial);
    std::string winners;
    for (const BasePlayer* winner : table()->winners)
        winners += (winners.empty() ? "" : ", ") + nameOf(winner->getSerial());
    // An empty category means that the hand ended without a showdown, and no winning hand is
    // named.
    const std::string category = HandCheck::categoryOfValue(outcome.winningValue);
    m_transcript.line("- winners: " + winners + (category.empty() ? " (no showdown)" : " with " + category) +
                      "; " + pots);
    std::string chips;
    for (const auto& [serial, money] : outcome.stacks)
        if (serial != 0) chips += (chips.empty() ? "" : ", ") + nameOf(serial) + " " + std::to_string(money);
    m_transcript.line("- chips: " + chips);
    // The main pot is included in the count, so 3 pots are reported as 2 beside the main pot.
    if (hand.pots() > 1) {
        ++m_sidePots;
        m_transcript.line("- side pot: " + std::to_string(hand.pots() - 1) + " beside the main pot");
    }
    const std::string difference = HandCheck::firstDifference(hand, outcome);
    ++m_handsChecked;
    // Hands the player was not dealt into are checked but do not count towards the number to play.
    if (m_hands.userDealtIn()) ++m_handsPlayed;
    if (!difference.empty()) {
        m_transcript.line("check: hand " + std::to_string(hand.handId) + " FAILS: " + difference);
        if (m_firstDifference.empty())
            m_firstDifference = "hand " + std::to_string(hand.handId) + ": " + difference;
        return;
    }
    m_transcript.line("check: hand " + std::to_string(hand.handId) + " passes: stacks, pot " +
                      std::to_string(hand.potTotal()) + ", ledger" +
                      (category.empty() ? "" : ", winning hand") + " (" + std::to_string(m_handsPlayed) +
                      " of " + std::to_string(m_settings.hands) + " played)");
}

// --- leaving ------------------------------------------------------------------------------------------

void TablePhase::beginLeaving() {
    // Marks the end of the events so far, so that an earlier departure or closed connection is not
    // taken for this leave.
    m_eventsAtLeave = m_server.events().size();
    m_transcript.line("table: leaving through the pause menu (sprite_back, then ccb_button_toLobby)");
}

// Goes through the pause menu in stages, each started only when the touches of the last are done:
// open the menu, tap the lobby button, await the server's events, await the lobby.
Status TablePhase::leaving() {
    tick();
    if (m_touches.busy()) return Status::Waiting;
    if (!m_pauseMenuTapped) {
        if (tableScreen() == nullptr || !TableScreen::allowTouches()) return Status::Waiting;
        // Stays false while the member is absent or hidden, so the tap is tried again.
        m_pauseMenuTapped = tapMember("sprite_back");
        return Status::Waiting;
    }
    if (!m_leaveTapped) {
        // The menu is recognised by the button it contains, and until it is up the step simply
        // polls again.
        engine::Node* menu = nullptr;
        if (TableScreen* screen = tableScreen())
            for (engine::Node* child : screen->getChildren())
                if (HostTouches::findMember(child, "ccb_button_toLobby")) menu = child;
        engine::Node* button = HostTouches::findMember(menu, "ccb_button_toLobby");
        if (button == nullptr) return Status::Waiting;
        m_touches.tap(HostTouches::centreOf(button));
        m_leaveTapped = true;
        return Status::Waiting;
    }
    // Gathered anew from all events since the mark, so the three may arrive in any order and over
    // several polls. The frame count below only starts when all are present, and the 30th such
    // poll goes on.
    bool left = false, quit = false, closed = false;
    for (const gamesim::SimEvent& e : m_server.eventsSince(m_eventsAtLeave)) {
        left = left || (e.kind == Kind::Left && e.serial == userId());
        quit = quit || (e.kind == Kind::TableQuit && e.serial == userId());
        closed = closed || (e.kind == Kind::Closed && e.serial == userId());
    }
    // The link writes what it queued before it closes: the table quit is there too.
    if (!(left && quit && closed) || ++m_leaveFrames < kLeaveFrames) return Status::Waiting;
    auto& files = engine::FileUtils::getInstance();
    const bool lobbyMissing = !files.isFileExist(files.fullPathForFilename(kLobbyScreen));
    // The pause menu asks for the lobby; once it exists, the run ends when it is the current screen.
    auto* current = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    // Also guarantees that a current screen exists when its name is written below, as only a
    // missing scene file skips this wait.
    if (!lobbyMissing && (current == nullptr || tableScreen() != nullptr)) return Status::Waiting;
    m_transcript.line("table: the game server saw the leave, the table quit and the end of the connection");
    if (lobbyMissing)
        m_transcript.line(std::string("table: the lobby's scene file ") + kLobbyScreen +
                          " is missing (logged by the screen); the run ends here");
    else
        m_transcript.line("table: back in the lobby (" + std::string(current->getScreenName()) + ")");
    // Comes last, so that hands are still reported while the leave is under way.
    m_hands.unregisterAll();
    return Status::Done;
}
