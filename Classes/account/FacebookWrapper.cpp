#include "account/FacebookWrapper.h"

#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"

FacebookWrapper* FacebookWrapper::sharedFacebookWrapper() {
    static FacebookWrapper* wrapper = new FacebookWrapper();  // lives until the process ends
    return wrapper;
}

void FacebookWrapper::setAccessToken(const std::string& token) {
    m_accessToken = token;
    if (m_delegate != nullptr) m_delegate->onSetAccessToken(m_accessToken);
}

void FacebookWrapper::openFriendInvite() {
    if (Zelvaro::GameCallback* bridge = Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback())
        bridge->doFacebookFriendInvite();
}
