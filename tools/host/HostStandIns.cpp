#include "HostStandIns.h"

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
}

void HostStandIns::unregisterAll() {
    if (!m_registered) return;
    m_registered = false;
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

void HostStandIns::takeOwnRecordIntoSession() {
    RestNotificationCenter::sharedNotificationCenter()->addObserver(
        this,
        [](engine::Ref* result) {
            SessionValues::sharedSessionValues()->updateUserInfo(dynamic_cast<RestUser*>(result));
        },
        RestNotificationCenter::notificationName(getType::UserInfo), nullptr);
}
