/*
 * Runs the e-mail and password login screen. While the scene loads, node pointers are collected by
 * name, and once loading ends the two text markers are replaced by real edit boxes placed over the
 * input frame. A tap on the login button locks the screen, stores both texts and passes them to
 * the login helper. The screen lock is the state the handlers share: it turns away further taps,
 * disables the buttons and decides whether touches are claimed. Going back replaces the running
 * scene with the start prompt.
 */
#include "account/LoginScreen.h"

#include <cstring>

#include "account/SharedLoginHelper.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/ProtectedStorage.h"
#include "engine/Scale9Sprite.h"
#include "frame/StoredKeys.h"
#include "qelkit/Loca.h"
#include "screens/SceneMemberBinding.h"

namespace {

constexpr const char* kFont = "Open Sans Regular.ttf";
constexpr float kHeaderFontSize = 20.f;
constexpr float kFieldFontSize = 16.f;
// 128 of 255 is about half opacity. It is applied when a login starts and taken back when the
// screen unlocks.
constexpr std::uint8_t kLockedOpacity = 128;
constexpr std::uint8_t kUnlockedOpacity = 255;

// Accepts null, so it can be called right after a bind without checking that a button was really
// stored.
void setBlackTitles(engine::ControlButton* button) {
    if (button == nullptr) return;
    for (auto state :
         {engine::controlState::Normal, engine::controlState::Highlighted, engine::controlState::Selected})
        button->setTitleColorForState(engine::Color3B{0, 0, 0}, state);
}

}  // namespace

// The helper is created here because the login and back handlers use it without a null check. A
// failed base init returns before that, so such a screen must not be used.
bool LoginScreen::init() {
    if (!ZelvaroScreen::init()) return false;
    setScreenName("Login");
    m_loginHelper = SharedLoginHelper::create();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// The lock is set before anything else, so a second tap while the login runs stops at the first
// check. An edit box that was never built counts as empty text.
void LoginScreen::loginButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    if (isScreenLocked()) return;
    setScreenLockedWithSpinner(true, engine::Point(0, 0));
    saveLogin();
    m_loginHelper->login(m_emailBox ? m_emailBox->getText() : "",
                         m_passwordBox ? m_passwordBox->getText() : "");
    if (m_loginButton) m_loginButton->setOpacity(kLockedOpacity);
}

// Each box is stored on its own: a missing box leaves its stored value as it was, while an empty
// one overwrites it with empty text. A failed flush is only logged, so the login still goes ahead.
void LoginScreen::saveLogin() {
    auto& storage = engine::ProtectedStorage::getInstance();
    if (m_emailBox) storage.setStringForKey(StoredKeys::kLoginName, m_emailBox->getText());
    if (m_passwordBox) storage.setStringForKey(StoredKeys::kLoginPassword, m_passwordBox->getText());
    if (!storage.flush())
        engine::logPrint(engine::LogPriority::Error, "Login", "the remembered login could not be stored");
}

void LoginScreen::loginForgottonButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    if (isScreenLocked()) return;
    (void)addNodeFromCCBI("ForgotLoginPopup");
}

void LoginScreen::backButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    gotoStartScreen();
}

void LoginScreen::gotoStartScreen() {
    replaceWithSceneFromCCBI("StartScreenPrompt.ccbi");
}

// Both buttons follow the lock, but opacity is handled only on unlock, undoing the dimming done in
// loginButtonTapped. A lock set for another reason therefore disables the login button without
// dimming it.
void LoginScreen::onScreenLocked(bool locked) {
    if (m_loginButton) m_loginButton->setEnabled(!locked);
    if (m_forgotButton) m_forgotButton->setEnabled(!locked);
    if (!locked && m_loginButton) m_loginButton->setOpacity(kUnlockedOpacity);
}

bool LoginScreen::handleTouchBeganForNode(engine::Touch* /*touch*/, engine::Node* /*node*/) {
    return isScreenLocked();
}

void LoginScreen::editBoxEditingDidBegin(engine::EditBox* box) {
    if (isScreenLocked() && box) (void)box->detachWithIME();
}

void LoginScreen::editBoxReturn(engine::EditBox* /*box*/) {}

// Members are matched by the exact names used in the scene file, and targets other than this
// screen are refused. The two buttons are bound without the macro because their titles must be
// coloured once the pointer is known, before returning.
bool LoginScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                            engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return false;
    ZELVARO_BIND_MEMBER("ccb_proxy_login_label", engine::LabelTTF, m_proxyLoginLabel);
    ZELVARO_BIND_MEMBER("ccb_proxy_login_description_label", engine::Node, m_proxyDescriptionLabel);
    ZELVARO_BIND_MEMBER("ccb_mail_label", engine::Node, m_mailMarker);
    ZELVARO_BIND_MEMBER("ccb_password_label", engine::Node, m_passwordMarker);
    if (SceneMemberBinding::bind<engine::ControlButton>(memberVariableName, "ccb_login_button", node,
                                                        m_loginButton, __FILE__, __LINE__)) {
        setBlackTitles(m_loginButton);
        return true;
    }
    if (SceneMemberBinding::bind<engine::ControlButton>(memberVariableName, "ccb_forgot_login_button", node,
                                                        m_forgotButton, __FILE__, __LINE__)) {
        setBlackTitles(m_forgotButton);
        return true;
    }
    ZELVARO_BIND_MEMBER("ccb_inputfields_background", engine::Node, m_inputFieldsBackground);
    ZELVARO_BIND_MEMBER("button_back", engine::Node, m_backButton);
    ZELVARO_BIND_MEMBER("sprite_checkbox_remember", engine::Node, m_checkboxRemember);
    ZELVARO_BIND_MEMBER("label_remember", engine::Node, m_labelRemember);
    return false;
}

// Reports every custom property as handled and drops its value.
bool LoginScreen::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

engine::SEL_MenuHandler LoginScreen::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

// The strings must match the scene file letter for letter, including the spelling
// "loginForgottonButtonTapped". An unknown name or a foreign target yields null.
engine::SEL_CCControlHandler LoginScreen::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                        const char* selectorName) {
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "loginButtonTapped") == 0)
        return cccontrol_selector(LoginScreen::loginButtonTapped);
    if (std::strcmp(selectorName, "loginForgottonButtonTapped") == 0)
        return cccontrol_selector(LoginScreen::loginForgottonButtonTapped);
    if (std::strcmp(selectorName, "backButtonTapped") == 0)
        return cccontrol_selector(LoginScreen::backButtonTapped);
    return nullptr;
}

// Needs both the marker and the input frame. If either is missing, or the box can't be created, it
// returns null and leaves the marker in place.
engine::EditBox* LoginScreen::makeEditBox(engine::Node* marker, const char* placeholderKey, int inputFlag,
                                          int tag) {
    if (marker == nullptr || m_inputFieldsBackground == nullptr) return nullptr;
    const engine::Size frame = m_inputFieldsBackground->getContentSize();
    const float w = frame.width;
    const float h = frame.height;
    const float x = m_inputFieldsBackground->getPosition().x;
    // The box is 15/16 of the frame's width and half its height, so two fit one above the other. A
    // frame of 480 by 100 gives a box of 450 by 50.
    engine::EditBox* box = engine::EditBox::create(engine::Size(w - w / 16.f, h / 2.f),
                                                   engine::Scale9Sprite::create("general_transparent.png"));
    if (box == nullptr) return nullptr;
    // The horizontal shift comes to w/48: with a width of 480 it is 30 - 20 = 10 to the right of
    // the frame's position. The height comes from the marker, so this must run before the marker
    // is removed.
    box->setPosition(engine::Point(x + w / 16.f - w / 24.f, marker->getPosition().y));
    marker->setVisible(false);
    // Removal may destroy the marker, so it isn't touched after this, and the caller clears its
    // own pointer.
    marker->removeFromParentAndCleanup(true);
    box->setInputMode(engine::editBoxInputMode::EmailAddress);
    box->setInputFlag(inputFlag);
    box->setReturnType(engine::keyboardReturnType::Done);
    box->setFont(kFont, kFieldFontSize);
    box->setFontColor(engine::Color3B{0, 0, 0});
    box->setPlaceHolder(qelkit::Loca::getLocalizedString(placeholderKey));
    box->setPlaceholderFont(kFont, kFieldFontSize);
    box->setPlaceholderFontColor(engine::Color3B{166, 166, 166});
    box->setDelegate(this);
    box->setTag(tag);
    addChild(box);
    return box;
}

// Relies on the members having been bound already. The proxy label serves as the model for the
// shadowed header, so it is removed only after that has been made.
void LoginScreen::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    if (m_proxyLoginLabel) {
        addDropShadowForProxyLabelWithFontAndSize(m_proxyLoginLabel, kFont, kHeaderFontSize);
        m_proxyLoginLabel->removeFromParentAndCleanup(true);
        m_proxyLoginLabel = nullptr;
    }
    m_emailBox = makeEditBox(m_mailMarker, "_email address_", engine::editBoxInputFlag::None, kEmailTag);
    m_mailMarker = nullptr;
    m_passwordBox =
        makeEditBox(m_passwordMarker, "_password_", engine::editBoxInputFlag::Password, kPasswordTag);
    m_passwordMarker = nullptr;
}

void LoginScreen::onEnter() {
    ZelvaroScreen::onEnter();
    setKeypadEnabled(true);
}

void LoginScreen::onExit() {
    // Unlocking on the way out also enables the buttons again and restores the login button's
    // opacity through onScreenLocked.
    setScreenLockedWithSpinner(false, engine::Point(0, 0));
    setKeypadEnabled(false);
    engine::Layer::onExit();  // removes the touch delegate
}

// The back button is tested before the lock, so a running login can be left; it is cancelled
// first, and the short delay lets the bump show before the scene changes. Other touches are
// claimed only while locked, and since this layer swallows touches, claimed ones don't reach
// handlers that come after it.
bool LoginScreen::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (isNodeTapped(touch, m_backButton)) {
        m_loginHelper->cancelLogin();
        bumpNode(m_backButton, 0.25f, 1.05f);
        scheduleOnce([this](float) { gotoStartScreen(); }, "gotoStartScreen", 0.3f);
        return false;
    }
    return isScreenLocked();
}
