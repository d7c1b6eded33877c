/*
 * Guest registration and login run here as a chain of two asynchronous replies, started by
 * choosing a character. selectMenuItem sends the registration and keeps its serial;
 * handleRegisterUser accepts only the reply with that serial, stores the login and starts
 * SharedLoginHelper; handleLoginReply matches its reply against the helper's serial. m_busy ties
 * the steps together: it is set when the registration is sent and cleared only by a failed login,
 * so a second choice is ignored in between. Touches reach the same methods either through the
 * selectors resolved from the scene file or through ccTouchBegan, which does its own hit tests.
 */
#include "account/PlayAsGuestPopup.h"

#include <cstring>

#include "account/SharedLoginHelper.h"
#include "engine/ControlButton.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/MenuItemImage.h"
#include "engine/ProtectedStorage.h"
#include "engine/SceneAnimationManager.h"
#include "engine/Sprite.h"
#include "frame/StoredKeys.h"
#include "records/RestAuthToken.h"
#include "records/RestStatusObject.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "shop/ShopItemManager.h"

namespace {

constexpr int kNotFound = 404;

// The cast yields null both for a null image and for a node that is not a sprite, so callers may
// pass a menu item's image without checking it first.
engine::Texture2D* textureOf(engine::Node* image) {
    auto* sprite = dynamic_cast<engine::Sprite*>(image);
    return sprite ? sprite->getTexture() : nullptr;
}

void setTexture(engine::Node* image, engine::Texture2D* texture) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(image)) sprite->setTexture(texture);
}

RestNotificationCenter& results() {
    return *RestNotificationCenter::sharedNotificationCenter();
}

}  // namespace

// The helper is created here, before any close or reply path can run, because those paths use
// m_loginHelper without a null check. m_callback may stay null; its users test it.
bool PlayAsGuestPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    m_loginHelper = SharedLoginHelper::create();
    m_loginHelper->setGuestLogin(true);
    m_callback = Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void PlayAsGuestPopup::menuItemTapped(engine::Ref* sender, unsigned /*event*/) {
    if (m_busy) return;
    selectMenuItem(dynamic_cast<engine::MenuItem*>(sender));
}

// Adapter for the scene file's menu selector, whose handler type passes only the sender; the event
// argument is filled with 0.
void PlayAsGuestPopup::menuItemSelected(engine::Ref* sender) {
    menuItemTapped(sender, 0);
}

void PlayAsGuestPopup::selectMenuItem(engine::MenuItem* item) {
    if (m_busy || item == nullptr) return;
    // Only the two character items count, so any other menu item leaves the popup idle and sends
    // nothing.
    if (item != m_itemMale && item != m_itemFemale) return;
    // Observing comes before sending, so the reply cannot arrive while nobody listens for it.
    results().observe<postType::RegisterUser>(this, &PlayAsGuestPopup::handleRegisterUser);
    auto* animations = dynamic_cast<engine::SceneAnimationManager*>(getUserObject());
    if (item == m_itemMale) {
        m_gender = true;
        highlightMenuItemMale();
        if (animations) (void)animations->runAnimationsForSequenceNamed("SelectMale");
    } else {
        m_gender = false;
        highlightMenuItemFemale();
        if (animations) (void)animations->runAnimationsForSequenceNamed("SelectFemale");
    }
    m_busy = true;
    // Without a callback a value-initialised record is sent, so the request still goes out and the
    // popup still waits for its reply.
    const Zelvaro::GameCallback::mobileUser user =
        m_callback ? m_callback->getUserFromGameCenter() : Zelvaro::GameCallback::mobileUser{};
    // The serial returned here is what handleRegisterUser compares, so a reply to someone else's
    // registration is not mistaken for this one.
    m_registerSerial = RestCommunication::sharedRestCommunication()->sendRegisterUser(
        user.element0, user.element1, m_gender ? "male" : "female", "", "", "", "", user.element3,
        user.element2);
}

void PlayAsGuestPopup::registerButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    // A missing parent screen counts as unlocked; only a locked parent or a running registration
    // or login blocks the button.
    ZelvaroScreen* parent = parentScreen();
    if ((parent && parent->isScreenLocked()) || m_busy) return;
    showCreateAccount();
}

void PlayAsGuestPopup::showCreateAccount() {
    (void)pushSceneFromCCBI("CreateAccount.ccbi");
}

void PlayAsGuestPopup::handleRegisterUser(RestStatusObject* result) {
    // Serial 0 means that no registration is pending. Testing it separately keeps a reply that
    // itself carries serial 0 from matching, and clearing the serial below makes a repeated reply
    // fall out here.
    if (result == nullptr || m_registerSerial == 0 || result->requestSerial != m_registerSerial) return;
    m_registerSerial = 0;
    setScreenLockedWithSpinner(false, engine::Point(0, 0));
    results().removeObserverForPostType(this, postType::RegisterUser);
    // The user record is fetched again rather than kept from selectMenuItem. Its element1 and
    // element2 must be the values the registration sent, since the login below uses them.
    const Zelvaro::GameCallback::mobileUser user =
        m_callback ? m_callback->getUserFromGameCenter() : Zelvaro::GameCallback::mobileUser{};
    auto& storage = engine::ProtectedStorage::getInstance();
    storage.setStringForKey(StoredKeys::kLoginName, user.element1);
    storage.setStringForKey(StoredKeys::kLoginPassword, user.element2);
    // A failed flush is only logged; the login goes on, because it takes its values from the user
    // record and not from the storage.
    if (!storage.flush())
        engine::logPrint(engine::LogPriority::Error, "Login", "the remembered login could not be stored");
    // A failure with code 404 continues to the login just as success does. With code 500, for
    // example, the method returns while m_busy is still true, so selectMenuItem ignores further
    // taps.
    if (!result->success && result->error.code != kNotFound) return;  // stays busy until closed
    results().observe<postType::Login>(this, &PlayAsGuestPopup::handleLoginReply);
    m_loginHelper->login(user.element1, user.element2);
}

// Replies to other logins are skipped and the observer stays in place until the matching one
// comes. A failed login clears m_busy, which lets the player choose again; after a successful one
// the popup stays busy.
void PlayAsGuestPopup::handleLoginReply(RestAuthToken* result) {
    if (result == nullptr || result->requestSerial != m_loginHelper->getLoginSerial()) return;
    results().removeObserverForPostType(this, postType::Login);
    if (!result->success) m_busy = false;
}

// Shows the choice by swapping textures: both images of the chosen item get its selected texture,
// and both images of the other item get its normal one. Choosing male, then female, therefore puts
// m_maleNormal back on the male item. If the chosen item already shows its selected texture,
// nothing is changed.
void PlayAsGuestPopup::highlight(engine::MenuItemImage* chosen, engine::Texture2D* chosenSelected,
                                 engine::MenuItemImage* other, engine::Texture2D* otherNormal) {
    if (chosen == nullptr || textureOf(chosen->getNormalImage()) == chosenSelected) return;
    chosen->selected();
    setTexture(chosen->getNormalImage(), chosenSelected);
    setTexture(chosen->getSelectedImage(), chosenSelected);
    if (other == nullptr) return;
    setTexture(other->getNormalImage(), otherNormal);
    setTexture(other->getSelectedImage(), otherNormal);
}

void PlayAsGuestPopup::highlightMenuItemMale() {
    highlight(m_itemMale, m_maleSelected.get(), m_itemFemale, m_femaleNormal.get());
}

void PlayAsGuestPopup::highlightMenuItemFemale() {
    highlight(m_itemFemale, m_femaleSelected.get(), m_itemMale, m_maleNormal.get());
}

bool PlayAsGuestPopup::closeFromTouch() {
    ZelvaroScreen* parent = parentScreen();
    // Without a parent screen the method stops before cancelling, so a login under way is left
    // running and the caller gets false.
    if (parent == nullptr) return false;
    m_loginHelper->cancelLogin();
    return parent->handleClosePopupRequest(this);
}

bool PlayAsGuestPopup::handleTouchBeganForNode(engine::Touch* /*touch*/, engine::Node* node) {
    // The null test comes first because an unbound m_closeBox or m_closeSprite is null too and
    // would otherwise equal a null node.
    if (node == nullptr || (node != m_closeBox && node != m_closeSprite)) return false;
    return closeFromTouch();
}

void PlayAsGuestPopup::backButtonTapped(engine::Ref* sender, unsigned event) {
    m_loginHelper->cancelLogin();
    ZelvaroPopup::backButtonTapped(sender, event);
}

bool PlayAsGuestPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                 engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return false;
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Node, m_closeSprite);
    ZELVARO_BIND_MEMBER("ccb_layer_close_box", engine::Node, m_closeBox);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_label_explanation", engine::Node, m_labelExplanation);
    ZELVARO_BIND_MEMBER("ccb_label_choose_character", engine::Node, m_labelChooseCharacter);
    ZELVARO_BIND_MEMBER("ccb_menu_item_male", engine::MenuItemImage, m_itemMale);
    ZELVARO_BIND_MEMBER("ccb_menu_item_female", engine::MenuItemImage, m_itemFemale);
    ZELVARO_BIND_MEMBER("ccb_button_register", engine::Node, m_buttonRegister);
    return false;
}

bool PlayAsGuestPopup::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

engine::SEL_MenuHandler PlayAsGuestPopup::onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                                         const char* selectorName) {
    if (target != this) return nullptr;
    // The trailing colon is part of this name, unlike the control selector below; strcmp needs the
    // exact spelling used in the scene file.
    if (std::strcmp(selectorName, "menuItemTapped:") == 0)
        return menu_selector(PlayAsGuestPopup::menuItemSelected);
    return nullptr;
}

engine::SEL_CCControlHandler PlayAsGuestPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                             const char* selectorName) {
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "registerButtonTapped") == 0)
        return cccontrol_selector(PlayAsGuestPopup::registerButtonTapped);
    return nullptr;
}

void PlayAsGuestPopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    if (m_labelHeader) m_labelHeader->enableShadow(engine::Size(1.f, 1.f), 1.f, 0.25f);
    // The textures must be taken before the first highlight call, which overwrites them on the
    // items. The RefPtr members then keep alive a texture that neither image uses any longer, such
    // as m_maleNormal while male is chosen.
    if (m_itemMale) {
        m_maleSelected = textureOf(m_itemMale->getSelectedImage());
        m_maleNormal = textureOf(m_itemMale->getNormalImage());
    }
    if (m_itemFemale) {
        m_femaleSelected = textureOf(m_itemFemale->getSelectedImage());
        m_femaleNormal = textureOf(m_itemFemale->getNormalImage());
    }
}

void PlayAsGuestPopup::onEnter() {
    ZelvaroPopup::onEnter();
}

void PlayAsGuestPopup::onExit() {
    // The lock is lifted on the screen that is current in the game configuration, which need not
    // be this popup's parent.
    if (ZelvaroScreenInterface* current =
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen())
        if (auto* screen = dynamic_cast<ZelvaroScreen*>(current->getObserverObject()))
            screen->setScreenLockedWithSpinner(false, engine::Point(0, 0));
    ZelvaroPopup::onExit();
    ShopItemManager::sharedShopItemManager()->hardReset();
}

// Every path returns true, so the popup claims each touch even when it hits nothing. The close
// sprite is tested first and so works while the parent is locked or a login is running.
bool PlayAsGuestPopup::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (isNodeTapped(touch, m_closeSprite, kCloseTapFactor)) {
        (void)closeFromTouch();
        return true;
    }
    ZelvaroScreen* parent = parentScreen();
    if (parent && parent->isScreenLocked()) return true;
    // A button already running two or more actions is not bumped again, which keeps repeated taps
    // from piling up animations.
    if (isNodeTapped(touch, m_buttonRegister) && m_buttonRegister->numberOfRunningActions() < 2) {
        bumpNode(m_buttonRegister, 0.25f, 1.05f);
        // The delay equals the 0.25 passed to bumpNode, so the new scene is not pushed at the
        // instant of the tap.
        scheduleOnce([this](float) { showCreateAccount(); }, "showCreateAccount", 0.25f);
        return true;
    }
    if (m_busy) return true;
    if (isNodeTapped(touch, m_itemFemale))
        selectMenuItem(m_itemFemale);
    else if (isNodeTapped(touch, m_itemMale))
        selectMenuItem(m_itemMale);
    return true;
}
