#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chat/ChatDelegate.h"
#include "chat/SChatMessage.h"

class BasePlayer;

/// The chat of the table the player is at: its history, the listeners of new lines, sending the
/// player's lines to the table's room, and the quick-chat phrases. Main thread only.
class ChatManager {
  public:
    /// The process-wide manager, created empty on first use.
    static ChatManager* sharedChatManager();

    ChatManager();
    ChatManager(const ChatManager&) = delete;
    ChatManager& operator=(const ChatManager&) = delete;

    /// Appends a listener unless it is already registered. Listeners are not owned.
    void addDelegate(ChatDelegate* delegate);
    /// Removes the listener; nothing when it is absent.
    void removeDelegate(ChatDelegate* delegate);

    /// Strips trailing line feeds, appends the line and tells every listener in registration order.
    void addMessageToHistory(BasePlayer* player, const std::string& name, const std::string& text);
    /// The last `count` entries, oldest first; 0 or a count beyond the history gives all of it.
    std::vector<SChatMessage> getHistory(int count) const;

    void cleanup(bool history, bool delegates);
    void cleanupHistory();
    void cleanupDelegates();

    /// Sends the text unchanged to the table's room. Nothing enters the history here: the line
    /// comes back from the room like every other line.
    void sendChatMessage(const std::string text);

    /// The localised quick-chat phrase of an index below getChatButtonCount(); "" otherwise.
    std::string getChatMessageForChatButton(unsigned index) const;
    unsigned getChatButtonCount() const;

    /// Where quick-chat phrases are looked up; the localisation toolkit by default (tests replace it).
    void setLocalizer(std::function<std::string(const std::string& key)> localizer);
    /// Where sent lines go; the process-wide chat link by default (tests replace it).
    void setSender(std::function<void(const std::string& text)> sender);

  private:
    std::vector<ChatDelegate*> m_delegates;
    std::vector<SChatMessage> m_history;
    std::function<std::string(const std::string&)> m_localizer;
    std::function<void(const std::string&)> m_sender;
};
