/*
 * Runs the lobby. A tap can open a screen or popup through a named one-shot schedule, or ask for a
 * cash-game connection, whose outcome observers await and the stored connect mode follows up.
 * Accepted replies about the session user update the session and are collected as bits; once both
 * kinds are in, the labels are refreshed. A pending table transition is held by a reference that
 * is given up on join, on failure or on replacement. Entry makes the lobby the current screen
 * before replaying a stored link, because the replay goes to the current screen.
 */
#include "account/LobbyScreen.h"

#include <cstdint>
#include <cstring>
#include <ctime>

#include "engine/AnimationCache.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/Table.h"
#include "net/TCPCommunication.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/Loca.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "records/RestUserStats.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "screens/TableSteps.h"
#include "shop/AvatarShopScreen.h"
#include "shop/ShopItemManager.h"
#include "social/FriendsAndGiftsScreen.h"
#include "social/PlayerProfilePopup.h"
#include "social/PlayerProfileShort.h"
#include "table/GamePopupType.h"
#include "table/TableBuyInPopup.h"
#include "table/TableScreenTransitionRandomAffordable.h"

namespace {

// Shorter than the two delays below, 0.4 and 0.3 seconds, so a tapped sprite can finish its bump
// before the next screen opens.
constexpr float kBumpSeconds = 0.25f;
constexpr float kProfileDelay = 0.4f;
constexpr float kPushDelay = 0.3f;
// Key of the stored link path; replayStoredLinkOrNotice reads it and blanks it.
constexpr const char* kIntentKey = "incoming_intent_path";
// The value of the session's lobby notice that brings up the message about a lost connection.
constexpr const char* kTimeoutNotice = "timeoutPopup";

Zelvaro::GameConfiguration* configuration() {
    return Zelvaro::GameConfiguration::sharedGameConfiguration();
}

SessionValues* session() {
    return SessionValues::sharedSessionValues();
}

std::string loc(const char* key) {
    return qelkit::Loca::getLocalizedString(key);
}

bool visible(const engine::Node* node) {
    // A node missing from the scene file counts as hidden.
    return node != nullptr && node->isVisible();
}

/// The start time in local time as "%d.%m.%Y %H:%M".
std::string localStartTime(unsigned start) {
    const std::time_t when = static_cast<std::time_t>(start);
    std::tm local{};
    // The reentrant form fills our own struct; a time it cannot convert gives an empty string.
    if (localtime_r(&when, &local) == nullptr) return {};
    // The result has 16 characters for a four-digit year, as in "05.03.2031 18:30", so 32 bytes
    // leave room for the terminator. Were it not to fit, strftime would return 0 and the text
    // would be empty.
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return std::string(text, length);
}

}  // namespace

LobbyScreen::LobbyScreen() {
    setScreenName("Lobby");
}

LobbyScreen* LobbyScreen::create() {
    return engine::createWithInit<LobbyScreen>();
}

bool LobbyScreen::init() {
    if (!ZelvaroScreen::init()) return false;
    // Priority and swallowing are set here, before onNodeLoaded switches touch on.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

LobbyScreen::~LobbyScreen() {
    // A transition still waiting for its join must not report to a lobby that is gone.
    releasePendingTransition();
}

void LobbyScreen::scheduleOnceNamed(Action action, const char* key, float delay) {
    // The key identifies the schedule, not the action: requests under one key that meet in the
    // same frame run once. Different actions may share a key, as the follow-ups of a connection
    // do.
    scheduleOnce([this, action](float dt) { (this->*action)(dt); }, key, delay);
}

// --- operations other parts schedule ------------------------------------------------------------

void LobbyScreen::showTableTransition(float /*dt*/) {
    // One pending transition at a time: a second immediate play gives up the first.
    releasePendingTransition();
    // The pointer stands for one reference, to be released exactly once: in
    // releasePendingTransition, handleJoinTableSuccess or handleJoinTableFailed.
    m_pendingTransition =
        TableScreenTransitionRandomAffordable::createRandomAffordable(kTransitionSeconds, this);
}

void LobbyScreen::showHoldEmBuyInPopup(float /*dt*/) {
    // The cast gives null when loading fails or the root is of another class, and then there is
    // nothing to set up. The tournament variant below differs in the popup type alone.
    if (auto* popup = dynamic_cast<TableBuyInPopup*>(addNodeFromCCBI("TableBuyInPopup.ccbi")))
        popup->setupForPopupType(GamePopupType::HoldemCash);
}

void LobbyScreen::showTourneyBuyInPopup(float /*dt*/) {
    if (auto* popup = dynamic_cast<TableBuyInPopup*>(addNodeFromCCBI("TableBuyInPopup.ccbi")))
        popup->setupForPopupType(GamePopupType::Tourney);
}

void LobbyScreen::showShopTransition(float /*dt*/) {
    // The lobby registers itself as the shop's completion handler, and so must remain alive while
    // the shop is open.
    if (auto* shop = dynamic_cast<AvatarShopScreen*>(pushSceneFromCCBI("AvatarShopScreen.ccbi")))
        shop->setAvatarShopCompletionHandler(this);
}

void LobbyScreen::showProfile(float /*dt*/) {
    if (auto* popup = dynamic_cast<PlayerProfilePopup*>(addNodeFromCCBI("PlayerProfilePopup.ccbi")))
        popup->setPlayerProfilePopupDelegate(this);
}

void LobbyScreen::pushBuyChips(float /*dt*/) {
    (void)addNodeFromCCBI("BuyChipsAndGoldScreen.ccbi");
}

void LobbyScreen::pushSettings(float /*dt*/) {
    (void)pushSceneFromCCBI("SettingsScreen.ccbi");
}

void LobbyScreen::pushFriends(float /*dt*/) {
    (void)pushSceneFromCCBI("FriendsAndGiftsScreen.ccbi");
}

void LobbyScreen::pushInvites(float /*dt*/) {
    // The same scene as pushFriends opens, turned to its invitations.
    if (auto* friends = dynamic_cast<FriendsAndGiftsScreen*>(pushSceneFromCCBI("FriendsAndGiftsScreen.ccbi")))
        friends->switchToInvites();
}

void LobbyScreen::pushRegister(float /*dt*/) {
    (void)pushSceneFromCCBI("CreateAccount.ccbi");
}

void LobbyScreen::connectToGameCenter(float /*dt*/) {
    if (Zelvaro::GameCallback* bridge = configuration()->getGameCallback()) bridge->signInToGameCenter();
}

void LobbyScreen::buttonTapped(engine::Ref* sender, unsigned /*event*/) {
    // The null test comes first because m_buttonInviteTable is itself null when the scene file
    // lacks the button.
    if (sender == nullptr || sender != m_buttonInviteTable) return;
    setScreenLockedWithSpinner(false, engine::Point());
    // Inviting abandons a connection attempt in progress: with the observers gone and the mode
    // None, a connection that comes up later opens no table or popup.
    unregisterNewConnectionObservers();
    m_connectMode = LobbyConnectMode::None;
    (void)addNodeFromCCBI("PlayerInviteFriendsPopup.ccbi");
}

// --- refresh and labels -------------------------------------------------------------------------

void LobbyScreen::setupButtons() {
    // Registered users see the invite button and guests see the register button, never both. This
    // runs on each entry, so a login made on another screen shows on return.
    if (session()->loggedIn) {
        if (m_buttonRegister) m_buttonRegister->setVisible(false);
        if (m_buttonInvite) m_buttonInvite->setVisible(true);
        if (m_spriteGifts) m_spriteGifts->setOpacity(255);
        return;
    }
    if (m_buttonRegister) {
        m_buttonRegister->setVisible(true);
        // The register button takes the invite button's place, so both cover the same spot;
        // ccTouchBegan relies on visibility to tell them apart.
        if (m_buttonInvite) m_buttonRegister->setPosition(m_buttonInvite->getPosition());
    }
    if (m_buttonInvite) m_buttonInvite->setVisible(false);
    // Dimming changes the look only: the sprite still answers taps.
    if (m_spriteGifts) m_spriteGifts->setOpacity(kGiftsDimmed);
}

void LobbyScreen::setupGiftsBadge() {
    // The count is that of the session's incoming requests; three of them show "3". At zero the
    // badge is hidden and its text left as it was.
    const std::size_t count = session()->pendingFriendsIn.size();
    if (m_spriteGiftsBadge) m_spriteGiftsBadge->setVisible(count != 0);
    if (count != 0 && m_labelGiftsBadge) m_labelGiftsBadge->setString(std::to_string(count));
}

void LobbyScreen::updateLabelsBySessionValues(float /*dt*/) {
    if (m_labelChipCount) {
        m_labelChipCount->setString(session()->chipsText);
        m_labelChipCount->setVisible(true);
    }
    if (m_playerProfileShort) m_playerProfileShort->updateBySessionValues();
    setupGiftsBadge();
}

void LobbyScreen::updateNextTourney(float /*dt*/) {
    // An id below 1 means there is no next tournament, and both the countdown and its sprite are
    // hidden.
    const auto [id, start] = configuration()->getNextTourney();
    // Kept because a tap on the tournament sprite later hands this id to the session.
    m_nextTourneyId = id;
    m_nextTourneyStart = start;
    const bool shown = id >= 1;
    if (m_layerTourneyCountdown) m_layerTourneyCountdown->setVisible(shown);
    if (m_spriteToTourney) m_spriteToTourney->setVisible(shown);
    if (shown && m_labelTourneyCountdown)
        m_labelTourneyCountdown->setString(loc("_tourney_countdown_") + localStartTime(start));
}

void LobbyScreen::checkUserLevel() {
    auto* values = session();
    // Signed: after a flush the seen level is -1, below every level.
    const auto level = static_cast<std::int64_t>(values->level);
    // With seen level 3 and level 4 the shop is reloaded and 4 is remembered, so the next reply at
    // level 4 stops here. After a flush even level 0 passes, since 0 is above -1.
    if (level <= values->seenLevel) return;
    values->seenLevel = static_cast<std::int32_t>(values->level);
    ShopItemManager* shop = ShopItemManager::sharedShopItemManager();
    // The old items are dropped before the new ones are requested; the other way round the reset
    // could discard what was just loaded.
    shop->hardReset();
    shop->loadTableItemsSilent();
}

void LobbyScreen::recordRefresh(LobbyRefreshStep::type step) {
    // The replies may come in either order: UserStats gives 2, then UserInfo makes 3, which is
    // Complete. The same reply twice leaves the value unchanged. Once complete, each further reply
    // schedules another label update until the bits are cleared.
    m_refreshBits |= step;
    if (m_refreshBits != LobbyRefreshStep::Complete) return;
    scheduleOnceNamed(&LobbyScreen::updateLabelsBySessionValues, "updateLabelsBySessionValues", 0.f);
}

void LobbyScreen::handleFetchUser(RestUser* result) {
    if (result == nullptr || !result->success) return;
    // The centre reports user info by type, not by requester, so a reply about another user has to
    // be turned away here, before it can overwrite the session.
    if (static_cast<std::uint32_t>(result->user.id) != session()->userId) return;
    // Each accepted reply goes into the session at once, so the chips never stay stale.
    session()->updateUserInfo(result);
    // Needs the level just stored by updateUserInfo, hence the order.
    checkUserLevel();
    recordRefresh(LobbyRefreshStep::UserInfo);
}

void LobbyScreen::handleFetchStats(RestUserStats* result) {
    if (result == nullptr || !result->success) return;
    // As with the user info, statistics of any other user are ignored.
    if (static_cast<std::uint32_t>(result->stats.user_id) != session()->userId) return;
    session()->updateUserStats(result);
    recordRefresh(LobbyRefreshStep::UserStats);
}

void LobbyScreen::handleFetchPendingFriends(RestStatusObject* result) {
    // The reply serves as a signal only; the number shown is read from the session.
    if (result != nullptr && result->success) setupGiftsBadge();
}

// --- connecting for a table ---------------------------------------------------------------------

void LobbyScreen::connectForTable(LobbyConnectMode mode) {
    // A second tap on the same target while its connection is pending changes nothing. A tap for
    // the other mode goes on and replaces the first request.
    if (isScreenLocked() && m_connectMode == mode) return;
    setScreenLockedWithSpinner(false, engine::Point());
    // Old observers go before new ones are added; otherwise one notification would be handled
    // twice.
    unregisterNewConnectionObservers();
    m_connectMode = mode;
    setScreenLockedWithSpinner(true, engine::Point());
    // Registered before the connection is requested, so an immediate outcome is not missed.
    registerNewConnectionObservers();
    TCPCommunication::sharedTCPCommunication()->connectToCashGameServer();
}

void LobbyScreen::registerNewConnectionObservers() {
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    // One outcome for failure and two for success: the plain connect and the authentication both
    // lead to didConnectToNewServer.
    centre->addObserver(
        this, [this](engine::Ref* object) { failedToConnectToNewServer(object); },
        TCPNotificationCenter::kFailedConnectNotification, nullptr);
    centre->addObserver(
        this, [this](engine::Ref* object) { didConnectToNewServer(object); },
        TCPNotificationCenter::kConnectNotification, nullptr);
    centre->addObserver(
        this, [this](engine::Ref* object) { didConnectToNewServer(object); },
        TCPNotificationCenter::packetNotificationName(packetType::AuthOK), nullptr);
}

void LobbyScreen::unregisterNewConnectionObservers(float /*dt*/) {
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    // Removes exactly the three observers added above. The method also fits the scheduler's
    // signature, so it can be called directly or run from a schedule.
    centre->removeObserver(this, TCPNotificationCenter::kFailedConnectNotification);
    centre->removeObserver(this, TCPNotificationCenter::kConnectNotification);
    centre->removeObserverForPacket(this, packetType::AuthOK);
}

void LobbyScreen::didConnectToNewServer(engine::Ref* /*object*/) {
    setScreenLockedWithSpinner(false, engine::Point());
    // Deferred with a zero delay, so the observers are removed after the notification has been
    // delivered and not from within it.
    scheduleOnceNamed(&LobbyScreen::unregisterNewConnectionObservers, "unregisterNewConnectionObservers",
                      0.f);
    // The connect notification and the authentication of one connection meet here in one frame:
    // the named schedule runs the follow-up once.
    switch (m_connectMode) {
        case LobbyConnectMode::PlayNow:
            // Shares its key with the stake popup below, so one connection leads to one follow-up.
            scheduleOnceNamed(&LobbyScreen::showTableTransition, "connectedFollowUp", 0.f);
            break;
        case LobbyConnectMode::HoldEmList:
            scheduleOnceNamed(&LobbyScreen::showHoldEmBuyInPopup, "connectedFollowUp", 0.f);
            break;
        case LobbyConnectMode::None:
            break;
    }
}

void LobbyScreen::failedToConnectToNewServer(engine::Ref* /*object*/) {
    // Besides giving the lobby back to the user, unlocking lets the same target be tried again:
    // connectForTable refuses a repeated mode only while the screen is locked.
    setScreenLockedWithSpinner(false, engine::Point());
    scheduleOnceNamed(&LobbyScreen::unregisterNewConnectionObservers, "unregisterNewConnectionObservers",
                      0.f);
}

void LobbyScreen::releasePendingTransition() {
    if (m_pendingTransition == nullptr) return;
    TableScreenTransitionRandomAffordable* pending = m_pendingTransition;
    // The member is cleared before the release, so it never points to a freed transition. The
    // delegate is removed as well, in case something else keeps the transition alive and it
    // answers late.
    m_pendingTransition = nullptr;
    pending->setDelegate(nullptr);
    pending->release();
}

// --- delegates ----------------------------------------------------------------------------------

void LobbyScreen::handleJoinTableSuccess(TableScreenTransition* transition) {
    if (transition == nullptr) return;
    // The transition reporting may be one already replaced; the member is cleared only when it is
    // the same object.
    if (transition == m_pendingTransition) m_pendingTransition = nullptr;
    // The director takes its own reference to the new scene, so ours can be released afterwards.
    // Releasing first could free the transition before it is shown.
    engine::Director::getInstance()->replaceScene(transition);
    transition->release();
    Table::sharedTable()->joinAndSit();
}

void LobbyScreen::handleJoinTableFailed(TableScreenTransition* transition, const std::string& reason) {
    (void)showMessageBoxPopupOnSceen(loc("_information_"), reason, loc("_dismiss_"), this);
    // The reason is shown above even without a transition; from here on there is only the
    // reference to give up.
    if (transition == nullptr) return;
    if (transition == m_pendingTransition) m_pendingTransition = nullptr;
    transition->release();
}

void LobbyScreen::handleAvatarImageReloaded() {
    if (m_playerProfileShort) m_playerProfileShort->updateAvatarImage();
}

void LobbyScreen::handleAvatarShopReturned(bool /*saveRequestSent*/) {}

bool LobbyScreen::handleClosePopupRequest(engine::Node* node) {
    // When the base class refuses the request the popup is still there, so the countdown is not
    // refreshed.
    if (!ZelvaroScreen::handleClosePopupRequest(node)) return false;
    scheduleOnceNamed(&LobbyScreen::updateNextTourney, "updateNextTourney", 0.f);
    return true;
}

void LobbyScreen::backButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    // The lobby is the root of the app, so going back from it ends the director's loop.
    engine::Director::getInstance()->end();
}

bool LobbyScreen::handleTouchBeganForNode(engine::Touch* /*touch*/, engine::Node* /*node*/) {
    return false;
}

void LobbyScreen::handleSliderUpdate(unsigned /*tag*/, float /*value*/) {}

// --- deep links ---------------------------------------------------------------------------------

void LobbyScreen::handleLobbyLink(const std::string& path) {
    auto* link = TCPCommunication::sharedTCPCommunication();
    // An unknown path matches no branch and does nothing.
    if (path == "table/play") {
        Table::sharedTable()->clear();
        setScreenLockedWithSpinner(true, engine::Point());
        setScreenLockedWithSpinner(false, engine::Point());
        // The link schedules have keys of their own, so they do not collide with the follow-up of
        // a tapped connection.
        scheduleOnceNamed(&LobbyScreen::showTableTransition, "linkShowTableTransition", kDeepLinkDelay);
        link->connectToCashGameServer();
    } else if (path == "shop/avatar") {
        // The shop needs no game server, so no connection is requested here.
        scheduleOnceNamed(&LobbyScreen::showShopTransition, "linkShowShopTransition", kDeepLinkDelay);
    } else if (path == "table/list") {
        scheduleOnceNamed(&LobbyScreen::showHoldEmBuyInPopup, "linkShowHoldEmBuyInPopup", kDeepLinkDelay);
        link->connectToCashGameServer();
    } else if (path == "tourney/list") {
        setScreenLockedWithSpinner(true, engine::Point());
        setScreenLockedWithSpinner(false, engine::Point());
        scheduleOnceNamed(&LobbyScreen::showTourneyBuyInPopup, "linkShowTourneyBuyInPopup", kDeepLinkDelay);
        link->connectToTourneyServer();
    }
}

void LobbyScreen::replayStoredLinkOrNotice() {
    auto& store = engine::UserDefault::getInstance();
    const std::string path = store.getStringForKey(kIntentKey, "");
    auto* values = session();
    if (!path.empty()) {
        // Blanked before the link is handled, so the next entry to the lobby does not replay it.
        store.setStringForKey(kIntentKey, "");
        if (ZelvaroScreenInterface* current = configuration()->getCurrentScreen())
            current->handleIncomingIntent(path);
    } else if (values->lobbyNotice == kTimeoutNotice) {
        (void)showMessageBoxPopupOnSceen(loc("_reconnect_on_connection_lost_head_"),
                                         loc("_reconnect_on_connection_lost_body_"), loc("_ok_"), this);
    }
    // Shown at most once, and never together with a replayed link.
    values->lobbyNotice.clear();
    scheduleOnceNamed(&LobbyScreen::connectToGameCenter, "connectToGameCenter", kSignInDelay);
}

// --- scene file ---------------------------------------------------------------------------------

bool LobbyScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                            engine::Node* node) {
    // Unlike the popups, the lobby answers false for members of other targets, and also for names
    // it does not know.
    if (!SceneMemberBinding::isOwnMember(target, this)) return false;
    ZELVARO_BIND_MEMBER("ccb_player_profile_short", PlayerProfileShort, m_playerProfileShort);
    // Nodes bound as plain Node are needed for no more than position, visibility, bumps and hit
    // tests; those whose text or opacity is changed get their own class.
    ZELVARO_BIND_MEMBER("ccb_sprite_playnow", engine::Node, m_spritePlayNow);
    ZELVARO_BIND_MEMBER("ccb_sprite_holdem", engine::Node, m_spriteHoldem);
    ZELVARO_BIND_MEMBER("ccb_sprite_sitngo", engine::Node, m_spriteSitAndGo);
    ZELVARO_BIND_MEMBER("ccb_sprite_buy_chips", engine::Node, m_spriteBuyChips);
    ZELVARO_BIND_MEMBER("ccb_sprite_settings", engine::Node, m_spriteSettings);
    ZELVARO_BIND_MEMBER("ccb_sprite_gifts", engine::Sprite, m_spriteGifts);
    ZELVARO_BIND_MEMBER("ccb_sprite_gifts_badge", engine::Sprite, m_spriteGiftsBadge);
    ZELVARO_BIND_MEMBER("ccb_label_gifts_badge", engine::LabelTTF, m_labelGiftsBadge);
    ZELVARO_BIND_MEMBER("ccb_button_invite", engine::Node, m_buttonInvite);
    ZELVARO_BIND_MEMBER("ccb_label_invite", engine::Node, m_labelInvite);
    ZELVARO_BIND_MEMBER("ccb_button_register", engine::Node, m_buttonRegister);
    ZELVARO_BIND_MEMBER("ccb_label_chip_count", engine::LabelTTF, m_labelChipCount);
    ZELVARO_BIND_MEMBER("button_invite_table", engine::ControlButton, m_buttonInviteTable);
    ZELVARO_BIND_MEMBER("ccb_layer_tourney_countdown", engine::LayerColor, m_layerTourneyCountdown);
    ZELVARO_BIND_MEMBER("ccb_label_tourney_countdown", engine::LabelTTF, m_labelTourneyCountdown);
    ZELVARO_BIND_MEMBER("ccb_sprite_to_tourney", engine::Sprite, m_spriteToTourney);
    // Accepted and left as the file places them.
    for (const char* name : {"ccb_label_buy_chips", "ccb_slider", "ccb_scrollview_buttons"})
        if (std::strcmp(memberVariableName, name) == 0) return true;
    return false;
}

bool LobbyScreen::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

engine::SEL_MenuHandler LobbyScreen::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler LobbyScreen::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                        const char* selectorName) {
    // Only buttonTapped on the lobby itself is resolved; that method then checks which control
    // sent it.
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "buttonTapped") == 0) return cccontrol_selector(LobbyScreen::buttonTapped);
    return nullptr;
}

void LobbyScreen::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    // The welcome popup appears only when the session holds a text for it.
    if (!session()->welcomeText.empty()) (void)addNodeFromCCBI("WelcomeBonusPopup.ccbi");
    auto* results = RestNotificationCenter::sharedNotificationCenter();
    // Observers are in place before fetchData is called, so its answers find a receiver.
    results->observe<getType::UserInfo>(this, &LobbyScreen::handleFetchUser);
    results->observe<getType::UserStats>(this, &LobbyScreen::handleFetchStats);
    if (m_labelChipCount) m_labelChipCount->setString(session()->chipsText);
    // Bits from an earlier fetch would let a single new reply count as complete.
    clearRefreshBits();
    session()->fetchData();
}

void LobbyScreen::dropCaches() {
    // Textures still used by a sprite survive this, because the sprite holds its own reference;
    // the cache just lets go of the rest. Frames and animations refer to textures too, so their
    // caches are purged with it.
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
    engine::AnimationCache::purgeSharedAnimationCache();
}

void LobbyScreen::onEnter() {
    engine::Layer::onEnter();
    setupGiftsBadge();
    setupButtons();
    dropCaches();
    // The header, a screen of its own, entered with the lobby: the lobby is the current screen.
    configuration()->setCurrentScreen(this);
    auto* values = session();
    values->seatIndex = 255;
    // Paired with the switch-off in onExit, so the lobby does not answer the back key while
    // another scene runs.
    setKeypadEnabled(true);
    clearRefreshBits();
    values->fetchData();
    auto* results = RestNotificationCenter::sharedNotificationCenter();
    results->observe<getType::PendingFriends>(this, &LobbyScreen::handleFetchPendingFriends);
    (void)RestCommunication::sharedRestCommunication()->getPendingFriends();
    // Store items are requested on each entry, when there is a bridge to ask.
    if (Zelvaro::GameCallback* bridge = configuration()->getGameCallback()) bridge->retrieveIAPItems();
    if (appWasInBackground) {
        crawlCCObjectsChildrenAndLocalizeLabels(this);
        reloadObjects(this);
        // Resetting the flag limits the relocalising and reloading to the first entry after the
        // app was in the background.
        appWasInBackground = false;
    }
    // Has to follow setCurrentScreen above, since a stored link is handed to the current screen.
    replayStoredLinkOrNotice();
    configuration()->initializeTourneySet();
    // Runs after this method has returned, and so after the tournament set was initialised.
    scheduleOnceNamed(&LobbyScreen::updateNextTourney, "updateNextTourney", 0.f);
}

void LobbyScreen::onExit() {
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
    // Reverses the switch-on in onEnter.
    setKeypadEnabled(false);
    engine::Layer::onExit();  // removes the touch delegate
}

// --- touch --------------------------------------------------------------------------------------

void LobbyScreen::runLater(engine::Node* node, float factor, Action action, const char* key, float delay) {
    // The bump starts at once and the action waits for the delay; a second tap within that time
    // reuses the key.
    bumpNode(node, kBumpSeconds, factor);
    scheduleOnceNamed(action, key, delay);
}

// Targets are tried in a fixed order and the first one hit claims the touch. A touch that hits
// none is declined, so it can go on to other handlers.
bool LobbyScreen::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // A popup over the lobby lets touches through to its own buttons; none of them is the lobby's.
    if (configuration()->getTopPopup() != nullptr) return false;
    engine::Node* header = m_playerProfileShort ? m_playerProfileShort->getSpriteBG() : nullptr;
    if (isNodeTapped(touch, header)) {
        runLater(header, 1.05f, &LobbyScreen::showProfile, "showProfile", kProfileDelay);
        return true;
    }
    if (isNodeTapped(touch, m_spritePlayNow)) {
        bumpNode(m_spritePlayNow, kBumpSeconds, 1.3f);
        // The state of an earlier table is cleared before a new one is sought.
        Table::sharedTable()->clear();
        connectForTable(LobbyConnectMode::PlayNow);
        return true;
    }
    if (isNodeTapped(touch, m_spriteHoldem)) {
        bumpNode(m_spriteHoldem, kBumpSeconds, 1.3f);
        connectForTable(LobbyConnectMode::HoldEmList);
        return true;
    }
    // Claimed without any action, so the tap goes no further.
    if (isNodeTapped(touch, m_spriteSitAndGo)) return true;
    // Invite and register are flagged onlyVisible because setupButtons puts them on the same spot:
    // without the flag a guest's tap would hit the hidden invite button, which comes first.
    const struct {
        engine::Node* node;
        bool onlyVisible;
        float factor;
        Action action;
        const char* key;
    } targets[] = {
        {m_spriteBuyChips, false, 1.05f, &LobbyScreen::pushBuyChips, "pushBuyChips"},
        {m_spriteSettings, false, 1.05f, &LobbyScreen::pushSettings, "pushSettings"},
        {m_spriteGifts, false, 1.05f, &LobbyScreen::pushFriends, "pushFriends"},
        {m_buttonInvite, true, 1.1f, &LobbyScreen::pushInvites, "pushInvites"},
        {m_buttonRegister, true, 1.1f, &LobbyScreen::pushRegister, "pushRegister"},
    };
    for (const auto& target : targets) {
        if (target.onlyVisible && !visible(target.node)) continue;
        if (!isNodeTapped(touch, target.node)) continue;
        // A tap on the gifts sprite, for example, scales it by 1.05 and opens the friends screen
        // 0.3 seconds later.
        runLater(target.node, target.factor, target.action, target.key, kPushDelay);
        return true;
    }
    // Hidden while there is no next tournament, so the id used below is at least 1.
    if (visible(m_spriteToTourney) && isNodeTapped(touch, m_spriteToTourney)) {
        bumpNode(m_spriteToTourney, kBumpSeconds, 1.1f);
        // Stored before the delayed step, so the id is already in the session when goToTourney
        // runs.
        session()->currentTourneyId = static_cast<std::uint32_t>(m_nextTourneyId);
        scheduleOnce(
            [](float) {
                // The table steps are looked up when the delay ends; if none are installed the tap
                // has no further effect.
                if (TableSteps* table = TableSteps::installed()) table->goToTourney();
            },
            "goToTourney", kPushDelay);
        return true;
    }
    return false;
}
