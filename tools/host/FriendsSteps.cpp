/*
 * Walks through the friends-and-gifts screen and the player's profile popup by taps and typed
 * text, and writes what they show to the transcript. Each step is a method polled until it is
 * done: it acts, advances m_stage and returns Waiting until the screen has caught up. The stage
 * counter is shared by the steps and set to 0 as each one starts. The order in add() matters,
 * since the tab steps need the friends screen already open and the second opening looks for the
 * requester whom acceptRequest remembered.
 */
#include "FriendsSteps.h"

#include <algorithm>

#include "HostTexts.h"
#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/LabelTTF.h"
#include "engine/TableViewCell.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/TTFLabelAuto.h"
#include "social/DynamicTableDataSourcePlayerGift.h"
#include "social/DynamicTableDataSourcePlayerInvite.h"
#include "social/DynamicTableDataSourcePlayerRequest.h"
#include "social/DynamicTableViewDataSourcePlayerRank.h"
#include "social/FriendsAndGiftsScreen.h"
#include "social/PlayerCellGift.h"
#include "social/PlayerCellInviteMessage.h"
#include "social/PlayerCellInviteNameMail.h"
#include "social/PlayerCellRequest.h"
#include "social/PlayerProfilePopup.h"
#include "social/TableViewCellPlayerRank.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;

/// The rows of a list, in order, that are of the row class `Row`.
template <class Row>
std::vector<Row*> rowsOf(const QelCCControlDynamicTableViewDataSource* source) {
    // A null source gives an empty list, which the polls mostly take as "not there yet". Rows of
    // other classes are skipped, so the invitations list can be asked once for its name-and-mail
    // rows and once for its message rows.
    std::vector<Row*> rows;
    for (unsigned i = 0; source != nullptr && i < source->getCellCount(); ++i)
        if (auto* row = dynamic_cast<Row*>(source->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG)))
            rows.push_back(row);
    return rows;
}

// Returns the text as the label holds it, unescaped; callers escape it before it is written down.
// A missing label gives an empty string, the same as a label without text.
std::string labelText(engine::Node* root, const char* member) {
    auto* label = dynamic_cast<engine::LabelTTF*>(HostTouches::findMember(root, member));
    return label != nullptr ? label->getString() : std::string();
}

// The separator is left out while the text is still empty, so "a" and "b" give "a, b". This relies
// on items that are not empty, which holds for the callers here: ranking names are checked and
// gift texts carry quotes.
std::string joined(const std::vector<std::string>& items, const char* separator = ", ") {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

FriendsSteps::FriendsSteps(SessionScript& script, Transcript& transcript)
    : m_script(script), m_transcript(transcript) {}

// The table's order is the order in which the steps are offered to the journey. Each name goes
// with the poll method that does the work and the time it may take.
void FriendsSteps::add(Journey& journey) {
    const struct {
        const char* name;
        const char* waitingFor;
        Status (FriendsSteps::*poll)();
        std::chrono::milliseconds timeout;
    } steps[] = {
        {"friends", "the friends-and-gifts screen from the lobby", &FriendsSteps::openFromLobby, 20s},
        {"friends-accept", "the friend request accepted", &FriendsSteps::acceptRequest, 20s},
        {"friends-listed", "the accepted friend in the ranking", &FriendsSteps::openAgain, 20s},
        {"friends-invite", "the invitation by mail", &FriendsSteps::inviteByMail, 20s},
        {"friends-gifts", "the gifts tab", &FriendsSteps::giftsTab, 15s},
        {"friends-back", "the lobby after the friends screen", &FriendsSteps::backToLobby, 15s},
        {"profile", "the player's profile popup", &FriendsSteps::profile, 20s},
    };
    // The lambda copies the table entry, because the table is local to this method and the journey
    // may call back after it has returned. The texts in it are literals and stay valid.
    for (const auto& step : steps)
        journey.add(step.name, step.waitingFor,
                    [this, step] { addStep(step.name, step.waitingFor, step.poll, step.timeout); });
}

// Queues one poll method as a script step and notes its name. The reset of m_stage runs when the
// step starts, not when it is queued; without it a method would begin at the stage where the
// previous one stopped.
void FriendsSteps::addStep(const std::string& name, const std::string& waitingFor,
                           Status (FriendsSteps::*poll)(), std::chrono::milliseconds timeout) {
    m_names.push_back(name);
    m_script.add(m_finger.step(
        waitingFor, [this] { m_stage = 0; }, [this, poll] { return (this->*poll)(); }, timeout));
}

Status FriendsSteps::openFromLobby() {
    return openFriends("friends: the lobby's ccb_sprite_gifts opens ");
}

// The same walk as openFromLobby. By now acceptRequest has filled m_requester, so this time the
// ranking must also list the new friend.
Status FriendsSteps::openAgain() {
    return openFriends("friends: back to the lobby and ccb_sprite_gifts again: ");
}

// Reports the reason to the script and hands back Failed, so that a poll can end with a single
// return.
Status FriendsSteps::failWith(const std::string& reason) {
    m_script.fail(reason);
    return Status::Failed;
}

// Null also while the screen is current but not running yet. The steps inside the screen take null
// as a failure, openFriends as a reason to wait.
FriendsAndGiftsScreen* FriendsSteps::friendsScreen() {
    auto* screen = dynamic_cast<FriendsAndGiftsScreen*>(ScreenFinger::currentScreen());
    return screen != nullptr && screen->isRunning() ? screen : nullptr;
}

// All names or none: a single row still without its name makes the result empty, so "Ann" followed
// by "-" gives an empty list and the caller polls again. A partial list could make the accepted
// friend look missing. The names are escaped, as m_requester is, so the two can be compared.
std::vector<std::string> FriendsSteps::rankingNames(FriendsAndGiftsScreen* screen) {
    std::vector<std::string> names;
    for (TableViewCellPlayerRank* row : rowsOf<TableViewCellPlayerRank>(screen->getRankDataSource())) {
        const std::string name = labelText(row, "ccb_label_player_name");
        // A name comes with the player's record, a moment after the row.
        if (name.empty() || name == "-") return {};
        names.push_back(hostText::escaped(name));
    }
    return names;
}

Status FriendsSteps::openFriends(const std::string& what) {
    switch (m_stage) {
        case 0:
            // On the first opening the lobby is usually current already and this is passed over.
            // On the second the friends screen is still open and has to be left, so that it is
            // entered afresh.
            if (friendsScreen() != nullptr) {
                // Still on the friends screen: back to the lobby first.
                if (!m_finger.tapMember("ccb_button_back"))
                    return failWith("the friends screen has no back button");
                m_stage = 1;
                return Status::Waiting;
            }
            // Set before falling through, so that a lobby that is not ready yet is polled at stage
            // 1 and the check for the friends screen is not made again.
            m_stage = 1;
            [[fallthrough]];
        case 1:
            if (!m_finger.lobbyReady(m_transcript)) return Status::Waiting;
            if (!m_finger.tapMember("ccb_sprite_gifts"))
                return failWith("the lobby shows no ccb_sprite_gifts");
            m_stage = 2;
            return Status::Waiting;
        default: {
            // Null while the change of screens is under way, which is no failure here.
            FriendsAndGiftsScreen* screen = friendsScreen();
            if (screen == nullptr) return Status::Waiting;
            const std::vector<std::string> names = rankingNames(screen);
            if (names.empty()) return Status::Waiting;
            // Skipped while no request has been accepted. Otherwise a missing requester fails at
            // once and is not waited for, since the list is complete at this point.
            if (!m_requester.empty() && std::find(names.begin(), names.end(), m_requester) == names.end())
                return failWith("the ranking lists " + joined(names) + " but not " + m_requester);
            m_transcript.line(what + screen->getScreenName() + "; the ranking lists " + joined(names));
            return Status::Done;
        }
    }
}

// Takes the first request in the list through four stages: open the tab, tap confirm, close the
// message box, and see the row gone. The friends screen must stay current throughout.
Status FriendsSteps::acceptRequest() {
    FriendsAndGiftsScreen* screen = friendsScreen();
    if (screen == nullptr) return failWith("the friends screen is no longer current");
    switch (m_stage) {
        case 0:
            if (!m_finger.tapMember("ccb_button_reuqests")) return failWith("no ccb_button_reuqests tab");
            m_stage = 1;
            return Status::Waiting;
        case 1: {
            // The tap on the tab has taken effect only when the screen reports the new tab.
            if (screen->getCurrentTab() != FriendsAndGiftsTab::Requests) return Status::Waiting;
            const auto rows = rowsOf<PlayerCellRequest>(screen->getRequestDataSource());
            if (rows.empty()) return Status::Waiting;
            PlayerCellRequest* row = rows.front();
            const std::string name = labelText(row, "ccb_label_name");
            // The name arrives later than the row. Tapping earlier would leave m_requester without
            // a usable name for the messages and for the later look at the ranking.
            if (name.empty() || name == "-" || row->getConfirmButton() == nullptr) return Status::Waiting;
            // False while the button is out of view; the next poll tries again, with the row
            // looked up anew.
            if (!m_finger.bringIntoSight(screen->getTableView(FriendsAndGiftsTab::Requests),
                                         row->getConfirmButton()))
                return Status::Waiting;
            // Name and ID are kept before the tap because the row itself may be gone afterwards.
            // If the tap does not land, the next poll writes them again.
            m_requester = hostText::escaped(name);
            m_requesterId = row->getID();
            if (!m_finger.tap(row->getConfirmButton())) return Status::Waiting;
            m_stage = 2;
            return Status::Waiting;
        }
        case 2: {
            MessageBoxPopup* box = ScreenFinger::openBox();
            if (box == nullptr) return Status::Waiting;
            // The words have to be read before the tap that dismisses the box, as the box cannot
            // be asked once it has closed.
            m_box = ScreenFinger::boxWords(box);
            (void)m_finger.tap(box);
            m_stage = 3;
            return Status::Waiting;
        }
        default: {
            // Waits for the box to go before looking at the list. The accepted request is then
            // recognised by its ID and not by its name, which another player might share.
            if (ScreenFinger::openBox() != nullptr) return Status::Waiting;
            // The refreshed pending lists rebuild the requests without the accepted one.
            for (PlayerCellRequest* row : rowsOf<PlayerCellRequest>(screen->getRequestDataSource()))
                if (row->getID() == m_requesterId) return Status::Waiting;
            m_transcript.line("friends: ccb_button_confirm on " + m_requester +
                              "'s request: the screen says " + quoted(m_box) +
                              "; the requests list no longer shows " + m_requester);
            return Status::Done;
        }
    }
}

// Fills in the invitation form field by field and sends it. Typing and checking are split over two
// polls: one stage types into a field, and the next asks whether the field took the text before it
// goes on.
Status FriendsSteps::inviteByMail() {
    FriendsAndGiftsScreen* screen = friendsScreen();
    if (screen == nullptr) return failWith("the friends screen is no longer current");
    QelTableView* view = screen->getTableView(FriendsAndGiftsTab::Invites);
    // Looked up again on each call, so no pointer to a row is carried from one poll to the next
    // while the list may be rebuilt.
    const auto recipients = rowsOf<PlayerCellInviteNameMail>(screen->getInviteDataSource());
    PlayerCellInviteNameMail* recipient = recipients.empty() ? nullptr : recipients.front();
    switch (m_stage) {
        case 0:
            if (!m_finger.tapMember("ccb_button_invites")) return failWith("no ccb_button_invites tab");
            m_stage = 1;
            return Status::Waiting;
        case 1:
            // The order of the conditions matters: the tab first, then the row's existence, and
            // only then the scrolling, which reads the row's name field.
            if (screen->getCurrentTab() != FriendsAndGiftsTab::Invites || recipient == nullptr ||
                !m_finger.bringIntoSight(view, recipient->getTextFieldName()))
                return Status::Waiting;
            if (!m_finger.type(recipient->getTextFieldName(), kInviteeName)) return Status::Waiting;
            m_stage = 2;
            return Status::Waiting;
        case 2:
            // Refers to the name typed in the previous stage. A field that did not take the
            // keyboard ends the step and is not tried again.
            if (!m_finger.typed()) return failWith("the invitation's name field did not take the keyboard");
            if (!m_finger.bringIntoSight(view, recipient->getTextFieldMail())) return Status::Waiting;
            if (!m_finger.type(recipient->getTextFieldMail(), kInviteeMail)) return Status::Waiting;
            m_stage = 3;
            return Status::Waiting;
        case 3: {
            if (!m_finger.typed()) return failWith("the invitation's mail field did not take the keyboard");
            // Taking the keyboard does not prove that the field holds the right text, so the
            // address is read back before anything is sent.
            if (recipient->getTextFieldMail()->getText() != kInviteeMail)
                return failWith("the mail field shows " +
                                quoted(hostText::escaped(recipient->getTextFieldMail()->getText())));
            // The send sprite sits in the message row, a different row class of the same list, and
            // not in the row with the name and mail fields.
            const auto messages = rowsOf<PlayerCellInviteMessage>(screen->getInviteDataSource());
            engine::Node* send =
                messages.empty() ? nullptr : HostTouches::findMember(messages.front(), "ccb_sprite_send_an");
            if (send == nullptr) return failWith("the invitation form has no ccb_sprite_send_an");
            // The tap is tried only once the sprite is in sight. If either fails, the stage stays
            // at 3 and its checks run again on the next poll.
            if (!m_finger.bringIntoSight(view, send) || !m_finger.tap(send)) return Status::Waiting;
            m_stage = 4;
            return Status::Waiting;
        }
        case 4: {
            MessageBoxPopup* box = ScreenFinger::openBox();
            if (box == nullptr) return Status::Waiting;
            // Kept in m_box because the transcript line is written only at a later stage, after
            // the box has closed.
            m_box = ScreenFinger::boxWords(box);
            (void)m_finger.tap(box);
            m_stage = 5;
            return Status::Waiting;
        }
        default:
            if (ScreenFinger::openBox() != nullptr) return Status::Waiting;
            m_transcript.line(std::string("friends: the invitations tab: ") + kInviteeName + " <" +
                              kInviteeMail + "> typed, ccb_sprite_send_an: the screen says " + quoted(m_box));
            return Status::Done;
    }
}

// Opens the gifts tab and lists the description of each gift. It has two stages: the tap on the
// tab, then waiting for the rows.
Status FriendsSteps::giftsTab() {
    FriendsAndGiftsScreen* screen = friendsScreen();
    if (screen == nullptr) return failWith("the friends screen is no longer current");
    if (m_stage == 0) {
        if (!m_finger.tapMember("ccb_button_gifts")) return failWith("no ccb_button_gifts tab");
        m_stage = 1;
        return Status::Waiting;
    }
    if (screen->getCurrentTab() != FriendsAndGiftsTab::Gifts) return Status::Waiting;
    std::vector<std::string> gifts;
    for (PlayerCellGift* row : rowsOf<PlayerCellGift>(screen->getGiftDataSource())) {
        // One row that is not shown yet puts off the whole list. The texts gathered so far are
        // local and dropped, so the next poll starts from the first row and no gift is listed
        // twice.
        if (!ScreenFinger::shown(row)) return Status::Waiting;
        gifts.push_back(quoted(hostText::escaped(labelText(row, "ccb_label_description"))));
    }
    // An empty list counts as not loaded yet. A player without gifts would therefore end this step
    // by its 15 s timeout and not with a line about zero gifts.
    if (gifts.empty()) return Status::Waiting;
    m_transcript.line("friends: the gifts tab shows " + std::to_string(gifts.size()) +
                      (gifts.size() == 1 ? " gift: " : " gifts: ") + joined(gifts));
    return Status::Done;
}

// Checks the friends screen only before the tap; afterwards its disappearance is what the step
// waits for, shown by the lobby being ready.
Status FriendsSteps::backToLobby() {
    if (m_stage == 0) {
        if (friendsScreen() == nullptr) return failWith("the friends screen is no longer current");
        if (!m_finger.tapMember("ccb_button_back"))
            return failWith("the friends screen has no ccb_button_back");
        m_stage = 1;
        return Status::Waiting;
    }
    if (!m_finger.lobbyReady(m_transcript)) return Status::Waiting;
    m_transcript.line(std::string("friends: ccb_button_back: ") + ScreenFinger::currentScreenName() +
                      " is current again");
    return Status::Done;
}

// Opens the profile from the lobby's header, writes down its values and closes it again. The popup
// is searched for on each poll: its presence moves stage 1 on, and its absence ends stage 2.
Status FriendsSteps::profile() {
    auto* popup = ScreenFinger::findRunning<PlayerProfilePopup>(ScreenFinger::stage());
    switch (m_stage) {
        case 0: {
            if (!m_finger.lobbyReady(m_transcript)) return Status::Waiting;
            // Two lookups, one inside the other: first the header on the current screen, then the
            // background sprite within it, which takes the tap.
            engine::Node* header =
                HostTouches::findMember(ScreenFinger::member("ccb_player_profile_short"), "ccb_sprite_bg");
            if (!m_finger.tap(header))
                return failWith("the lobby shows no player header (ccb_player_profile_short)");
            m_stage = 1;
            return Status::Waiting;
        }
        case 1: {
            // The popup asks for the player's record and statistics again, locked meanwhile.
            if (popup == nullptr || popup->isScreenLocked()) return Status::Waiting;
            // Uses the popup's own name label if it has one, else the member of that name. An
            // empty result means that the record has not reached the label, so the step polls
            // again before it writes anything.
            const std::string name = popup->getNameLabel() ? popup->getNameLabel()->getString()
                                                           : labelText(popup, "ccb_label_player_name");
            if (name.empty()) return Status::Waiting;
            // Reads a label of the popup and escapes it for the transcript. A label that is
            // missing shows up as an empty value in the line and does not fail the step.
            const auto value = [popup](const char* member) {
                return hostText::escaped(labelText(popup, member));
            };
            m_transcript.line(
                "profile: the lobby's header opens " + std::string(popup->getScreenName()) + ": " +
                hostText::escaped(name) + ", level " + value("ccb_label_level") + ", chips " +
                value("ccb_label_chip_count") + ", gold " + value("ccb_label_gold_count") + ", friends " +
                value("ccb_label_friends_value") + ", hands played " + value("ccb_label_played_hands_value") +
                ", won " + value("ccb_label_won_hands_value"));
            // The values are written down before this tap, because the labels go away with the
            // popup.
            if (!m_finger.tap(HostTouches::findMember(popup, "ccb_close_sprite")))
                return failWith("the profile popup shows no ccb_close_sprite");
            m_stage = 2;
            return Status::Waiting;
        }
        default:
            // The popup has to be off the stage before the step ends, so that it does not lie over
            // the screen for whatever follows.
            if (popup != nullptr) return Status::Waiting;
            m_transcript.line("profile: ccb_close_sprite closes the popup; " +
                              ScreenFinger::currentScreenName() + " is current");
            return Status::Done;
    }
}
