/*
 * Keeps the social-network access token and carries requests to the Android side over the platform
 * bridge. A token coming in is stored first, which tells the delegate, and may then start a login
 * sequence. Message boxes go the long way round, through the action queue, to whatever screen is
 * current when they run.
 */
#include "account/FacebookWrapper.h"

#include "account/SFacebookMessage.h"
#include "account/SharedLoginHelper.h"
#include "engine/InstantActions.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "screens/ZelvaroScreen.h"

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
    // The empty token is stored even without a bridge, so userLoggedIn turns false either way.
    if (Zelvaro::GameCallback* callback = bridge()) callback->doFacebookLogout();
    setAccessToken("");
}

void FacebookWrapper::openFriendInvite() {
    if (Zelvaro::GameCallback* callback = bridge()) callback->doFacebookFriendInvite();
}

void FacebookWrapper::displayMessagePopup(const std::string& title, const std::string& text,
                                          const std::string& button) {
    // The callback must be copyable, which a unique_ptr is not; the shared_ptr around it lets all
    // copies share the one message.
    auto message = std::make_shared<std::unique_ptr<SFacebookMessage>>(
        std::make_unique<SFacebookMessage>(SFacebookMessage{title, text, button}));
    engine::RefPtr<FacebookWrapper> self(this);
    engine::CallFuncN* call = engine::CallFuncN::create([self, message](engine::Node* node) {
        // Moves the message out, so a second run would find null and show nothing.
        self->internalDisplayMessagePopup(node, std::move(*message));
    });
    GameNodeActionDistributor::sharedGameNodeActionDistributor()->addAction(call);
}

void FacebookWrapper::internalDisplayMessagePopup(engine::Node* /*node*/,
                                                  std::unique_ptr<SFacebookMessage> message) {
    if (!message) return;
    ZelvaroScreenInterface* current =
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    auto* screen = current ? dynamic_cast<ZelvaroScreen*>(current->getObserverObject()) : nullptr;
    if (screen) (void)screen->showMessageBoxPopup(message->title, message->text, message->button);
}

void FacebookWrapper::handleFacebookLogin(const std::string& token) {
    // Must come first: the delegate may start a login with this token here, which the check below
    // then finds.
    setAccessToken(token);
    if (token.empty()) return;
    SharedLoginHelper* running = SharedLoginHelper::getRunningSequence();
    if (running && running->isSocialLoginWith(token)) return;
    SharedLoginHelper::create()->facebookLogin(token);
}
