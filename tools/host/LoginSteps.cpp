#include "LoginSteps.h"

#include <chrono>

#include "HostTexts.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "records/RestAuthToken.h"
#include "records/RestJabberInfo.h"
#include "records/RestPokerServer.h"
#include "records/RestUser.h"
#include "rest/RestCommunication.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;

// The chat link starts no attempt with a shorter boshUrl in its login data.
constexpr std::size_t kMinimumBoshUrlLength = 8;

SessionValues* session() {
    return SessionValues::sharedSessionValues();
}

}  // namespace

void LoginSteps::add(const std::string& email, const std::string& password) {
    auto* rest = RestCommunication::sharedRestCommunication();
    m_script.add({"the login reply",
                  [this, rest, email, password] {
                      m_transcript.line("web API: logging in as " + email + " at " +
                                        BuildSettings::sharedBuildSettings().getWebApiBaseAddress());
                      rest->sendLogin(email, password, false);
                  },
                  [this] { return login(); }, 20s});
    m_script.add({"the game-server lists", nullptr, [this] { return serverLists(); }, 20s});
    m_script.add({"the chat login data", nullptr, [this] { return chatLoginData(); }, 20s});
    m_script.add({"the player's info and friends",
                  [rest] {
                      rest->getInfo(static_cast<int>(session()->userId));
                      rest->getFriends();
                  },
                  [this] { return infoAndFriends(); }, 20s});
}

Status LoginSteps::login() {
    auto* reply = m_observers.seen().login.get();
    if (!reply) return Status::Waiting;
    if (!reply->success) {
        m_script.fail("the web API refused the login: " + hostText::error(reply->error));
        return Status::Failed;
    }
    const auto* s = session();
    m_transcript.line("web API: logged in as user " + std::to_string(s->userId) +
                      (s->welcomeText.empty() ? "" : " (\"" + s->welcomeText + "\")"));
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
    if (!reply->success) {
        m_script.fail("the web API gave no chat login data: " + hostText::error(reply->error));
        return Status::Failed;
    }
    // The chat link makes no attempt with these (and says nothing): fail at once.
    if (reply->info.boshUrl.size() < kMinimumBoshUrlLength) {
        m_script.fail("the chat login data carry no chat address (boshUrl): the chat stays offline");
        return Status::Failed;
    }
    m_transcript.line("web API: chat login data for " + reply->info.username + "@" + reply->info.jabberHost +
                      "; the chat link starts");
    return Status::Done;
}

Status LoginSteps::infoAndFriends() {
    auto* reply = m_observers.seen().userInfo.get();
    if (!reply || !m_observers.seen().friendsArrived) return Status::Waiting;
    if (!reply->success) {
        m_script.fail("the web API gave no user info: " + hostText::error(reply->error));
        return Status::Failed;
    }
    const auto* s = session();
    m_transcript.line("web API: player " + s->userName + ", " + s->chipsText + " chips, level " +
                      std::to_string(s->level) + " (" + s->levelName + ")");
    std::string friends;
    for (const auto& f : s->friends)
        friends += (friends.empty() ? ": " : ", ") + f.name + " (" + f.status + ")";
    m_transcript.line("web API: " + std::to_string(s->friends.size()) + " friends" + friends);
    return Status::Done;
}
