#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SessionScript.h"
#include "Transcript.h"

class ChatPeer;
class ChatPopup;
class EmbeddedServers;
class TablePhase;
class TableGiftsPopup;
class TableScreen;
namespace engine {
class Node;
}

/// The table steps between the hands and the leave, by touches as a player makes them: "tablechat"
/// (the second player says a line in the room of the table; the player opens the table's chat
/// popup, types an answer through the platform's text input and sends it; the second player
/// answers) and "gift" (a seated player's gift symbol, the gifts popup, a gift picked and given).
/// Each line says what the screen shows once the step took effect. Main thread.
///
/// The dealing simulator seats only its bots, and the table shows room lines of seated players
/// only; the second player (its own chat account) therefore speaks in the room as one of the
/// seated bots, under that bot's user id and name.
class TableExtras {
  public:
    TableExtras(SessionScript& script, Transcript& transcript, TablePhase& table, EmbeddedServers& servers);
    ~TableExtras();
    TableExtras(const TableExtras&) = delete;
    TableExtras& operator=(const TableExtras&) = delete;

    /// The chat at the table, then (a step of its own) the gift.
    void addChat();
    void addGift();
    /// Lets the second player leave, when one came.
    void stopPeer();

  private:
    enum class ChatStage { Room, Greeting, Opening, Typing, Sending, Answer, Closing };
    enum class GiftStage { Opening, Picking, Giving };

    void beginChat();
    SessionScript::Status chat();
    SessionScript::Status chatStage(ChatPopup* popup);
    SessionScript::Status greetingShown();
    SessionScript::Status popupOpened(ChatPopup* popup);
    SessionScript::Status answerShown(ChatPopup* popup);
    [[nodiscard]] bool roomEntered();
    /// Taps the table's chat button once the speaker's line is shown.
    void tapChatButton();
    void typeAnswer(ChatPopup* popup);
    void beginGift();
    SessionScript::Status gift();
    SessionScript::Status giftStage(TableGiftsPopup* popup);
    SessionScript::Status tapGiftSymbol();
    SessionScript::Status giftsShown(TableGiftsPopup* popup);
    void reportGiven();
    SessionScript::Status failed(const std::string& why);
    [[nodiscard]] bool tapMember(engine::Node* root, const std::string& member);
    /// The rows the popup's list shows, oldest first, as their labels read.
    static std::vector<std::string> rows(ChatPopup* popup);
    /// Every row, quoted, for a failure's message.
    static std::string joinedRows(ChatPopup* popup);
    /// The newest row; empty without one.
    static std::string newestRow(ChatPopup* popup);
    /// The first row that ends with the text; empty without one.
    static std::string rowEndingWith(ChatPopup* popup, const std::string& text);
    static TableScreen* tableScreen();

    SessionScript& m_script;
    Transcript& m_transcript;
    TablePhase& m_table;
    EmbeddedServers& m_servers;
    std::unique_ptr<ChatPeer> m_peer;

    std::uint32_t m_speaker = 0;
    std::string m_speakerName;
    ChatStage m_chatStage = ChatStage::Room;
    /// The part whose time is being measured, and since when.
    ChatStage m_stageTimed = ChatStage::Closing;
    std::chrono::steady_clock::time_point m_stageSince;
    bool m_greetingShown = false;
    std::size_t m_inputsOpened = 0;
    bool m_typed = false;
    int m_frames = 0;
    GiftStage m_giftStage = GiftStage::Opening;
    std::uint32_t m_recipient = 0;
    bool m_giftTapped = false;
};
