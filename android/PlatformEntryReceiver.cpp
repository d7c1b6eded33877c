/*
 * Passes each platform event on to the part of the app that deals with it. `install` registers the
 * shared receiver, after which the queued JNI closures call these methods on the main thread. The
 * receiver keeps no data of its own; each method looks up its target when called, so an event acts
 * on whatever screen or popup is current then.
 */
#include "PlatformEntryReceiver.h"

#include "account/FacebookWrapper.h"
#include "engine/InstantActions.h"
#include "engine/Node.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "rest/RestCommunication.h"
#include "screens/ZelvaroScreen.h"
#include "table/ChatPopup.h"

namespace Zelvaro {
namespace {

// Null in two cases: no screen is current, or its observer object is not a `ZelvaroScreen`.
ZelvaroScreen* currentScreen() {
    ZelvaroScreenInterface* current = GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    return current ? dynamic_cast<ZelvaroScreen*>(current->getObserverObject()) : nullptr;
}

}  // namespace

PlatformEntryReceiver* PlatformEntryReceiver::sharedReceiver() {
    // Never deleted, so the pointer held by `PlatformEntries` stays valid even while the process
    // shuts down.
    static PlatformEntryReceiver* receiver = new PlatformEntryReceiver();  // lives until the process ends
    return receiver;
}

void PlatformEntryReceiver::install() {
    PlatformEntries::setHandler(sharedReceiver());
}

void PlatformEntryReceiver::handleErrorMessage(const std::string& title, const std::string& message) {
    if (ZelvaroScreen* screen = currentScreen()) (void)screen->showMessageBoxPopup(title, message, "OK");
}

void PlatformEntryReceiver::handleIntent(const std::string& path) {
    GameConfiguration::sharedGameConfiguration()->handleIncomingIntent(path);
}

void PlatformEntryReceiver::handleDatePickerUpdate(int a, int b, int c) {
    ZelvaroScreen* screen = currentScreen();
    if (screen == nullptr) return;
    // The numbers are captured by value because the action runs after this method has returned.
    screen->runAction(engine::CallFunc::create([a, b, c] {
        // The bridge is fetched when the action runs and may be null then. The casts keep the
        // bits, so a negative value wraps: -1 would arrive as 4294967295.
        if (GameCallback* bridge = GameConfiguration::sharedGameConfiguration()->getGameCallback())
            bridge->handleDatePickerChangedTo(static_cast<unsigned>(a), static_cast<unsigned>(b),
                                              static_cast<unsigned>(c));
    }));
}

void PlatformEntryReceiver::onDeviceRegistered(const std::string& deviceToken) {
    // Stored before the send, so the session already holds the new token when the push tags go
    // out.
    SessionValues::sharedSessionValues()->pushDeviceToken = deviceToken;
    (void)RestCommunication::sharedRestCommunication()->sendUpdatePushTags();
}

void PlatformEntryReceiver::handleFacebookLogin(const std::string& accessToken) {
    FacebookWrapper::sharedFacebookWrapper()->handleFacebookLogin(accessToken);
}

void PlatformEntryReceiver::handleFacebookMessage(const std::string& title, const std::string& text) {
    FacebookWrapper::sharedFacebookWrapper()->displayMessagePopup(title, text, "Ok");
}

void PlatformEntryReceiver::handleChatMessageUpdate(const std::string& text) {
    auto* configuration = GameConfiguration::sharedGameConfiguration();
    // The cast gives null both for a missing popup and for one of another type.
    if (auto* popup = dynamic_cast<ChatPopup*>(configuration->getPopup(popupType::Chat)))
        popup->setText(text);
}

}  // namespace Zelvaro
