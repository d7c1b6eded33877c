/*
 * Lets a player type a new password twice, checks it and sends it to the server. Once the scene
 * members are bound, onNodeLoaded puts real text fields on the background sprites and replaces the
 * close sprite with a touchable one. Touches open the keyboard through beginEditing, and the two
 * keyboard callbacks move the popup and bring back the placeholder of an empty field.
 * submitButtonTapped registers an observer and remembers the password under the request's serial;
 * handleChangePassword looks it up there and updates the stored login.
 */
#include "account/ChangePasswordPopup.h"

#include <cstring>

#include "account/AccountForms.h"
#include "controls/CCBProxySprite.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/ProtectedStorage.h"
#include "engine/Sprite.h"
#include "engine/TextFieldTTF.h"
#include "engine/TouchDispatcher.h"
#include "frame/StoredKeys.h"
#include "qelkit/Loca.h"
#include "records/RestStatusObject.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"

namespace {
constexpr float kMoveUpSeconds = 0.5f;
constexpr float kMoveDownSeconds = 0.25f;
}  // namespace

bool ChangePasswordPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                    engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_popup_bg", engine::Sprite, m_popupBg);
    ZELVARO_BIND_MEMBER("ccb_popup_colorlayer_bg", engine::LayerColor, m_colorLayer);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_label_new_password", engine::LabelTTF, m_labelNew);
    ZELVARO_BIND_MEMBER("ccb_label_confirm_password", engine::LabelTTF, m_labelConfirm);
    ZELVARO_BIND_MEMBER("ccb_sprite_passwort_new", engine::Sprite, m_bgNew);
    ZELVARO_BIND_MEMBER("ccb_sprite_passwort_confirm", engine::Sprite, m_bgConfirm);
    // Despite the scene name these are labels: they supply the placeholder text and height for the
    // fields made in setupTextField.
    ZELVARO_BIND_MEMBER("ccb_edit_password_new", engine::LabelTTF, m_placeholderNew);
    ZELVARO_BIND_MEMBER("ccb_edit_password_confirm", engine::LabelTTF, m_placeholderConfirm);
    ZELVARO_BIND_MEMBER("ccb_button_submit", engine::ControlButton, m_buttonSubmit);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    return true;
}

engine::SEL_MenuHandler ChangePasswordPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler ChangePasswordPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                                const char* selectorName) {
    // Selectors aimed at another object are left unresolved here, since the handler is a method of
    // this class.
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "submitButtonTapped") == 0)
        return cccontrol_selector(ChangePasswordPopup::submitButtonTapped);
    return nullptr;
}

void ChangePasswordPopup::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    // Needs the background and label bound beforehand; if one is missing the field stays null, and
    // the rest of the class checks for that.
    m_fieldNew = setupTextField(m_bgNew, m_placeholderNew);
    if (m_fieldNew != nullptr) m_fieldNew->setTag(kNewFieldTag);
    m_fieldConfirm = setupTextField(m_bgConfirm, m_placeholderConfirm);
    if (m_fieldConfirm != nullptr) m_fieldConfirm->setTag(kConfirmFieldTag);
    makeCloseButton();
    AccountForms::blackTitles(m_buttonSubmit);
    AccountForms::addTitleShadow(m_labelHeader);
    // The colour layer must not take touches itself, as this popup's own handler deals with them.
    if (m_colorLayer != nullptr) m_colorLayer->setTouchEnabled(false);
    setTouchEnabled(true);
}

engine::TextFieldTTF* ChangePasswordPopup::setupTextField(engine::Sprite* background,
                                                          engine::LabelTTF* placeholder) {
    if (background == nullptr || placeholder == nullptr) return nullptr;
    const engine::Size size = background->getContentSize();
    // "Thonburi" is not in the package: the engine falls back to its default face.
    engine::TextFieldTTF* field = engine::TextFieldTTF::textFieldWithPlaceHolder(
        placeholder->getString(), engine::Size(size.width * 15.f / 16.f, size.height / 2.f),
        engine::TextAlignment::Left, "Thonburi", 16.f);
    if (field == nullptr) return nullptr;
    // On a background of 320 by 80 the field measures 300 by 40 and is placed at x 170, slightly
    // right of the middle.
    field->setPosition(size.width * 17.f / 32.f, placeholder->getPositionY());
    field->setSecureTextEntry(true);
    field->setColor(engine::Color3B::black());
    field->setDelegate(this);
    background->addChild(field);
    // The field was given the label's text as its own placeholder, so a visible label would show
    // it twice.
    placeholder->setVisible(false);
    return field;
}

void ChangePasswordPopup::makeCloseButton() {
    if (m_closeSprite == nullptr || m_popupBg == nullptr) return;
    // The texture is taken from the sprite before the sprite is removed. The pointer is then
    // cleared, because removal may destroy the sprite.
    m_closeButton = CCBProxySprite::create(m_closeSprite->getTexture(), this, kCloseTouchPriority, true);
    if (m_closeButton == nullptr) return;
    m_closeButton->setPosition(AccountForms::topRightCorner(m_popupBg));
    m_closeSprite->removeFromParentAndCleanup(true);
    m_closeSprite = nullptr;
    addChild(m_closeButton);
}

void ChangePasswordPopup::registerWithTouchDispatcher() {
    // The last argument makes the handler swallow the touches it claims, so those do not reach
    // handlers behind it.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool ChangePasswordPopup::isOnClose(engine::Touch* touch) const {
    return m_closeButton != nullptr && isNodeTapped(touch, m_closeButton);
}

bool ChangePasswordPopup::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Declining the touch is what lets the submit button receive it; claiming it here would
    // swallow the tap.
    if (isNodeTapped(touch, m_buttonSubmit)) return false;
    if (isNodeTapped(touch, m_bgNew)) {
        beginEditing(m_fieldNew, m_placeholderNew, touch, event);
    } else if (isNodeTapped(touch, m_bgConfirm)) {
        beginEditing(m_fieldConfirm, m_placeholderConfirm, touch, event);
    }
    // Touches on empty space are claimed too, which keeps the screen below from reacting and lets
    // ccTouchEnded see where they end.
    return true;
}

void ChangePasswordPopup::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!isOnClose(touch)) return;
    if (ZelvaroScreen* parent = parentScreen()) (void)parent->handleClosePopupRequest(this);
}

void ChangePasswordPopup::beginEditing(engine::TextFieldTTF* field, engine::LabelTTF* placeholder,
                                       engine::Touch* touch, engine::Event* event) {
    if (placeholder != nullptr) placeholder->setVisible(false);
    if (field == nullptr) return;
    // Recorded before the keyboard is attached, since keyboardWillHide uses this field to find the
    // placeholder to restore.
    setCurrentTextFieldAttachedToKeyboard(field);
    (void)attachKeyboardToTextFieldForTouch(field, touch, event);
}

engine::LabelTTF* ChangePasswordPopup::placeholderOf(engine::TextFieldTTF* field) const {
    // The null tests matter when a field could not be made: a null argument would otherwise equal
    // a null member and return its label.
    if (field != nullptr && field == m_fieldNew) return m_placeholderNew;
    if (field != nullptr && field == m_fieldConfirm) return m_placeholderConfirm;
    return nullptr;
}

bool ChangePasswordPopup::onTextFieldInsertText(engine::TextFieldTTF* sender, const char* text, int length) {
    // False lets the engine go on with the input; a single newline is passed on this way even when
    // the field is full.
    if (sender == nullptr || (length == 1 && text != nullptr && text[0] == '\n')) return false;
    // The size before the insertion is compared, in bytes: at 39 the input is still let in, at 40
    // it is refused and the keyboard is closed.
    if (sender->getString().size() < kMaxFieldBytes) return false;
    (void)sender->detachWithIME();
    return true;
}

void ChangePasswordPopup::keyboardWillShow(engine::IMEKeyboardNotificationInfo&) {
    // A second notification while up must not move the popup further.
    if (m_keyboardOffset != 0.f) return;
    // The offset doubles as the flag for being up, so it is stored when the move starts. A window
    // 640 high moves the popup up by 80.
    m_keyboardOffset = engine::Director::getInstance()->getWinSize().height / 8.f;
    runAction(engine::MoveBy::create(kMoveUpSeconds, engine::Point(0.f, m_keyboardOffset)));
}

void ChangePasswordPopup::keyboardWillHide(engine::IMEKeyboardNotificationInfo&) {
    // The current field has to be read before it is cleared below. The placeholder is handled
    // before the offset test, so it returns even if the popup never moved.
    engine::TextFieldTTF* field = getCurrentTextFieldAttachedToKeyboard();
    if (field != nullptr && field->getString().empty()) {
        if (engine::LabelTTF* placeholder = placeholderOf(field)) placeholder->setVisible(true);
    }
    setCurrentTextFieldAttachedToKeyboard(nullptr);
    if (m_keyboardOffset == 0.f) return;
    // Goes back by the stored distance instead of computing it again, so both moves cancel out
    // even if the window size changed. The offset is reset only after it was used.
    runAction(engine::MoveBy::create(kMoveDownSeconds, engine::Point(0.f, -m_keyboardOffset)));
    m_keyboardOffset = 0.f;
}

void ChangePasswordPopup::submitButtonTapped(engine::Ref*, unsigned) {
    // A missing field reads as empty and so fails the length rule.
    const std::string password = m_fieldNew != nullptr ? m_fieldNew->getString() : std::string();
    const std::string confirmation = m_fieldConfirm != nullptr ? m_fieldConfirm->getString() : std::string();
    const char* failedRule = nullptr;
    // Lengths from 5 to 15 pass, counted in bytes, so a letter outside ASCII counts more than once
    // in UTF-8. Length is judged before equality: "abc" and "abd" report the minimum length, not
    // the mismatch.
    if (password.size() <= 4)
        failedRule = "_min five char_";
    else if (password.size() >= 16)
        failedRule = "_max fifteen char_";
    else if (password != confirmation)
        failedRule = "_password mismatch_";
    if (failedRule != nullptr) {
        AccountForms::showInformation(*this, failedRule);
        return;
    }
    auto* centre = RestNotificationCenter::sharedNotificationCenter();
    // Removing an earlier registration first keeps a second tap from leaving two observers.
    // Observing comes before sending so that the answer finds its handler.
    centre->removeObserverForPostType(this, postType::ChangePassword);
    centre->observe<postType::ChangePassword>(this, &ChangePasswordPopup::handleChangePassword);
    const std::uint64_t serial = RestCommunication::sharedRestCommunication()->sendChangePassword(password);
    // Kept per request because the fields may be edited before the answer arrives.
    m_sentPasswords[serial] = password;
}

void ChangePasswordPopup::handleChangePassword(RestStatusObject* result) {
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this,
                                                                                  postType::ChangePassword);
    if (result == nullptr) return;
    // An answer with an unknown serial leaves the password empty, and the stored login is then not
    // touched.
    const auto sent = m_sentPasswords.find(result->requestSerial);
    const std::string password = sent != m_sentPasswords.end() ? sent->second : std::string();
    // The first answer ends the wait for all requests, as the observer is already removed; no
    // password stays in the map longer than needed.
    m_sentPasswords.clear();
    if (result->success) {
        // The automatic login must use the new password from now on.
        auto& storage = engine::ProtectedStorage::getInstance();
        // Without a stored login name there is no login to update, so a password is not saved on
        // its own.
        if (!password.empty() && !storage.getStringForKey(StoredKeys::kLoginName, "").empty()) {
            storage.setStringForKey(StoredKeys::kLoginPassword, password);
            (void)storage.flush();
        }
        AccountForms::showInformation(*this, "_change password successful_");
    } else if (result->error.code == 0) {
        // A failure with code 0 carries no server error and is shown as a lost connection; other
        // codes show the server's own message.
        AccountForms::showNoConnection(*this);
    } else {
        (void)showMessageBoxPopup(qelkit::Loca::getLocalizedString("_information_"), result->error.message,
                                  qelkit::Loca::getLocalizedString("_dismiss_"));
    }
}
