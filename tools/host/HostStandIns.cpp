/*
 * Copies table chat packets into the chat history through one observer in the notification centre,
 * held from registerAll to unregisterAll or destruction.
 */
#include "HostStandIns.h"

#include "chat/ChatManager.h"
#include "chat/XMPPChatMessage.h"
#include "chat/XMPPNotificationCenter.h"

HostStandIns::~HostStandIns() {
    unregisterAll();
}

void HostStandIns::registerAll() {
    // Without this guard a second call would add another observer, and table lines could enter the
    // history twice.
    if (m_registered) return;
    m_registered = true;
    putTableLinesIntoChatHistory();
}

void HostStandIns::unregisterAll() {
    if (!m_registered) return;
    m_registered = false;
    XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

void HostStandIns::putTableLinesIntoChatHistory() {
    XMPPNotificationCenter::sharedNotificationCenter()->addObserverForPacket(
        this,
        [](engine::Ref* object) {
            // Anything that is not a chat message is ignored.
            if (auto* line = dynamic_cast<XMPPChatMessage*>(object))
                ChatManager::sharedChatManager()->addMessageToHistory(nullptr, line->body.name,
                                                                      line->body.text);
        },
        xmppType::TableChat, nullptr);
}
