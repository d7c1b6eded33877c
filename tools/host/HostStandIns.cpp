#include "HostStandIns.h"

#include "chat/ChatManager.h"
#include "chat/XMPPChatMessage.h"
#include "chat/XMPPNotificationCenter.h"
#include "frame/SessionValues.h"
#include "records/RestUser.h"
#include "rest/RestNotificationCenter.h"

HostStandIns::~HostStandIns() {
    unregisterAll();
}

void HostStandIns::registerAll() {
    if (m_registered) return;
    m_registered = true;
    takeOwnRecordIntoSession();
    putTableLinesIntoChatHistory();
}

void HostStandIns::unregisterAll() {
    if (!m_registered) return;
    m_registered = false;
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

void HostStandIns::takeOwnRecordIntoSession() {
    RestNotificationCenter::sharedNotificationCenter()->addObserver(
        this,
        [](engine::Ref* result) {
            SessionValues::sharedSessionValues()->updateUserInfo(dynamic_cast<RestUser*>(result));
        },
        RestNotificationCenter::notificationName(getType::UserInfo), nullptr);
}

void HostStandIns::putTableLinesIntoChatHistory() {
    XMPPNotificationCenter::sharedNotificationCenter()->addObserverForPacket(
        this,
        [](engine::Ref* object) {
            if (auto* line = dynamic_cast<XMPPChatMessage*>(object))
                ChatManager::sharedChatManager()->addMessageToHistory(nullptr, line->body.name,
                                                                      line->body.text);
        },
        xmppType::TableChat, nullptr);
}
