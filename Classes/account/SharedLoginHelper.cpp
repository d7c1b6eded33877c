/*
 * Runs one login from the request to the lobby, by email and password or by a social access token.
 * beginSequence ends another helper's sequence, observes the login reply, sends a logout and
 * clears the stored keys. A successful reply starts the fetches of user, stats, friends and
 * pending friends, whose replies are matched by serial and set bits in m_fetchProgress. Once the
 * required bits are set, a delayed action opens the lobby. s_running names the current helper,
 * m_hold keeps it alive until endSequence, and m_generation disarms an action left from an ended
 * run.
 */
#include "account/SharedLoginHelper.h"

#include "account/FacebookWrapper.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "engine/ProtectedStorage.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "frame/SetAsideSessionKeys.h"
#include "frame/StoredKeys.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/Loca.h"
#include "records/RestAuthToken.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "records/RestUserStats.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/ZelvaroScreen.h"
#include "shop/ShopItemManager.h"
#include "utils/GameUtils.h"

namespace {

// Seconds between the last required reply and the scene change. cancelLogin has no effect in this
// time, but a new sequence still stops the change.
constexpr float kLobbyDelay = 0.3f;
constexpr float kLobbyCrossFade = 0.5f;
constexpr const char* kLobbyScene = "LobbyScreen.ccbi";

// The sequence that runs now; starting another abandons it.
SharedLoginHelper* s_running = nullptr;

RestCommunication& rest() {
    return *RestCommunication::sharedRestCommunication();
}

RestNotificationCenter& results() {
    return *RestNotificationCenter::sharedNotificationCenter();
}

ZelvaroScreen* currentScreen() {
    ZelvaroScreenInterface* current =
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    // No screen, a null observer object and an object of another type all give null, so callers
    // must test the result.
    return current ? dynamic_cast<ZelvaroScreen*>(current->getObserverObject()) : nullptr;
}

Zelvaro::GameCallback* bridge() {
    return Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback();
}

// Index of a fetch step in the table of request serials.
int indexOf(LoginFetchStep::type step) {
    switch (step) {
        case LoginFetchStep::UserInfo:
            return 0;
        case LoginFetchStep::UserStats:
            return 1;
        case LoginFetchStep::PendingFriends:
            return 2;
        // Friends lands here, as would any other value, so pass only the four fetch steps.
        default:
            return 3;
    }
}

}  // namespace

SharedLoginHelper* SharedLoginHelper::create() {
    auto* helper = new SharedLoginHelper();
    // The caller gets no reference of its own; once a login starts, m_hold keeps the helper alive
    // beyond the autorelease pool.
    helper->autorelease();
    return helper;
}

SharedLoginHelper* SharedLoginHelper::getRunningSequence() {
    return s_running;
}

SharedLoginHelper::~SharedLoginHelper() {
    // Another helper may be the running one by now, and its entry must stay.
    if (s_running == this) s_running = nullptr;
    results().removeAllObservers(this);
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

void SharedLoginHelper::lockCurrentScreen(bool locked) {
    // The screen is looked up on each call, so an unlock goes to whichever screen is current at
    // that moment.
    if (ZelvaroScreen* screen = currentScreen())
        screen->setScreenLockedWithSpinner(locked, engine::Point(0, 0));
}

void SharedLoginHelper::beginSequence(bool social) {
    // The other helper is reached only through s_running, so it is ended before the pointer is
    // overwritten. A helper started again is not ended but reset by the lines below.
    if (s_running != nullptr && s_running != this) s_running->endSequence();
    results().removeAllObservers(this);
    s_running = this;
    // A reference to itself, because the replies come later, when the caller may have let go.
    m_hold = this;
    m_running = true;
    m_social = social;
    // A lobby change scheduled by an earlier run carries the old number, say 4 against 5 now, and
    // is dropped.
    ++m_generation;
    m_goingToLobby = false;
    m_fetchProgress = 0;
    m_loginSerial = 0;
    if (social)
        results().observe<getType::FacebookLogin>(this, &SharedLoginHelper::handleFacebookMobileLogin);
    else
        results().observe<postType::Login>(this, &SharedLoginHelper::handleReceiveAuthToken);
    rest().sendLogout();
    // Kept aside for a conflict answer, which carries no keys of its own.
    SetAsideSessionKeys::setAside();
    auto& storage = engine::ProtectedStorage::getInstance();
    storage.setStringForKey(StoredKeys::kAuthKey, "");
    storage.setStringForKey(StoredKeys::kSessionKey, "");
    storage.setIntegerForKey(StoredKeys::kSerialKey, 0);
    if (!storage.flush())
        engine::logPrint(engine::LogPriority::Error, "Login", "the stored keys could not be cleared");
}

void SharedLoginHelper::endSequence() {
    results().removeAllObservers(this);
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    if (s_running == this) s_running = nullptr;
    // Keys tied to another login's serial are left alone.
    if (SetAsideSessionKeys::holds(m_loginSerial)) SetAsideSessionKeys::discard();
    m_running = false;
    m_accessToken.clear();
    ++m_generation;
    m_hold.reset();  // may be the last reference: nothing after this line
}

void SharedLoginHelper::login(const std::string& email, const std::string& password) {
    beginSequence(false);
    // The logout and the clearing of the keys have already happened here. No login is sent, and
    // m_loginSerial stays 0, so handleLoginReply accepts no reply.
    if (email.empty()) {
        SetAsideSessionKeys::discard();
        return;
    }
    m_loginSerial = rest().sendLogin(email, password, false);
    // Possible only after the send, which yields the serial; endSequence uses it to tell whether
    // the kept keys belong to this login.
    SetAsideSessionKeys::tieTo(m_loginSerial);
    lockCurrentScreen(true);
}

void SharedLoginHelper::facebookLogin(const std::string& accessToken) {
    beginSequence(true);
    m_accessToken = accessToken;
    m_loginSerial = rest().sendFacebookLogin(accessToken);
    SetAsideSessionKeys::tieTo(m_loginSerial);
    lockCurrentScreen(true);
}

void SharedLoginHelper::cancelLogin() {
    // Once the lobby change is scheduled it is too late to cancel.
    if (m_goingToLobby || !m_running) return;
    // endSequence drops m_hold, perhaps the last reference; this one lasts until the method
    // returns.
    engine::RefPtr<SharedLoginHelper> keep(this);
    endSequence();
    // The login may already have succeeded, with loggedIn set and fetches under way, so the
    // session is emptied and a logout sent again.
    SessionValues::sharedSessionValues()->flushAllUserSettings();
    rest().sendLogout();
    lockCurrentScreen(false);
    TCPConnectionHandler::sharedTCPConnectionHandler()->restartConnection();
}

void SharedLoginHelper::handleReceiveAuthToken(RestAuthToken* result) {
    handleLoginReply(result);
}

void SharedLoginHelper::handleFacebookMobileLogin(RestAuthToken* result) {
    handleLoginReply(result);
}

void SharedLoginHelper::handleLoginReply(RestAuthToken* result) {
    // Serial 0 means no login is awaited, and a different serial belongs to another request.
    if (result == nullptr || m_loginSerial == 0 || result->requestSerial != m_loginSerial) return;
    if (m_social)
        results().removeObserverForGetType(this, getType::FacebookLogin);
    else
        results().removeObserverForPostType(this, postType::Login);
    if (result->success) {
        fetchData();
        SessionValues* session = SessionValues::sharedSessionValues();
        session->loggedIn = true;
        session->isGuest = m_guest;
        ShopItemManager::sharedShopItemManager()->hardReset();
        return;
    }
    engine::RefPtr<SharedLoginHelper> keep(this);
    const bool social = m_social;
    endSequence();
    lockCurrentScreen(false);
    ZelvaroScreen* screen = currentScreen();
    using qelkit::Loca;
    // A non-zero code shows the reply's own message and, after a social login, logs out of the
    // social network too. A failure with code 0 shows the no-connection text and leaves the social
    // login as it is.
    if (result->error.code != 0) {
        if (screen)
            (void)screen->showMessageBoxPopup(Loca::getLocalizedString("_information_"),
                                              result->error.message, Loca::getLocalizedString("_dismiss_"));
        if (social) FacebookWrapper::sharedFacebookWrapper()->doLogout();
    } else if (screen) {
        (void)screen->showMessageBoxPopup(Loca::getLocalizedString("_noconnectionhead_"),
                                          Loca::getLocalizedString("_noconnectiontxt_"),
                                          Loca::getLocalizedString("_dismiss_"));
    }
}

void SharedLoginHelper::fetchData() {
    SessionValues* session = SessionValues::sharedSessionValues();
    if (Zelvaro::GameCallback* callback = bridge())
        callback->onLoginSuccessful(session->userId, session->sessionKey);
    // The observers are in place before the requests go out, so no reply can arrive unheard.
    results().observe<getType::UserInfo>(this, &SharedLoginHelper::handleFetchUser);
    results().observe<getType::UserStats>(this, &SharedLoginHelper::handleFetchStats);
    results().observe<getType::Friends>(this, &SharedLoginHelper::handleFetchFriends);
    results().observe<getType::PendingFriends>(this, &SharedLoginHelper::handleFetchPendingFriends);
    const int userId = static_cast<int>(session->userId);
    m_fetchSerials[indexOf(LoginFetchStep::UserInfo)] = rest().getInfo(userId);
    m_fetchSerials[indexOf(LoginFetchStep::UserStats)] = rest().getStats(userId);
    if (Zelvaro::GameCallback* callback = bridge()) callback->sendRegisterDeviceToZelvaro();
    (void)rest().sendUpdatePushTags();
    // No reply is awaited for the push tags, so their bit is set at once; the lobby test itself
    // runs only when a fetch reply comes in.
    m_fetchProgress |= LoginFetchStep::PushTagsSent;
    m_fetchSerials[indexOf(LoginFetchStep::Friends)] = rest().getFriends();
    m_fetchSerials[indexOf(LoginFetchStep::PendingFriends)] = rest().getPendingFriends();
}

void SharedLoginHelper::handleFetchReply(LoginFetchStep::type step, bool success, std::uint64_t serial) {
    std::uint64_t& expected = m_fetchSerials[indexOf(step)];
    // If request 41 fails and is repeated as 42, a second reply to 41 no longer matches. After a
    // success the slot is 0, which turns away duplicates.
    if (expected == 0 || serial != expected) return;
    const int userId = static_cast<int>(SessionValues::sharedSessionValues()->userId);
    if (success) {
        expected = 0;
        switch (step) {
            case LoginFetchStep::UserInfo:
                results().removeObserverForGetType(this, getType::UserInfo);
                break;
            case LoginFetchStep::UserStats:
                results().removeObserverForGetType(this, getType::UserStats);
                break;
            case LoginFetchStep::PendingFriends:
                results().removeObserverForGetType(this, getType::PendingFriends);
                break;
            default:
                results().removeObserverForGetType(this, getType::Friends);
                break;
        }
    } else {
        // A failed fetch is asked again at once; its observer stays and the slot takes the new
        // serial.
        switch (step) {
            case LoginFetchStep::UserInfo:
                expected = rest().getInfo(userId);
                break;
            case LoginFetchStep::UserStats:
                expected = rest().getStats(userId);
                break;
            case LoginFetchStep::PendingFriends:
                expected = rest().getPendingFriends();
                break;
            default:
                expected = rest().getFriends();
                break;
        }
    }
    // Set after a failure as well as a success, so the bit means answered, not loaded.
    m_fetchProgress |= step;
    checkFetchProgession();
}

void SharedLoginHelper::handleFetchUser(RestUser* result) {
    if (result == nullptr) return;
    // Compared before handleFetchReply, which changes the expected serial.
    const bool own = result->requestSerial == m_fetchSerials[indexOf(LoginFetchStep::UserInfo)];
    if (own && result->success) {
        // The reply answers the request made for the session user.
        SessionValues* session = SessionValues::sharedSessionValues();
        // The reply's id stands in the session only while updateUserInfo runs. With 7 in the
        // session and 9 in the reply, the update sees 9 and the session ends with 7 again.
        const std::uint32_t userId = session->userId;
        session->userId = static_cast<std::uint32_t>(result->user.id);
        session->updateUserInfo(result);
        session->userId = userId;
    }
    handleFetchReply(LoginFetchStep::UserInfo, result->success, result->requestSerial);
}

void SharedLoginHelper::handleFetchStats(RestUserStats* result) {
    if (result == nullptr) return;
    // Stats fetched by another request must not overwrite the session's own figures.
    if (result->success && result->requestSerial == m_fetchSerials[indexOf(LoginFetchStep::UserStats)]) {
        SessionValues* session = SessionValues::sharedSessionValues();
        const auto& stats = result->stats;
        session->handsPlayed = static_cast<std::uint32_t>(stats.hand_played);
        session->handsWon = static_cast<std::uint32_t>(stats.hand_won);
        session->biggestPot = static_cast<std::uint32_t>(stats.biggest_pot);
        session->highestMoney = static_cast<std::uint32_t>(stats.highest_money);
        session->bestHand = stats.hand_best;
    }
    handleFetchReply(LoginFetchStep::UserStats, result->success, result->requestSerial);
}

void SharedLoginHelper::handleFetchFriends(RestStatusObject* result) {
    // The friends data is not read here; the reply only counts as progress.
    if (result) handleFetchReply(LoginFetchStep::Friends, result->success, result->requestSerial);
}

void SharedLoginHelper::handleFetchPendingFriends(RestStatusObject* result) {
    if (result) handleFetchReply(LoginFetchStep::PendingFriends, result->success, result->requestSerial);
}

void SharedLoginHelper::checkFetchProgession() {
    // Every required bit must be set, and extra ones do no harm. Were the mask 3, a progress of 5
    // would leave 1 and wait, while 7 would leave 3 and go on.
    if ((m_fetchProgress & LoginFetchStep::RequiredForLobby) != LoginFetchStep::RequiredForLobby) return;
    goToLobby(nullptr);
    // Cleared so that a further reply during the delay does not meet the old bits and schedule a
    // second change.
    m_fetchProgress = 0;
}

void SharedLoginHelper::goToLobby(engine::Node* /*ignored*/) {
    m_goingToLobby = true;
    engine::RefPtr<SharedLoginHelper> self(this);
    const unsigned generation = m_generation;
    auto* delay = engine::DelayTime::create(kLobbyDelay);
    // The captured reference keeps the helper alive until the action is gone. The action runs
    // outside this sequence's control, so it checks that the same run is still going.
    auto* call = engine::CallFunc::create([self, generation] {
        if (self->m_generation == generation && self->m_running) self->internalGoToLobby();
    });
    GameNodeActionDistributor::sharedGameNodeActionDistributor()->addAction(
        engine::Sequence::create({delay, call}));
}

void SharedLoginHelper::internalGoToLobby() {
    engine::RefPtr<SharedLoginHelper> keep(this);
    // Removes the observers, so replies still on their way, repeated fetches included, no longer
    // reach this helper.
    endSequence();
    // Unlocks the screen that is current before the scene is replaced.
    lockCurrentScreen(false);
    Zelvaro::GameUtils::sharedGameUtils()->replaceSceneWithCCBICrossFade(kLobbyScene, kLobbyCrossFade);
}
