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

namespace {
Zelvaro::GameCallback* bridge() {
    return Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback();
}
}  // namespace

void FacebookWrapper::doLogin(bool showDialog) {
    if (Zelvaro::GameCallback* callback = bridge()) callback->doFacebookLogin(showDialog);
}

void FacebookWrapper::doLogout() {
    if (Zelvaro::GameCallback* callback = bridge()) callback->doFacebookLogout();
    setAccessToken("");
}

void FacebookWrapper::openFriendInvite() {
    if (Zelvaro::GameCallback* callback = bridge()) callback->doFacebookFriendInvite();
}
