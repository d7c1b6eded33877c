/*
 * Connects the engine's life-cycle calls to the app. Launching hands the two Android steps to
 * AppStartup::run, which calls them at their places in its sequence; going to the background and
 * coming back stop and restart the animation and are passed on to the current screen.
 */
#include "app/GameApplication.h"

#include "AndroidGameCallback.h"
#include "PlatformEntryReceiver.h"
#include "app/AppStartup.h"
#include "engine/Director.h"
#include "frame/GameConfiguration.h"
#include "frame/SoundPlayer.h"
#include "screens/ZelvaroScreen.h"
#include "table/ChatPopup.h"

namespace {

// Gives null both when no screen is current and when the current one's observer object is not a
// ZelvaroScreen, so callers need a single check.
ZelvaroScreen* currentScreen() {
    ZelvaroScreenInterface* current =
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    return current ? dynamic_cast<ZelvaroScreen*>(current->getObserverObject()) : nullptr;
}

}  // namespace

bool GameApplication::applicationDidFinishLaunching() {
    // The two steps fill PlatformSteps by position and have the same type, so swapping them would
    // still compile.
    AppStartup::run({&GameApplication::installBridge, &GameApplication::installEntryReceiver});
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    SoundPlayer::sharedSoundPlayer()->endSoundPlayer();
    if (ZelvaroScreen* screen = currentScreen()) screen->appEnterBackground();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    if (ZelvaroScreen* screen = currentScreen()) screen->appEnterForeground();
}

void GameApplication::installBridge() {
    // The configuration keeps its own reference; the creating one goes with the frame's release.
    Zelvaro::AndroidGameCallback* bridge = Zelvaro::AndroidGameCallback::create();
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(bridge);
    // The chat window opens the platform's text input through the Android bridge alone.
    ChatPopup::setTextInputOpener([](const std::string& text) {
        // The callback is fetched and cast at each opening; if it is absent or of another kind,
        // nothing opens.
        if (auto* android = dynamic_cast<Zelvaro::AndroidGameCallback*>(
                Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback()))
            android->showAutoCompleteTextView(text.c_str());
    });
}

void GameApplication::installEntryReceiver() {
    Zelvaro::PlatformEntryReceiver::install();
}
