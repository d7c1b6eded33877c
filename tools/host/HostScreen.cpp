#include "HostScreen.h"

HostScreen* HostScreen::create(Reporter reporter) {
    auto* screen = new HostScreen(std::move(reporter));
    if (!screen->init()) {
        screen->release();
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

void HostScreen::wantToShowNoConnectionPopup() {
    if (m_popupWanted) return;
    m_popupWanted = true;
    m_reporter("screen: the no-connection popup is wanted");
}

void HostScreen::wantToHideNoConnectionPopup() {
    if (!m_popupWanted) return;
    m_popupWanted = false;
    m_reporter("screen: the no-connection popup is withdrawn");
}

void HostScreen::replaceWithSceneFromCCBI(const char* ccbiFile) {
    m_requestedScene = ccbiFile ? ccbiFile : "";
    m_reporter("screen: asked to open " + m_requestedScene);
}

void HostScreen::handleJoinMeMessage(XMPPJoinMesMessage*) {
    m_reporter("screen: an invitation to join a player at a table");
}

void HostScreen::handleIncomingIntent(const std::string&) {
    m_reporter("screen: a deep link");
}

void HostScreen::appEnterBackground() {
    ZelvaroScreen::appEnterBackground();
    m_reporter("screen: told the app went to the background");
}

void HostScreen::appEnterForeground() {
    ZelvaroScreen::appEnterForeground();
    m_reporter("screen: told the app is back in the foreground");
}
