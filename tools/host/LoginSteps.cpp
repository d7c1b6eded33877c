/*
 * Logs in through the app's own screens and then checks the replies that follow. The first two
 * steps reach the login screen and type into it with simulated touches and keyboard text. The
 * others poll what m_observers has recorded, and report mostly from the session values. Each step
 * waits while its data is not there, and fails the script when a reply reports failure or lacks
 * something the run needs. The order matters, since typing needs the login screen and the replies
 * come only after the login was sent.
 */
#include "LoginSteps.h"

#include <chrono>

#include "HostTexts.h"
#include "JourneyScreen.h"
#include "account/LoginScreen.h"
#include "account/StartScreenPrompt.h"
#include "engine/EditBox.h"
#include "engine/IMEDispatcher.h"
#include "engine/LabelTTF.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/Loca.h"
#include "records/RestAuthToken.h"
#include "records/RestJabberInfo.h"
#include "records/RestPokerServer.h"
#include "records/RestUser.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;

// The chat link starts no attempt with a shorter boshUrl in its login data.
constexpr std::size_t kMinimumBoshUrlLength = 8;

constexpr const char* kLoginChoice = "sprite_login";
constexpr const char* kLoginButton = "ccb_login_button";
// These are keys, which loc turns into the displayed text before a box is looked up by its
// placeholder.
constexpr const char* kEmailPlaceholder = "_email address_";
constexpr const char* kPasswordPlaceholder = "_password_";
// Frames the login screen is given to show a refused login's message box.
constexpr int kRefusalFrames = 120;

std::string loc(const char* key) {
    return qelkit::Loca::getLocalizedString(key);
}

SessionValues* session() {
    return SessionValues::sharedSessionValues();
}

}  // namespace

void LoginSteps::add(const std::string& email, const std::string& password) {
    // Kept as members because the steps queued below use them only when the script runs.
    m_email = email;
    m_password = password;
    m_script.add({"the login screen", nullptr, [this] { return loginScreen(); }, 20s});
    m_script.add(
        {"the e-mail address and password typed and sent", nullptr, [this] { return typeAndSend(); }, 20s});
    m_script.add({"the login reply", nullptr, [this] { return login(); }, 30s});
    m_script.add({"the game-server lists", nullptr, [this] { return serverLists(); }, 20s});
    m_script.add({"the chat login data", nullptr, [this] { return chatLoginData(); }, 20s});
    // The login sequence asks for both itself before it goes to the lobby.
    m_script.add({"the player's info and friends", nullptr, [this] { return infoAndFriends(); }, 20s});
}

// Covers both sides of one tap: while the prompt is current it taps the login choice once, and
// when the login screen has taken over it checks the two boxes and finishes.
Status LoginSteps::loginScreen() {
    m_touches.update();
    if (LoginScreen* screen = JourneyScreen::current<LoginScreen>()) {
        const engine::EditBox* email = JourneyScreen::editBoxWithPlaceholder(screen, loc(kEmailPlaceholder));
        const engine::EditBox* password =
            JourneyScreen::editBoxWithPlaceholder(screen, loc(kPasswordPlaceholder));
        // The screen may be current before its boxes can be found, so a missing box means waiting
        // and not failing.
        if (email == nullptr || password == nullptr) return Status::Waiting;
        m_transcript.line(
            "login screen: " + JourneyScreen::currentClass() + " is current: the boxes \"" +
            hostText::escaped(email->getPlaceHolder()) + "\" and \"" +
            hostText::escaped(password->getPlaceHolder()) + "\", " +
            (email->getText().empty() && password->getText().empty() ? "both empty" : "filled") + ", and " +
            kLoginButton);
        return Status::Done;
    }
    StartScreenPrompt* prompt = JourneyScreen::current<StartScreenPrompt>();
    // After the tap the step only waits for the screen to change; the flag prevents a second tap
    // on a prompt that is still current.
    if (prompt == nullptr || m_promptTapped || m_touches.busy()) return Status::Waiting;
    engine::Node* choice = HostTouches::findMember(prompt, kLoginChoice);
    // Unlike a missing box, a missing choice fails at once, because the prompt is already current
    // and on stage.
    if (choice == nullptr || !choice->isVisible()) {
        m_script.fail(std::string("the start prompt shows no ") + kLoginChoice);
        return Status::Failed;
    }
    // The flag and the line come with the queueing of the tap; its two phases go out on the next
    // polls, through the update call at the top.
    m_promptTapped = true;
    m_transcript.line(std::string("prompt: tapped ") + kLoginChoice + " (\"" +
                      JourneyScreen::labelText(prompt, "label_login") + "\")");
    m_touches.tap(HostTouches::centreOf(choice));
    return Status::Waiting;
}

bool LoginSteps::tapBox(const char* placeholderKey) {
    engine::EditBox* box =
        JourneyScreen::editBoxWithPlaceholder(JourneyScreen::current<LoginScreen>(), loc(placeholderKey));
    // This also covers a login screen that is no longer current, since a search from a null root
    // finds nothing.
    if (box == nullptr) return false;
    m_touches.tap(HostTouches::centreOf(box));
    return true;
}

bool LoginSteps::typeInto(const char* placeholderKey, const std::string& text) {
    engine::EditBox* box =
        JourneyScreen::editBoxWithPlaceholder(JourneyScreen::current<LoginScreen>(), loc(placeholderKey));
    // Text goes to whichever box is being edited, so nothing is typed until the tap has put this
    // one into editing. The caller tries again on the next poll.
    if (box == nullptr || !box->isEditing()) return false;
    // The keyboard's text, then its return key, which closes the box.
    engine::IMEDispatcher::getInstance()->injectText(text);
    engine::IMEDispatcher::getInstance()->injectText("\n");
    return true;
}

// Moves through the m_typing states in order: tap the e-mail box, type, tap the password box,
// type, then check both boxes and tap the button. A state is left only when its action worked;
// otherwise the next poll repeats it.
Status LoginSteps::typeAndSend() {
    m_touches.update();
    LoginScreen* screen = JourneyScreen::current<LoginScreen>();
    // The screen is needed in every state, even after the button was tapped, until both phases of
    // that tap are out.
    if (screen == nullptr) {
        m_script.fail("the login screen went away before the login was sent");
        return Status::Failed;
    }
    // Keeps the actions apart: a box gets its text only after the finger is up again, and Sent
    // gives Done only after the button's tap was delivered in full.
    if (m_touches.busy()) return Status::Waiting;
    switch (m_typing) {
        case Typing::EmailBox:
            // tapBox returns false while the box is not on stage, and the state then stays the
            // same.
            if (tapBox(kEmailPlaceholder)) m_typing = Typing::Email;
            return Status::Waiting;
        case Typing::Email:
            if (typeInto(kEmailPlaceholder, m_email)) m_typing = Typing::PasswordBox;
            return Status::Waiting;
        case Typing::PasswordBox:
            if (tapBox(kPasswordPlaceholder)) m_typing = Typing::Password;
            return Status::Waiting;
        case Typing::Password:
            if (typeInto(kPasswordPlaceholder, m_password)) m_typing = Typing::LoginButton;
            return Status::Waiting;
        case Typing::LoginButton:
            // Only this state goes on to the code below the switch; each of the others returns.
            break;
        case Typing::Sent:
            return Status::Done;
    }
    const engine::EditBox* email = JourneyScreen::editBoxWithPlaceholder(screen, loc(kEmailPlaceholder));
    const engine::EditBox* password =
        JourneyScreen::editBoxWithPlaceholder(screen, loc(kPasswordPlaceholder));
    engine::Node* button = HostTouches::findMember(screen, kLoginButton);
    // Typing has already worked in both boxes, so a missing one is an error here and no reason to
    // wait.
    if (email == nullptr || password == nullptr || button == nullptr) {
        m_script.fail(std::string("the login screen lost its boxes or its ") + kLoginButton);
        return Status::Failed;
    }
    // What the boxes show: the address as typed, the password hidden.
    const engine::LabelTTF* hidden = password->getTextLabel();
    // Hidden means that the label shows something and that the typed password is no part of it. An
    // empty label does not count, so a password that never reached the box fails here as well.
    const bool masked = hidden != nullptr && !hidden->getString().empty() &&
                        hidden->getString().find(m_password) == std::string::npos;
    // The line says whether the password is hidden and leaves out what the label shows.
    m_transcript.line("login screen: the e-mail box shows " + hostText::escaped(email->getText()) +
                      ", the password box " + (masked ? "hides what was typed" : "shows no hidden text") +
                      "; tapped " + kLoginButton);
    // Checked before the button is tapped, so that a login with a readable password is not sent.
    if (!masked) {
        m_script.fail("the password box does not hide the password");
        return Status::Failed;
    }
    m_touches.tap(HostTouches::centreOf(button));
    m_typing = Typing::Sent;
    return Status::Waiting;
}

Status LoginSteps::login() {
    auto* reply = m_observers.seen().login.get();
    // Null until the observers have recorded the reply.
    if (!reply) return Status::Waiting;
    if (!reply->success) {
        // The login screen shows the refusal; the run names both.
        const MessageBoxPopup* box = JourneyScreen::messageBox(HostTouches::sceneRoot());
        // The reply can arrive before the box is shown. Without a box the first 119 polls wait and
        // the 120th fails the run; a box found earlier ends the wait at once, and its text goes
        // into the failure.
        if (box == nullptr && ++m_framesSinceRefusal < kRefusalFrames) return Status::Waiting;
        m_script.fail("the web API refused the login: " + hostText::error(reply->error) +
                      (box ? "; the login screen shows the message box " + JourneyScreen::messageBoxText(*box)
                           : std::string("; the login screen shows no message box")));
        return Status::Failed;
    }
    // The reply is used only for success and error; the user id, the welcome text and the keys are
    // read from the session, which shows that the app has stored them.
    const auto* s = session();
    m_transcript.line("web API: logged in as user " + std::to_string(s->userId) +
                      (s->welcomeText.empty() ? "" : " (\"" + hostText::escaped(s->welcomeText) + "\")"));
    // A login without both keys is a failure even when the reply reports success.
    if (s->authKey.empty() || s->sessionKey.empty()) {
        m_script.fail("the login reply carried no keys");
        return Status::Failed;
    }
    m_transcript.line(
        "session handler: auth key and session key kept in the session and the protected "
        "storage; asked for the chat login data and the game-server lists");
    return Status::Done;
}

Status LoginSteps::serverLists() {
    auto* reply = m_observers.seen().serverList.get();
    if (!reply) return Status::Waiting;
    // The list must not be empty, because the line below takes its first server with front.
    // Tourney servers are only counted, so there may be none of them.
    if (!reply->success || session()->cashGameServers.empty()) {
        m_script.fail("the web API gave no cash-game server: " + hostText::error(reply->error));
        return Status::Failed;
    }
    const auto* s = session();
    m_transcript.line("web API: game servers stored in the session: cash game " +
                      hostText::server(s->cashGameServers.front()) + ", " +
                      std::to_string(s->tourneyServers.size()) + " tourney server(s)");
    return Status::Done;
}

Status LoginSteps::chatLoginData() {
    auto* reply = m_observers.seen().chatLogin.get();
    if (!reply) return Status::Waiting;
    // Checked before boshUrl is read, so a refused request is reported with its own error and not
    // as a missing address.
    if (!reply->success) {
        m_script.fail("the web API gave no chat login data: " + hostText::error(reply->error));
        return Status::Failed;
    }
    // The chat link makes no attempt with these (and says nothing): fail at once.
    if (reply->info.boshUrl.size() < kMinimumBoshUrlLength) {
        // Failing here names the cause; otherwise the run would go on to wait for a chat that does
        // not come.
        m_script.fail("the chat login data carry no chat address (boshUrl): the chat stays offline");
        return Status::Failed;
    }
    m_transcript.line("web API: chat login data for " + hostText::escaped(reply->info.username) + "@" +
                      hostText::escaped(reply->info.jabberHost) + "; the chat link starts");
    return Status::Done;
}

Status LoginSteps::infoAndFriends() {
    auto* reply = m_observers.seen().userInfo.get();
    // The info and the friends are recorded separately and may come in either order, so the step
    // waits for both before it reads the session.
    if (!reply || !m_observers.seen().friendsArrived) return Status::Waiting;
    if (!reply->success) {
        m_script.fail("the web API gave no user info: " + hostText::error(reply->error));
        return Status::Failed;
    }
    const auto* s = session();
    m_transcript.line("web API: player " + hostText::escaped(s->userName) + ", " +
                      hostText::escaped(s->chipsText) + " chips, level " + std::to_string(s->level) + " (" +
                      hostText::escaped(s->levelName) + ")");
    std::string friends;
    // The first friend is led in by a colon and the others by commas, giving for example "2
    // friends: Ann (online), Bob (away)". With no friends the line ends after "0 friends".
    for (const auto& f : s->friends)
        friends += (friends.empty() ? ": " : ", ") + hostText::escaped(f.name) + " (" +
                   hostText::escaped(f.status) + ")";
    m_transcript.line("web API: " + std::to_string(s->friends.size()) + " friends" + friends);
    return Status::Done;
}
