/*
 * Runs the entry prompt and feeds two separate login paths. On entering, it makes itself the
 * current screen, empties the shared caches and starts a login on its own, either with the stored
 * credentials or through the social wrapper. A touch that hits one of the four sprites bumps it
 * and schedules the matching action. A social token comes back through the wrapper's delegate call
 * and goes to the sequencer made in `init`, while the stored credentials use a fresh one.
 */
#include "account/StartScreenPrompt.h"

#include <cstring>

#include "account/FacebookWrapper.h"
#include "account/SharedLoginHelper.h"
#include "chat/XMPPConnection.h"
#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/ProtectedStorage.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "frame/StoredKeys.h"
#include "screens/SceneMemberBinding.h"

namespace {

// The action delay equals the bump time, so a tapped sprite gets its full 0.25 s before the screen
// changes.
constexpr float kBumpSeconds = 0.25f;
constexpr float kBumpFactor = 1.1f;
constexpr float kActionDelay = 0.25f;

// Called first by the e-mail, social and guest choices, so a token left from an earlier attempt
// does not carry over into the new one. Registration leaves the token as it is.
void clearSocialToken() {
    FacebookWrapper::sharedFacebookWrapper()->setAccessToken("");
}

}  // namespace

bool StartScreenPrompt::init() {
    if (!ZelvaroScreen::init()) return false;
    // The sequencer's birth reference belongs to the frame's pool, so the `RefPtr` member is what
    // keeps it alive until a token arrives, possibly many frames later.
    m_loginHelper = SharedLoginHelper::create();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

StartScreenPrompt::~StartScreenPrompt() {
    // The wrapper may already have another delegate by now, so the entry is cleared only if it
    // still points here. Otherwise this would cut off that other object.
    if (FacebookWrapper::sharedFacebookWrapper()->getDelegate() == this)
        FacebookWrapper::sharedFacebookWrapper()->setDelegate(nullptr);
}

void StartScreenPrompt::onSetAccessToken(std::string token) {
    // An empty token starts nothing. A non-empty one abandons any other running sequence,
    // including the stored-credentials login begun in `onEnter`.
    if (!token.empty()) m_loginHelper->facebookLogin(token);
}

void StartScreenPrompt::showLogin() {
    clearSocialToken();
    replaceWithSceneFromCCBI("LoginScreen.ccbi");
}

void StartScreenPrompt::pushFacebookLogin() {
    clearSocialToken();
    // The delegate must be set before `doLogin`, so that the token finds its way to
    // `onSetAccessToken` however soon it is reported.
    FacebookWrapper::sharedFacebookWrapper()->setDelegate(this);
    FacebookWrapper::sharedFacebookWrapper()->doLogin(true);
}

void StartScreenPrompt::showPlayAsGuestPopup() {
    clearSocialToken();
    (void)addNodeFromCCBI("PlayAsGuestPopup.ccbi");
}

void StartScreenPrompt::showRegister() {
    (void)pushSceneFromCCBI("CreateAccount.ccbi");
}

void StartScreenPrompt::backButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    engine::Director::getInstance()->end();
}

bool StartScreenPrompt::handleTouchBeganForNode(engine::Touch* /*touch*/, engine::Node* /*node*/) {
    return true;
}

// The control handlers push their scene at once, without the bump and delay that `runTapped` gives
// the sprites.
void StartScreenPrompt::tableButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    (void)pushSceneFromCCBI("Table.ccbi");
}

void StartScreenPrompt::createAccountButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    (void)pushSceneFromCCBI("CreateAccount.ccbi");
}

void StartScreenPrompt::lobbyButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    (void)pushSceneFromCCBI("LobbyScreen.ccbi");
}

void StartScreenPrompt::friendsAndGiftsButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {}

void StartScreenPrompt::tutorialButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {}

bool StartScreenPrompt::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                  engine::Node* node) {
    // The scene file may name members for other targets too; those are turned down before any name
    // is compared.
    if (!SceneMemberBinding::isOwnMember(target, this)) return false;
    ZELVARO_BIND_MEMBER("sprite_login", engine::Sprite, m_spriteLogin);
    ZELVARO_BIND_MEMBER("sprite_facebook_login", engine::Sprite, m_spriteFacebookLogin);
    ZELVARO_BIND_MEMBER("sprite_play_as_guest", engine::Sprite, m_spritePlayAsGuest);
    ZELVARO_BIND_MEMBER("sprite_register", engine::Sprite, m_spriteRegister);
    ZELVARO_BIND_MEMBER("label_login", engine::LabelTTF, m_labelLogin);
    ZELVARO_BIND_MEMBER("label_facebook_login", engine::LabelTTF, m_labelFacebookLogin);
    ZELVARO_BIND_MEMBER("label_play_as_guest", engine::LabelTTF, m_labelPlayAsGuest);
    ZELVARO_BIND_MEMBER("label_register", engine::LabelTTF, m_labelRegister);
    return false;
}

bool StartScreenPrompt::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

engine::SEL_MenuHandler StartScreenPrompt::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler StartScreenPrompt::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                              const char* selectorName) {
    // Only selectors aimed at this object are resolved, by exact name: "lobbyButtonTapped" gives
    // its handler, while an unknown name gives null.
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "tableButtonTapped") == 0)
        return cccontrol_selector(StartScreenPrompt::tableButtonTapped);
    if (std::strcmp(selectorName, "createAccountButtonTapped") == 0)
        return cccontrol_selector(StartScreenPrompt::createAccountButtonTapped);
    if (std::strcmp(selectorName, "lobbyButtonTapped") == 0)
        return cccontrol_selector(StartScreenPrompt::lobbyButtonTapped);
    if (std::strcmp(selectorName, "friendsAndGiftsButtonTapped") == 0)
        return cccontrol_selector(StartScreenPrompt::friendsAndGiftsButtonTapped);
    if (std::strcmp(selectorName, "tutorialButtonTapped") == 0)
        return cccontrol_selector(StartScreenPrompt::tutorialButtonTapped);
    return nullptr;
}

void StartScreenPrompt::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    // Nothing of an earlier session stays connected while the prompt is shown.
    XMPPConnection::sharedXMPPConnection()->disconnect();
}

void StartScreenPrompt::onEnter() {
    engine::Layer::onEnter();
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // This has to come before the login below, because the sequencer locks whatever screen is
    // current at that moment.
    configuration->setCurrentScreen(this);
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
    engine::AnimationCache::purgeSharedAnimationCache();
    setKeypadEnabled(true);
    configuration->noConnectionPopupShown = false;
    configuration->noConnectionPopupWanted = false;
    engine::TextureCache::getInstance()->removeAllTextures();

    auto& storage = engine::ProtectedStorage::getInstance();
    // A key that was never stored reads as an empty string, so absent and empty credentials take
    // the same branch.
    const std::string email = storage.getStringForKey(StoredKeys::kLoginName, "");
    const std::string password = storage.getStringForKey(StoredKeys::kLoginPassword, "");
    // Both values are needed: an e-mail with an empty password falls through to the silent social
    // login. The temporary sequencer needs no member here, since a running sequence holds a
    // reference to itself.
    if (!email.empty() && !password.empty())
        SharedLoginHelper::create()->login(email, password);
    else
        FacebookWrapper::sharedFacebookWrapper()->doLogin(false);
}

void StartScreenPrompt::onExit() {
    // From here on a late token no longer reaches this screen.
    FacebookWrapper::sharedFacebookWrapper()->setDelegate(nullptr);
    setKeypadEnabled(false);
    engine::Layer::onExit();  // removes the touch delegate
}

void StartScreenPrompt::runTapped(engine::Node* sprite, void (StartScreenPrompt::*action)()) {
    bumpNode(sprite, kBumpSeconds, kBumpFactor);
    // The member pointer is captured by value, so the callback does not depend on the table in
    // `ccTouchBegan`, which is gone by the time it runs.
    scheduleOnce([this, action](float) { (this->*action)(); }, "startPromptAction", kActionDelay);
}

bool StartScreenPrompt::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // The table is built anew for each touch and so uses the sprites as bound at that time.
    // Entries are tried in order and the first hit ends the search, so one touch starts at most
    // one action.
    const struct {
        engine::Node* sprite;
        void (StartScreenPrompt::*action)();
    } targets[] = {
        {m_spriteLogin, &StartScreenPrompt::showLogin},
        {m_spriteFacebookLogin, &StartScreenPrompt::pushFacebookLogin},
        {m_spritePlayAsGuest, &StartScreenPrompt::showPlayAsGuestPopup},
        {m_spriteRegister, &StartScreenPrompt::showRegister},
    };
    for (const auto& target : targets) {
        if (!isNodeTapped(touch, target.sprite)) continue;
        runTapped(target.sprite, target.action);
        return true;
    }
    // A touch that hits no sprite is not claimed.
    return false;
}
