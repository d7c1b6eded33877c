/*
 * Plays two scenes at a running table through the screen itself: a chat with a second player, and
 * a gift to another seated player. Each scene is a small state machine: its begin method resets
 * the stage, and its poll ticks the table, waits until earlier touches are handed over, looks for
 * the popup and then runs the current stage. A stage usually ends with a tap whose effect the next
 * stage waits for, so nothing blocks. The chat starts a ChatPeer once the user's room is confirmed
 * and stops it when the chat popup has closed. The player the peer speaks as is remembered in
 * m_speaker and is the gift's preferred recipient.
 */
#include "TableExtras.h"

#include <chrono>
#include <optional>
#include <vector>

#include "ChatPeer.h"
#include "ChatSteps.h"
#include "EmbeddedServers.h"
#include "HostTexts.h"
#include "HostTouches.h"
#include "JniEntries.h"
#include "TablePhase.h"
#include "chat/ChatManager.h"
#include "chat/RoomNick.h"
#include "chat/XMPPConnection.h"
#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/LabelTTF.h"
#include "engine/TableViewCell.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/Table.h"
#include "shop/DynamicTableDataSourceTableGiftsPopup.h"
#include "shop/TableGiftsPopup.h"
#include "shop/TableGiftsPopupCell.h"
#include "standin/JvmTestHost.h"
#include "table/ChatBubble.h"
#include "table/ChatPopup.h"
#include "table/GamePopupType.h"
#include "table/PlayerVisualWrapper.h"
#include "table/TableScreen.h"
#include "table/TableSeatPosition.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;
using standin::JvmTestHost;

// Compared with the whole input text and with the end of the popup's rows. Rows are stripped of
// trailing spaces first, so neither this text nor kPeerAnswer may end in a space, and neither may
// be the ending of the other, or one line would be taken for the other.
constexpr const char* kAnswerTyped = "Thanks! May the river be kind to us both.";
constexpr const char* kPeerAnswer = "Likewise. Let's play!";
/// Frames the chat bubble is given to show a line that reached the history, and the platform's text
/// input to open after a tap on the chat input.
constexpr int kWaitFrames = 30;
/// How long one part of the chat may take before the step fails naming it.
constexpr auto kStageLimit = std::chrono::seconds(30);
// Indexed by the numeric value of ChatStage, so the entries must follow the enum's order. A stage
// added without its text here would make the timeout message read past the end.
const char* const kStageWaits[] = {"the chat server's confirmation of the room",
                                   "the second player's line on the screen",
                                   "the chat popup",
                                   "the typed text in the input",
                                   "the line sent in the popup",
                                   "the second player's answer in the popup",
                                   "the chat popup to close"};
/// The number at the end of the second player's nick, where any player's has a random one.
constexpr const char* kPeerNickNumber = "4242";

Table* table() {
    return Table::sharedTable();
}

std::uint32_t userId() {
    return SessionValues::sharedSessionValues()->userId;
}

XMPPConnection* chatLink() {
    return XMPPConnection::sharedXMPPConnection();
}

std::string quoted(const std::string& text) {
    return "\"" + hostText::escaped(text) + "\"";
}

/// The first seated player other than the user, in seat order.
const BasePlayer* otherSeatedPlayer(std::uint32_t preferred) {
    // Keeps the fallback while the search for `preferred` goes on. With serials 12 and 30 seated
    // besides the user, preferred 30 returns 30, while a preferred player who is not seated gives
    // 12.
    const BasePlayer* first = nullptr;
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        const BasePlayer* player = table()->getPlayerAtSeat(seat);
        const std::uint32_t serial = player->getSerial();
        // A serial of 0 is taken as an empty seat. As it is skipped before the comparison with
        // `preferred`, passing 0 means no preference.
        if (serial == 0 || serial == userId()) continue;
        if (serial == preferred) return player;
        if (first == nullptr) first = player;
    }
    return first;
}

/// The scene key of the seat that shows the player; kCount when none does.
std::uint8_t sceneKeyOf(TableScreen* screen, std::uint32_t serial) {
    // The key is found by comparing serials, not taken from the player's seatIndex. A null screen
    // leaves every key without a match and so gives kCount, which callers must check before asking
    // for a scene name.
    for (std::uint8_t key = 0; key < TableSeatPosition::kCount; ++key) {
        PlayerVisualWrapper* visual = screen ? screen->getPlayerAtSeat(key) : nullptr;
        const BasePlayer* shown = visual ? visual->getBasePlayer() : nullptr;
        if (shown != nullptr && shown->getSerial() == serial) return key;
    }
    return TableSeatPosition::kCount;
}

// Searches depth first, a node before its children and children in order. Labels with empty text
// are passed over, so a cell with an empty label followed by one showing "Hi" gives "Hi". Empty
// means no text was found.
std::string firstLabelText(engine::Node* node) {
    if (node == nullptr) return {};
    if (auto* label = dynamic_cast<engine::LabelTTF*>(node); label && !label->getString().empty())
        return label->getString();
    for (engine::Node* child : node->getChildren())
        if (std::string text = firstLabelText(child); !text.empty()) return text;
    return {};
}

// Removes trailing spaces only; leading ones stay. Without this, padding at the end of a chat row
// would defeat the match in rowEndingWith.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The size check must come first: for "Hi" and "Hi all" the subtraction 2 - 6 would wrap to a huge
// position and compare would throw. An empty `end` matches any text.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A popup that is registered but not running counts as closed, so the chat stages can use null
// both for "not open yet" and for "gone".
ChatPopup* shownChatPopup() {
    auto* popup = dynamic_cast<ChatPopup*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::Chat));
    return popup != nullptr && popup->isRunning() ? popup : nullptr;
}

/// The platform's text input hands its text to the library through this entry.
[[nodiscard]] bool bindTextInputEntry() {
    static const JNINativeMethod method{
        const_cast<char*>("handleChatMessageUpdate"), const_cast<char*>("(Ljava/lang/String;)V"),
        reinterpret_cast<void*>(
            &Java_com_zelvaro_zelvaromobile_jni_actextview_AutoCompleteTextViewActivity_handleChatMessageUpdate)};
    // Registered on the first call and remembered, failure included: later calls return the same
    // result without trying again.
    static const bool bound = JvmTestHost::registerNatives(
        "com/zelvaro/zelvaromobile/jni/actextview/AutoCompleteTextViewActivity", &method, 1);
    return bound;
}

}  // namespace

TableExtras::TableExtras(SessionScript& script, Transcript& transcript, TablePhase& table,
                         EmbeddedServers& servers)
    : m_script(script), m_transcript(transcript), m_table(table), m_servers(servers) {}

TableExtras::~TableExtras() = default;

// The closures capture `this`, so this object must outlive the script's use of the step.
void TableExtras::addChat() {
    // A chat step: with the chat link down it is skipped, and the table goes on.
    m_script.addToLink(ChatSteps::kLink, {"tablechat", [this] { beginChat(); }, [this] { return chat(); }, 45s});
}

// Added directly rather than to the chat link, so the gift does not depend on the chat having
// taken place.
void TableExtras::addGift() {
    m_script.add({"gift", [this] { beginGift(); }, [this] { return gift(); }, 30s});
}

// Does nothing if no second player was created. The reports are taken after the stop so that lines
// written while stopping still reach the transcript.
void TableExtras::stopPeer() {
    if (!m_peer) return;
    m_peer->stop();
    for (const std::string& line : m_peer->takeReports()) m_transcript.line("host: " + line);
}

// Null when the current screen is of another kind, which both polls treat as the end of the step.
TableScreen* TableExtras::tableScreen() {
    return dynamic_cast<TableScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
}

// Records the reason and yields the status in one expression. Helpers that return no Status call
// m_script.fail themselves, and their callers look at m_script.failure() instead.
Status TableExtras::failed(const std::string& why) {
    m_script.fail(why);
    return Status::Failed;
}

// False means the node is missing or hidden and nothing was tapped, so a caller may simply try
// again. True means only that the touch was handed over; its effect has to be observed in a later
// poll.
bool TableExtras::tapMember(engine::Node* root, const std::string& member) {
    engine::Node* node = HostTouches::findMember(root, member);
    if (node == nullptr || !node->isVisible()) return false;
    m_table.touches().tap(HostTouches::centreOf(node));
    return true;
}

// --- the chat -----------------------------------------------------------------------------------------

void TableExtras::beginChat() {
    m_chatStage = ChatStage::Room;
    // Set to a stage other than the first, so that the first poll sees a change and starts the
    // clock. With Room here, the limit would be measured from whatever m_stageSince held before.
    m_stageTimed = ChatStage::Closing;
    m_greetingShown = false;
    m_frames = 0;
    m_transcript.line(
        "tablechat: at the table, waiting for the chat server to confirm the player in the room");
}

Status TableExtras::chat() {
    m_table.tick();
    if (!m_script.failure().empty()) return Status::Failed;
    if (tableScreen() == nullptr) return failed("the table screen went away");
    if (m_peer) {
        // Taken before the state is checked, so that what the second player reported ahead of a
        // failure is written down before the step ends.
        for (const std::string& line : m_peer->takeReports()) m_transcript.line("host: " + line);
        if (m_peer->state() == ChatPeer::State::Failed)
            return failed("the second player: " + m_peer->failure());
    }
    // Comes before the clock and the stages: no stage acts on a half-delivered tap, and a new
    // stage's time starts only after the tap that led to it has been handed over.
    if (m_table.touches().busy()) return Status::Waiting;
    ChatPopup* popup = shownChatPopup();
    // Each change of stage restarts the clock, so kStageLimit applies to one stage and not to the
    // whole chat. The change is noticed here on the next poll, not where m_chatStage is assigned.
    if (m_chatStage != m_stageTimed) {
        m_stageTimed = m_chatStage;
        m_stageSince = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - m_stageSince > kStageLimit) {
        return failed(std::string("the chat at the table stalled waiting for ") +
                      kStageWaits[static_cast<int>(m_chatStage)] + (popup ? "; the popup's rows: " : "") +
                      (popup ? hostText::escaped(joinedRows(popup)) : ""));
    }
    return chatStage(popup);
}

// Returns true once the room is confirmed and the second player has started. False means either
// "not yet" or "failed"; the caller tells them apart by the script's failure text.
bool TableExtras::roomEntered() {
    XMPPConnection* link = chatLink();
    const std::string jid = link->getRoomJid();
    switch (link->getRoomEntry()) {
        case XMPPConnection::RoomEntry::Refused:
            m_script.fail("the chat server refused the player's entry into the room " + jid +
                          " (a room error)");
            return false;
        case XMPPConnection::RoomEntry::Entered:
            break;
        default:
            return false;
    }
    const std::string room = jid.substr(0, jid.find('/'));
    const std::string expected =
        "table_" + std::to_string(table()->tableId) + "@conference." + m_servers.chatHost();
    if (room != expected) {
        m_script.fail("the player is in the room " + room + ", not in the table's room " + expected);
        return false;
    }
    m_transcript.line("tablechat: the chat server confirmed the player in the room " + room + " as " +
                      hostText::escaped(jid.substr(jid.find('/') + 1)));
    // The second player speaks as someone already seated, because the chat history must tie the
    // line to a player at the table for greetingShown to recognise it.
    const BasePlayer* speaker = otherSeatedPlayer(0);
    if (speaker == nullptr) {
        m_script.fail("no other player is seated to speak with");
        return false;
    }
    // The serial is kept rather than the pointer: greetingShown looks the player up again, as the
    // seat may have been left by then.
    m_speaker = speaker->getSerial();
    m_speakerName = speaker->getName();
    const auto& second = m_servers.secondPlayer();
    ChatPeer::Settings s;
    s.user = second.chatUser;
    s.password = second.chatPassword;
    s.chatHost = m_servers.chatHost();
    s.serverAddress = EmbeddedServers::chatAddress();
    s.serverPort = m_servers.chatPort();
    s.caFile = EmbeddedServers::caFile();
    s.room = room;
    // Built from the seated player's serial and name, so that lines sent under this nick are
    // attributed to that player.
    s.nick = RoomNick::build(m_speaker, m_speakerName, kPeerNickNumber);
    // The "%" closes the number: for user 12 the prefix "12%" does not fit a nick starting with
    // "123%".
    s.playerNickPrefix = std::to_string(userId()) + "%";
    s.greeting = "Hi " + SessionValues::sharedSessionValues()->userName + ", good luck at this table!";
    s.answer = kPeerAnswer;
    m_transcript.line("host: the second player (chat account " + second.chatUser +
                      ") comes into the room as " + hostText::escaped(m_speakerName) + ", seated at seat " +
                      std::to_string(speaker->seatIndex));
    m_peer = std::make_unique<ChatPeer>(s);
    if (!m_peer->start()) {
        m_script.fail("the second player could not start: " + m_peer->failure());
        return false;
    }
    return true;
}

// Runs one stage per poll. Moving on is done by assigning m_chatStage and still returning Waiting,
// so the next stage begins only after chat() has again checked for failures, busy touches and the
// clock.
Status TableExtras::chatStage(ChatPopup* popup) {
    switch (m_chatStage) {
        case ChatStage::Room:
            if (roomEntered()) m_chatStage = ChatStage::Greeting;
            return m_script.failure().empty() ? Status::Waiting : Status::Failed;
        case ChatStage::Greeting:
            return greetingShown();
        case ChatStage::Opening:
            return popupOpened(popup);
        case ChatStage::Typing:
            if (popup == nullptr) return failed("the chat popup closed while typing");
            typeAnswer(popup);
            return m_script.failure().empty() ? Status::Waiting : Status::Failed;
        case ChatStage::Sending:
            if (popup == nullptr) return failed("the chat popup closed after sending");
            // The wait is for the line to appear as a row, not for the input to clear. The row may
            // carry more in front of the text, hence the match on its ending.
            if (rowEndingWith(popup, kAnswerTyped).empty()) return Status::Waiting;
            m_transcript.line("tablechat: sent; the popup shows the row " +
                              quoted(rowEndingWith(popup, kAnswerTyped)) + ", the input is " +
                              (popup->getText().empty() ? "empty" : quoted(popup->getText())));
            m_chatStage = ChatStage::Answer;
            return Status::Waiting;
        case ChatStage::Answer:
            return answerShown(popup);
        case ChatStage::Closing:
            if (popup != nullptr) return Status::Waiting;
            m_transcript.line("tablechat: the chat popup closed; the table screen is current");
            // Stopped only now, so the second player stays available until the whole exchange has
            // been seen.
            stopPeer();
            return Status::Done;
    }
    return Status::Waiting;
}

Status TableExtras::greetingShown() {
    bool heard = false;
    // Any line by the speaker counts, whatever its text. Lines can lack a player, so that is
    // checked before the serial is read.
    for (const SChatMessage& line : ChatManager::sharedChatManager()->getHistory(0))
        heard = heard || (line.player && line.player->getSerial() == m_speaker);
    if (!heard) return Status::Waiting;
    if (!m_greetingShown) {
        BasePlayer* speaker = table()->getPlayer(m_speaker);
        if (speaker == nullptr) return failed(hostText::escaped(m_speakerName) + " left the table");
        auto* visual = dynamic_cast<PlayerVisualWrapper*>(table()->getPlayerVisual(speaker));
        ChatBubble* bubble = visual ? visual->getChatBubble() : nullptr;
        const std::string shown = bubble && bubble->getLabel() ? bubble->getLabel()->getString() : "";
        // Counts polls only while no bubble text is found: 29 polls wait and the 30th goes on
        // without it. A missing bubble is noted in the transcript and is not a failure, as the
        // line is already in the history.
        if (shown.empty() && ++m_frames < kWaitFrames) return Status::Waiting;
        if (shown.empty())
            m_transcript.line("tablechat: " + hostText::escaped(m_speakerName) +
                              "'s line is in the chat history; no bubble (the chat option is off)");
        else
            m_transcript.line("tablechat: a chat bubble at seat " + std::to_string(speaker->seatIndex) +
                              " (" + hostText::escaped(m_speakerName) + ") shows " + quoted(shown));
        // Keeps the report from being repeated. If sprite_chat cannot be tapped yet, the stage
        // stays Greeting and later polls come straight to another try.
        m_greetingShown = true;
    }
    tapChatButton();
    return Status::Waiting;
}

Status TableExtras::popupOpened(ChatPopup* popup) {
    if (popup == nullptr) return Status::Waiting;
    m_transcript.line(std::string("tablechat: the chat popup is open (") + popup->getScreenName() +
                      "); its newest row shows " + quoted(newestRow(popup)));
    if (popup->getEditBox() == nullptr) return failed("the chat popup has no input");
    // Counted before the tap, so that typeAnswer can tell the opening caused by this tap from
    // earlier ones: with 2 calls recorded now, it goes on at 3.
    m_inputsOpened = JvmTestHost::calls("showAutoCompleteTextView").size();
    m_typed = false;
    // The bubble wait used the same counter; without the reset typeAnswer would have fewer frames
    // left for the text input to open.
    m_frames = 0;
    m_table.touches().tap(HostTouches::centreOf(popup->getEditBox()));
    m_chatStage = ChatStage::Typing;
    return Status::Waiting;
}

Status TableExtras::answerShown(ChatPopup* popup) {
    if (popup == nullptr) return failed("the chat popup closed before the answer");
    // The own line and the answer may both come in one frame: the answer is looked for in every row.
    const std::string row = rowEndingWith(popup, kPeerAnswer);
    if (row.empty()) return Status::Waiting;
    m_transcript.line("tablechat: the popup shows the second player's answer " + quoted(row) +
                      "; its newest row " + quoted(newestRow(popup)));
    m_transcript.line("tablechat: tapped the button (" +
                      hostText::escaped(popup->getCloseButton()->getCurrentTitle()) +
                      ") with the input empty");
    // The same button sends the text in typeAnswer. Pressed with an empty input it is expected to
    // close the popup, which the Closing stage waits for.
    m_table.touches().tap(HostTouches::centreOf(popup->getCloseButton()));
    m_chatStage = ChatStage::Closing;
    return Status::Waiting;
}

// The stage advances only when the tap was handed over; otherwise greetingShown calls this again
// on a later poll.
void TableExtras::tapChatButton() {
    if (!tapMember(tableScreen(), "sprite_chat")) return;
    m_transcript.line("tablechat: tapped sprite_chat");
    m_chatStage = ChatStage::Opening;
}

// Works over several polls: wait for the text input to open, hand over the text once, then wait
// until the popup's input shows it and tap the button.
void TableExtras::typeAnswer(ChatPopup* popup) {
    if (JvmTestHost::calls("showAutoCompleteTextView").size() <= m_inputsOpened) {
        // The first 30 polls without an opened input wait; the 31st fails the step.
        if (++m_frames > kWaitFrames) m_script.fail("a tap on the chat input opened no text input");
        return;
    }
    if (!m_typed) {
        // The platform's input reports the text from a thread of its own, as on the device.
        if (!bindTextInputEntry() ||
            !JvmTestHost::callEntry("handleChatMessageUpdate", "(Ljava/lang/String;Z)Z",
                                    JvmTestHost::string(std::optional<std::string>(kAnswerTyped)), true)) {
            m_script.fail("the text input's entry could not be called");
            return;
        }
        // Ensures the text is entered once, although this method keeps being polled until the text
        // arrives from the other thread.
        m_typed = true;
        m_transcript.line("tablechat: tapped the input; the platform's text input opened and typed " +
                          quoted(kAnswerTyped));
    }
    // An exact match is needed before the tap: with the input still empty, the button would be
    // used the way answerShown uses it to close the popup.
    if (popup->getText() != kAnswerTyped) return;
    m_transcript.line("tablechat: the input shows " + quoted(popup->getText()) + "; tapped the button (" +
                      hostText::escaped(popup->getCloseButton()->getCurrentTitle()) + ")");
    m_table.touches().tap(HostTouches::centreOf(popup->getCloseButton()));
    m_chatStage = ChatStage::Sending;
}

// One entry per cell in the data source's order, holding the cell's first non-empty label; a cell
// without text gives an empty entry. A missing popup, table or matching data source gives an empty
// list rather than a failure.
std::vector<std::string> TableExtras::rows(ChatPopup* popup) {
    QelTableView* list = popup ? popup->getTableView() : nullptr;
    auto* source =
        list ? dynamic_cast<QelCCControlDynamicTableViewDataSource*>(list->getDataSource()) : nullptr;
    std::vector<std::string> out;
    for (unsigned i = 0; source != nullptr && i < source->getCellCount(); ++i)
        out.push_back(trimmed(firstLabelText(source->getCell(i))));
    return out;
}

// Rows Hi and Yo become "Hi" | "Yo", for the timeout message.
std::string TableExtras::joinedRows(ChatPopup* popup) {
    std::string out;
    for (const std::string& row : rows(popup)) out += (out.empty() ? "\"" : " | \"") + row + "\"";
    return out;
}

// Relies on the data source keeping the latest line in its last cell. Empty when there are no
// rows.
std::string TableExtras::newestRow(ChatPopup* popup) {
    const std::vector<std::string> shown = rows(popup);
    return shown.empty() ? std::string() : shown.back();
}

// Returns the whole first matching row, including what stands before `text`. Callers read an empty
// result as "not shown yet", so `text` must not be empty.
std::string TableExtras::rowEndingWith(ChatPopup* popup, const std::string& text) {
    for (const std::string& row : rows(popup))
        if (endsWith(row, text)) return row;
    return {};
}

// --- the gift -----------------------------------------------------------------------------------------

void TableExtras::beginGift() {
    // m_speaker is deliberately left as the chat set it, since tapGiftSymbol uses it to choose the
    // recipient.
    m_giftStage = GiftStage::Opening;
    m_giftTapped = false;
    m_recipient = 0;
}

Status TableExtras::gift() {
    m_table.tick();
    TableScreen* screen = tableScreen();
    if (screen == nullptr) return failed("the table screen went away");
    if (m_table.touches().busy()) return Status::Waiting;
    // Looked for among the table screen's direct children, not through GameConfiguration as the
    // chat popup is. A popup that is no longer running counts as closed.
    TableGiftsPopup* popup = nullptr;
    for (engine::Node* child : screen->getChildren())
        if (auto* gifts = dynamic_cast<TableGiftsPopup*>(child); gifts != nullptr && gifts->isRunning())
            popup = gifts;
    return giftStage(popup);
}

Status TableExtras::giftStage(TableGiftsPopup* popup) {
    switch (m_giftStage) {
        case GiftStage::Opening:
            if (popup == nullptr) return tapGiftSymbol();
            return giftsShown(popup);
        case GiftStage::Picking: {
            if (popup == nullptr) return failed("the gifts popup closed before a gift was picked");
            const RestStructDefinition::ShopItem* item = popup->getSelectedGift();
            // The popup's own selection shows whether the tap on the gift took effect; until then
            // there is nothing to give.
            if (item == nullptr) return Status::Waiting;
            m_transcript.line("gift: picked " + quoted(item->name) + " (" + std::to_string(item->price) +
                              " chips); tapped spriteButtonBuy");
            if (!tapMember(popup, "spriteButtonBuy")) return failed("the gifts popup has no give button");
            m_giftStage = GiftStage::Giving;
            return Status::Waiting;
        }
        case GiftStage::Giving:
            // The web API's acceptance closes the popup; a refusal leaves it open with a message box.
            if (popup != nullptr) return Status::Waiting;
            reportGiven();
            return Status::Done;
    }
    return Status::Waiting;
}

Status TableExtras::tapGiftSymbol() {
    // The popup may need several polls to appear, and a second tap in the meantime is avoided by
    // this flag.
    if (m_giftTapped) return Status::Waiting;
    const BasePlayer* recipient = otherSeatedPlayer(m_speaker);
    if (recipient == nullptr) return failed("no other player is seated to give a gift to");
    const std::uint8_t key = sceneKeyOf(tableScreen(), recipient->getSerial());
    // The recipient is seated but not yet shown on the screen. The next poll starts over and may
    // choose another player if the seats have changed.
    if (key >= TableSeatPosition::kCount) return Status::Waiting;
    const std::string member =
        std::string("player_profile_") + TableSeatPosition::sceneName(key) + "_sprite_gift";
    if (!tapMember(tableScreen(), member)) return Status::Waiting;
    // Stored only after the tap succeeded, so reportGiven names the player whose symbol was really
    // tapped.
    m_recipient = recipient->getSerial();
    m_giftTapped = true;
    m_transcript.line("gift: tapped " + member + " of " + hostText::escaped(recipient->getName()) +
                      " at seat " + std::to_string(recipient->seatIndex));
    return Status::Waiting;
}

// The popup can be running before it has gifts to show, so this waits until it is unlocked and has
// at least one cell. That also makes reading cell 0 valid below. Each cell is a column, and the
// top gift of the first one is tapped.
Status TableExtras::giftsShown(TableGiftsPopup* popup) {
    if (popup->isScreenLocked() || popup->getDataSource() == nullptr ||
        popup->getDataSource()->getCellCount() == 0)
        return Status::Waiting;
    const BasePlayer* recipient = popup->getGiftRecipient();
    m_transcript.line("gift: the gifts popup is open for " +
                      hostText::escaped(recipient ? recipient->getName() : "nobody") + " with " +
                      std::to_string(popup->getDataSource()->getCellCount()) + " columns of gifts");
    TableGiftsPopupCell* column =
        DynamicTableDataSourceTableGiftsPopup::contentOf(popup->getDataSource()->getCell(0));
    if (column == nullptr || column->getSpriteGiftTop() == nullptr)
        return failed("the gifts popup shows no gift");
    m_table.touches().tap(HostTouches::centreOf(column->getSpriteGiftTop()));
    m_giftStage = GiftStage::Picking;
    return Status::Waiting;
}

// Only reports; nothing here can fail the step. The recipient is looked up again by serial because
// that player may have left since the tap, and a missing seat or chips label is put into words
// instead.
void TableExtras::reportGiven() {
    const BasePlayer* user = table()->getLocalPlayer();
    const BasePlayer* recipient = table()->getPlayer(m_recipient);
    std::string chips = "no seat";
    if (auto* visual = user ? dynamic_cast<PlayerVisualWrapper*>(table()->getPlayerVisual(user)) : nullptr)
        chips = visual->getLabelChips() ? quoted(visual->getLabelChips()->getString()) : "no label";
    m_transcript.line("gift: given to " +
                      hostText::escaped(recipient ? recipient->getName() : "a player who left") +
                      ": the gifts popup closed (the web API accepted it); the player's seat shows " + chips +
                      " chips at the table");
}
