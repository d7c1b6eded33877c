/*
 * Keeps the table's chat lines in memory and passes each new one to the registered listeners.
 * Outgoing text leaves through sendChatMessage and is not recorded; it shows up only when
 * addMessageToHistory is called for it. The localizer and the sender are optional replacements:
 * while they are unset, Loca and the shared XMPP connection do the work.
 */
#include "chat/ChatManager.h"

#include <algorithm>
#include <array>

#include "chat/XMPPConnection.h"
#include "engine/Thread.h"
#include "qelkit/Loca.h"

namespace {

// The position is the button index, so index 2 gives the lucky phrase and reordering changes what
// the buttons say. The size must match the keys: a missing one would be null, and building a
// string from null is undefined.
const std::array<const char*, 6> kChatButtonKeys = {
    "_chatbutton goodhand_", "_chatbutton wellplayed_", "_chatbutton lucky_",
    "_chatbutton nicetry_",  "_chatbutton pity_",       "_chatbutton gotcha_",
};

}  // namespace

ChatManager* ChatManager::sharedChatManager() {
    static ChatManager manager;
    return &manager;
}

ChatManager::ChatManager() = default;

void ChatManager::addDelegate(ChatDelegate* delegate) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!delegate) return;
    if (std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void ChatManager::removeDelegate(ChatDelegate* delegate) {
    ENGINE_ASSERT_MAIN_THREAD();
    const auto it = std::find(m_delegates.begin(), m_delegates.end(), delegate);
    if (it != m_delegates.end()) m_delegates.erase(it);
}

void ChatManager::addMessageToHistory(BasePlayer* player, const std::string& name, const std::string& text) {
    ENGINE_ASSERT_MAIN_THREAD();
    std::string line = text;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    m_history.push_back(SChatMessage{player, name, std::move(line)});
    // A copy of the list and of the entry: a listener may register others, and the history may grow
    // while the listeners run.
    const SChatMessage entry = m_history.back();
    // A listener added during the round first hears the next line; one removed during it still
    // gets this line and must stay alive until the loop ends.
    const std::vector<ChatDelegate*> delegates = m_delegates;
    for (ChatDelegate* delegate : delegates) delegate->onAddMessage(entry);
}

std::vector<SChatMessage> ChatManager::getHistory(int count) const {
    // With 5 entries, a count of 2 returns entries 3 and 4, counting from 0; a negative count
    // gives everything, like 0.
    if (count <= 0 || static_cast<std::size_t>(count) >= m_history.size()) return m_history;
    return std::vector<SChatMessage>(m_history.end() - count, m_history.end());
}

void ChatManager::cleanup(bool history, bool delegates) {
    if (history) cleanupHistory();
    if (delegates) cleanupDelegates();
}

void ChatManager::cleanupHistory() {
    m_history.clear();
}

void ChatManager::cleanupDelegates() {
    m_delegates.clear();
}

void ChatManager::sendChatMessage(const std::string text) {
    if (m_sender) {
        m_sender(text);
        return;
    }
    XMPPConnection::sharedXMPPConnection()->sendChat(text);
}

std::string ChatManager::getChatMessageForChatButton(unsigned index) const {
    if (index >= kChatButtonKeys.size()) return "";
    const std::string key = kChatButtonKeys[index];
    return m_localizer ? m_localizer(key) : qelkit::Loca::getLocalizedString(key);
}

unsigned ChatManager::getChatButtonCount() const {
    return static_cast<unsigned>(kChatButtonKeys.size());
}

void ChatManager::setLocalizer(std::function<std::string(const std::string& key)> localizer) {
    m_localizer = std::move(localizer);
}

// An empty function brings back sending through the shared connection.
void ChatManager::setSender(std::function<void(const std::string& text)> sender) {
    m_sender = std::move(sender);
}
