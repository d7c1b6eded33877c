/*
 * Plays the parts of the journey that come before and after the login: it checks the start prompt
 * and the lobby, opens the cash-table list and picks a table. Each add method queues a script step
 * whose poll method returns Waiting until the screen is ready, then writes a transcript line and
 * returns Done, or fails the script. Polls that tap call m_touches.update first, so a queued
 * gesture moves on by one phase a poll. The tapped flag, the row and the drag count carry the
 * progress from one poll to the next.
 */
#include "JourneyFront.h"

#include <chrono>
#include <cstdio>

#include "HostTexts.h"
#include "JourneyScreen.h"
#include "account/LobbyScreen.h"
#include "account/StartScreenPrompt.h"
#include "account/WelcomeBonusPopup.h"
#include "controls/QelCCControlSlider.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/Table.h"
#include "qelkit/TTFLabelAuto.h"
#include "social/PlayerProfileShort.h"
#include "table/TableBuyInPopup.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;

constexpr int kSliderDragSteps = 6;
/// Drags beyond one a row that a list may take before the row counts as missing.
constexpr int kSpareDrags = 4;
constexpr const char* kCashTables = "ccb_sprite_holdem";
constexpr const char* kPlayNow = "ccb_sprite_playnow";
constexpr const char* kListPlay = "sprite_play_now";
constexpr const char* kListClose = "ccb_close_sprite";

// Taps on the lobby wait while this is true, since an open popup would be in their way.
bool popupOpen() {
    return Zelvaro::GameConfiguration::sharedGameConfiguration()->getTopPopup() != nullptr;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

void JourneyFront::addPrompt() {
    m_script.add({"the start prompt", nullptr, [this] { return prompt(); }, 20s});
}

void JourneyFront::addLobby() {
    m_script.add({"the lobby", nullptr, [this] { return lobby(); }, 20s});
}

void JourneyFront::addCashTablesTapped() {
    // Cleared by the step's action and not at once, because the table choice uses the same flag
    // and both steps may be queued before either runs.
    m_script.add({"the lobby's cash-table choice", [this] { m_tapped = false; },
                  [this] { return cashTablesTapped(); }, 20s});
}

void JourneyFront::addCashTables() {
    m_script.add({"the cash-table list", nullptr, [this] { return cashTables(); }, 20s});
}

void JourneyFront::addTableChosen() {
    m_script.add({m_table == 0 ? std::string("the lobby's immediate play")
                               : "the row of table " + std::to_string(m_table),
                  [this] { m_tapped = false; }, [this] { return tableChosen(); }, 30s});
}

bool JourneyFront::tap(engine::Node* root, const std::string& member) {
    engine::Node* node = HostTouches::findMember(root, member);
    // A hidden node counts as missing, so callers handle both cases alike: some try again on the
    // next poll, others fail the script.
    if (node == nullptr || !node->isVisible()) return false;
    // This only queues the tap. It goes out through later update calls, so true does not yet mean
    // that the app has seen it.
    m_touches.tap(HostTouches::centreOf(node));
    return true;
}

TableBuyInPopup* JourneyFront::cashList() {
    // When the lobby is not the current screen, below gets a null root and the result is null as
    // well.
    return JourneyScreen::below<TableBuyInPopup>(JourneyScreen::current<LobbyScreen>());
}

Status JourneyFront::prompt() {
    StartScreenPrompt* screen = JourneyScreen::current<StartScreenPrompt>();
    if (screen == nullptr) return Status::Waiting;
    std::string choices;
    for (const char* label : {"label_login", "label_facebook_login", "label_play_as_guest", "label_register"})
        choices += (choices.empty() ? "" : ", ") + quoted(JourneyScreen::labelText(screen, label));
    m_transcript.line("prompt: " + JourneyScreen::currentClass() + " is current: " + choices);
    return Status::Done;
}

Status JourneyFront::lobby() {
    m_touches.update();
    LobbyScreen* screen = JourneyScreen::current<LobbyScreen>();
    // The busy test keeps the step from finishing while the tap that closes the welcome popup is
    // still going out.
    if (screen == nullptr || m_touches.busy()) return Status::Waiting;
    // A welcome text comes as a popup over the lobby; it keeps the lobby's touches until closed.
    if (auto* welcome = JourneyScreen::below<WelcomeBonusPopup>(screen)) {
        // The popup may stay in the tree for some polls after its tap. The flag keeps it from
        // being tapped again, and the step waits until it is gone.
        if (m_welcomeClosed) return Status::Waiting;
        // When the close sprite is not there or not visible yet, the flag stays false and the next
        // poll tries again.
        if (!tap(welcome, kListClose)) return Status::Waiting;
        m_welcomeClosed = true;
        m_transcript.line("lobby: the welcome popup shows " +
                          quoted(JourneyScreen::labelText(welcome, "ccb_label_description")) + "; tapped " +
                          kListClose);
        return Status::Waiting;
    }
    // Any other popup holds the step here too; it is neither closed nor reported.
    if (popupOpen()) return Status::Waiting;
    const PlayerProfileShort* header = screen->getPlayerProfileShort();
    const qelkit::TTFLabelAuto* name = header ? header->getNameLabel() : nullptr;
    // The step does not wait for the rank: a missing label is printed as empty quotes.
    const engine::LabelTTF* rank = header ? header->getRankLabel() : nullptr;
    // The header shows the session's player once the login sequence's records are in.
    if (name == nullptr || name->getString().empty() ||
        name->getString() != SessionValues::sharedSessionValues()->userName)
        return Status::Waiting;
    const std::string badge = JourneyScreen::labelText(screen, "ccb_label_gifts_badge");
    // The badge's number is reported only while its sprite is visible; otherwise the line says
    // "no", whatever text the label still holds.
    const engine::Node* badgeSprite = HostTouches::findMember(screen, "ccb_sprite_gifts_badge");
    m_transcript.line("lobby: " + JourneyScreen::currentClass() + " is current: player " +
                      quoted(hostText::escaped(name->getString())) + ", rank " +
                      quoted(rank ? hostText::escaped(rank->getString()) : std::string()) + ", " +
                      JourneyScreen::labelText(screen, "ccb_label_chip_count") + " chips; " +
                      (badgeSprite && badgeSprite->isVisible() ? badge : std::string("no")) +
                      " friend requests on the gifts badge");
    return Status::Done;
}

Status JourneyFront::cashTablesTapped() {
    m_touches.update();
    if (m_touches.busy()) return Status::Waiting;
    // Done comes only after the whole tap went out. One poll queues it, the next sends the finger
    // down and is still busy, and the third sends it up and gets here.
    if (m_tapped) return Status::Done;
    LobbyScreen* screen = JourneyScreen::current<LobbyScreen>();
    // An absent lobby or an open popup may pass, so the step waits for them. A lobby that is ready
    // but lacks the sprite fails the run at once.
    if (screen == nullptr || popupOpen()) return Status::Waiting;
    if (!tap(screen, kCashTables)) {
        m_script.fail(std::string("the lobby shows no ") + kCashTables);
        return Status::Failed;
    }
    m_tapped = true;
    m_transcript.line(std::string("lobby: tapped ") + kCashTables +
                      "; the lobby connects to the game server for the cash-table list");
    return Status::Waiting;
}

std::string JourneyFront::shownRow(TableBuyInPopup& popup) {
    return "blinds " + JourneyScreen::labelText(&popup, "ccb_label_selected_blinds") + ", buy-ins " +
           JourneyScreen::labelText(&popup, "ccb_label_selected_buy_ins");
}

Status JourneyFront::cashTables() {
    TableBuyInPopup* popup = cashList();
    // An empty list is not an error here: the step goes on waiting, as it does for a list that is
    // not ready.
    if (popup == nullptr || !popup->isListReady() || popup->getTableEntryCount() == 0) return Status::Waiting;
    // The row's label must be visible as well, because shownRow reads its text for the transcript
    // line.
    const engine::Node* blinds = HostTouches::findMember(popup, "ccb_label_selected_blinds");
    if (blinds == nullptr || !blinds->isVisible()) return Status::Waiting;
    const std::size_t count = popup->getTableEntryCount();
    m_transcript.line("tables: TableBuyInPopup is up (" +
                      quoted(popup->getLabelHeader() ? hostText::escaped(popup->getLabelHeader()->getString())
                                                     : std::string()) +
                      "): " + std::to_string(count) + (count == 1 ? " cash table" : " cash tables") +
                      "; the row shown: " + shownRow(*popup));
    return Status::Done;
}

void JourneyFront::dragTo(TableBuyInPopup& popup, std::size_t index, std::size_t count) {
    QelCCControlSlider* slider = popup.getSlider();
    engine::Sprite* thumb = slider ? slider->getThumbSprite() : nullptr;
    // Without a thumb there is nothing to drag, and the drag is not counted.
    if (thumb == nullptr) return;
    // Rows are spread evenly over 0 to 1: index 2 of 5 gives 2 / 4 = 0.5. A single row takes 0,
    // which also avoids dividing by zero.
    const float target = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.f;
    const float range = slider->getMaximumValue() - slider->getMinimumValue();
    const float track =
        slider->getBackgroundSprite() ? slider->getBackgroundSprite()->getContentSize().width : 0.f;
    // When the thumb may not overlap the ends, its middle travels one thumb width less than the
    // track: a track of 300 and a thumb of 40 leave 260.
    const float travel = slider->getAllowThumbOverlap() ? track : track - thumb->getContentSize().width;
    // Guards the division by the range below. The early return leaves m_drags as it was, so the
    // next poll tries again.
    if (range <= 0.f || travel <= 0.f) return;
    // From the thumb's middle, by the distance the change of value takes on the track.
    const engine::Point from = HostTouches::centreOf(thumb);
    // The distance is added in the slider's own coordinates, the ones its track width is measured
    // in, and then converted back to world points for the touch.
    const engine::Point at = slider->convertToNodeSpace(from);
    // With a range of 1 and a travel of 260, going from value 0.25 to 0.5 moves the finger 65 to
    // the right; a lower target gives a negative distance.
    const float dx = (target - slider->getValue()) / range * travel;
    m_touches.drag(from, slider->convertToWorldSpace(engine::Point(at.x + dx, at.y)), kSliderDragSteps);
    ++m_drags;
}

// Goes through the rows from the first one, dragging the slider to each and reading which table
// the client has then chosen, until it is the wanted one. Table 0 leaves this search to playNow.
Status JourneyFront::tableChosen() {
    m_touches.update();
    if (m_touches.busy()) return Status::Waiting;
    TableBuyInPopup* popup = cashList();
    if (m_table == 0) return playNow(popup);
    // Must come before the check for a missing popup: once play is tapped the list may close, and
    // that would otherwise be reported as a failure.
    if (m_tapped) return Status::Done;
    if (popup == nullptr || popup->getSlider() == nullptr) {
        m_script.fail("the cash-table list went away");
        return Status::Failed;
    }
    const std::size_t count = popup->getTableEntryCount();
    // The popup's own mapping from value to row is used, so a drag that lands slightly off still
    // counts as long as it falls within the row.
    const std::size_t shown = TableBuyInPopup::indexForValue(popup->getSlider()->getValue(), count);
    // The first row may be showing before any drag, but its table id is read only after the host
    // has moved the slider itself.
    if (m_drags > 0 && shown == m_row) {
        // The row the slider shows is the client's choice of table.
        const std::uint32_t table = Table::sharedTable()->tableId;
        const std::string row =
            "row " + std::to_string(m_row + 1) + " of " + std::to_string(count) + ": " + shownRow(*popup);
        if (table == m_table) {
            if (!tap(popup, kListPlay)) {
                m_script.fail(std::string("the cash-table list shows no ") + kListPlay);
                return Status::Failed;
            }
            m_tapped = true;
            m_transcript.line("tables: the slider shows the row of table " + std::to_string(table) + " (" +
                              row + "); tapped " + kListPlay);
            return Status::Waiting;
        }
        // A row with another table is noted for the failure text, and the search moves on to the
        // next.
        m_rowsSeen.push_back("table " + std::to_string(table) + " (" + shownRow(*popup) + ")");
        ++m_row;
    }
    // A row that the slider missed is dragged to again, and this bounds the attempts. With 3 rows
    // up to 7 drags are allowed, so the search ends even if the slider never follows the finger.
    if (m_row >= count || m_drags > static_cast<int>(count) + kSpareDrags) {
        std::string rows;
        for (const auto& r : m_rowsSeen) rows += (rows.empty() ? "" : ", ") + r;
        m_script.fail("the cash-table list shows no table " + std::to_string(m_table) +
                      " (its rows: " + rows + ")");
        return Status::Failed;
    }
    // Queues one touch down, six moves and one up, so the polls after this one return early until
    // all eight phases are out.
    dragTo(*popup, m_row, count);
    return Status::Waiting;
}

// Closes the list first, waits until it has left the lobby, and then taps the lobby's own play
// sprite.
Status JourneyFront::playNow(TableBuyInPopup* popup) {
    if (m_tapped) return Status::Done;
    if (popup != nullptr) {
        // The list may remain for some polls after the tap, and the flag keeps it from being
        // tapped twice. If the close sprite is not visible yet, the flag stays false and a later
        // poll tries again.
        if (!m_listClosed && tap(popup, kListClose)) {
            m_listClosed = true;
            m_transcript.line(std::string("tables: tapped ") + kListClose +
                              "; the list closes for the lobby's immediate play");
        }
        return Status::Waiting;
    }
    LobbyScreen* screen = JourneyScreen::current<LobbyScreen>();
    if (screen == nullptr || popupOpen()) return Status::Waiting;
    if (!tap(screen, kPlayNow)) {
        m_script.fail(std::string("the lobby shows no ") + kPlayNow);
        return Status::Failed;
    }
    // The next polls send the tap's two phases, and tableChosen comes back here for Done once they
    // are out.
    m_tapped = true;
    m_transcript.line(std::string("lobby: tapped ") + kPlayNow +
                      " for a table the player can afford, at random");
    return Status::Waiting;
}
