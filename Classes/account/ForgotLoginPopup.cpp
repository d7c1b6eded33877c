/*
 * Runs the popup for a lost password. Loading the scene file binds its nodes, then onNodeLoaded
 * swaps two placeholders for working controls: an edit box over the mail background and a tappable
 * close sprite. The e-mail button sends the request and observes its answer once; the support
 * button opens the mail composer after a short delay. Both ways of closing go through the parent
 * screen.
 */
#include "account/ForgotLoginPopup.h"

#include <cstring>

#include "account/AccountForms.h"
#include "controls/CCBProxySprite.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "frame/BuildSettings.h"
#include "qelkit/Loca.h"
#include "records/RestStatusObject.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"

bool ForgotLoginPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                 engine::Node* node) {
    // A member meant for another target is reported as handled and left unbound.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    ZELVARO_BIND_MEMBER("ccb_popup_bg", engine::Sprite, m_popupBg);
    ZELVARO_BIND_MEMBER("ccb_label_forgot_password", engine::LabelTTF, m_labelTitle);
    ZELVARO_BIND_MEMBER("ccb_label_password_question", engine::LabelTTF, m_labelQuestion);
    ZELVARO_BIND_MEMBER("ccb_sprite_mail_bg", engine::Sprite, m_mailBg);
    ZELVARO_BIND_MEMBER("ccb_label_mail", engine::LabelTTF, m_labelMail);
    ZELVARO_BIND_MEMBER("ccb_label_support", engine::LabelTTF, m_labelSupport);
    ZELVARO_BIND_MEMBER("ccb_button_email", engine::ControlButton, m_buttonEmail);
    ZELVARO_BIND_MEMBER("ccb_button_support", engine::ControlButton, m_buttonSupport);
    // These three names reach us in any letter case.
    ZELVARO_BIND_MEMBER_ANY_CASE("ccb_popup_colorlayer_bg", engine::LayerColor, m_colorLayer);
    ZELVARO_BIND_MEMBER_ANY_CASE("ccb_password_question", engine::LabelTTF, m_passwordQuestion);
    ZELVARO_BIND_MEMBER_ANY_CASE("ccb_label_advice", engine::LabelTTF, m_labelAdvice);
    return true;
}

engine::SEL_MenuHandler ForgotLoginPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler ForgotLoginPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                             const char* selectorName) {
    // Any other target or selector name gets null, so no handler is connected.
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "emailButtonTapped") == 0)
        return cccontrol_selector(ForgotLoginPopup::emailButtonTapped);
    if (std::strcmp(selectorName, "supportButtonTapped") == 0)
        return cccontrol_selector(ForgotLoginPopup::supportButtonTapped);
    return nullptr;
}

void ForgotLoginPopup::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    // The colour layer is only a backdrop; with its touch on it could claim touches meant for the
    // popup.
    if (m_colorLayer != nullptr) m_colorLayer->setTouchEnabled(false);
    // The helpers below replace or restyle nodes the scene file has already bound, and each skips
    // its work when a node is missing.
    makeEmailBox();
    makeCloseButton();
    for (engine::ControlButton* button : {m_buttonEmail, m_buttonSupport})
        if (button != nullptr) AccountForms::blackTitles(button);
    if (m_labelTitle != nullptr) AccountForms::addTitleShadow(m_labelTitle);
    setTouchEnabled(true);
}

void ForgotLoginPopup::makeEmailBox() {
    if (m_mailBg == nullptr) return;
    const engine::Size size = m_mailBg->getContentSize();
    // The box takes 15/16 of the background's width and is centred at 17/32 of it. On a 320 wide
    // background it is 300 wide around x = 170, so with a middle anchor it runs from 20 to 320 and
    // leaves a margin on the left.
    m_emailBox = AccountForms::makeEditBox(engine::Size(size.width * 15.f / 16.f, size.height), 14.f,
                                           qelkit::Loca::getLocalizedString("_email address_"));
    if (m_emailBox == nullptr) return;
    m_emailBox->setInputMode(engine::editBoxInputMode::SingleLine);
    m_emailBox->setInputFlag(engine::editBoxInputFlag::InitialCapsWord);
    m_emailBox->setReturnType(engine::keyboardReturnType::Done);
    // The placeholder label gives the height, so this must be read before the label is removed
    // below; without a label the box sits at half height.
    const float y = m_labelMail != nullptr ? m_labelMail->getPositionY() : size.height * 0.5f;
    m_emailBox->setPosition(size.width * 17.f / 32.f, y);
    m_emailBox->setTag(kEmailBoxTag);
    m_mailBg->addChild(m_emailBox);
    if (m_labelMail != nullptr) {
        m_labelMail->setVisible(false);
        m_labelMail->removeFromParentAndCleanup(true);
        // Removal may free the label, so the pointer must not outlive it.
        m_labelMail = nullptr;
    }
}

void ForgotLoginPopup::makeCloseButton() {
    if (m_closeSprite == nullptr || m_popupBg == nullptr) return;
    // Built from the placeholder's texture, so it has to be created before the placeholder is
    // removed. If creation fails the placeholder stays.
    m_closeButton = CCBProxySprite::create(m_closeSprite->getTexture(), this, kCloseTouchPriority, true);
    if (m_closeButton == nullptr) return;
    m_closeButton->setPosition(AccountForms::topRightCorner(m_popupBg));
    m_closeSprite->removeFromParentAndCleanup(true);
    m_closeSprite = nullptr;
    addChild(m_closeButton);
}

void ForgotLoginPopup::registerWithTouchDispatcher() {
    // Lower priorities are asked first, so at -13001 the popup sees a touch before its close
    // sprite at -256. That is why ccTouchBegan tests the close sprite itself.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool ForgotLoginPopup::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Declining the touch leaves it to the buttons and the edit box; claiming it would swallow it
    // before they see it. The whole mail background counts, not just the box inside it.
    if (isNodeTapped(touch, m_buttonEmail) || isNodeTapped(touch, m_buttonSupport) ||
        isNodeTapped(touch, m_mailBg))
        return false;
    if (m_closeButton != nullptr && isNodeTapped(touch, m_closeButton)) {
        if (ZelvaroScreen* parent = parentScreen()) (void)parent->handleClosePopupRequest(this);
    }
    // Claimed even where nothing is hit, which keeps the screen below from reacting.
    return true;
}

void ForgotLoginPopup::handleTapOnCCCBProxySprite(CCBProxySprite* sprite, engine::Touch*) {
    // The null test matters when no close button was made: a null sprite would then equal
    // m_closeButton.
    if (sprite != m_closeButton || sprite == nullptr) return;
    if (ZelvaroScreen* parent = parentScreen()) (void)parent->handleClosePopupRequest(this);
}

void ForgotLoginPopup::emailButtonTapped(engine::Ref*, unsigned) {
    auto* centre = RestNotificationCenter::sharedNotificationCenter();
    // Dropping an earlier registration first means several taps before an answer still leave one
    // observer, and so one message box.
    centre->removeObserverForPostType(this, postType::LostPassword);
    centre->observe<postType::LostPassword>(this, &ForgotLoginPopup::handleLostPasswordResponse);
    const std::string email = m_emailBox != nullptr ? m_emailBox->getText() : std::string();
    (void)RestCommunication::sharedRestCommunication()->sendLostPassword(email);
}

void ForgotLoginPopup::handleLostPasswordResponse(RestStatusObject* result) {
    // One answer per request: the next tap registers again.
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this,
                                                                                  postType::LostPassword);
    // Without a result there is nothing to tell, and the popup stays as it is.
    if (result == nullptr) return;
    if (result->success) {
        AccountForms::showInformation(*this, "_lost password mail success_");
    } else if (result->error.code == 0) {
        AccountForms::showNoConnection(*this);
    } else {
        // The server may answer with a localisation key; plain text is shown as it is.
        (void)showMessageBoxPopup(qelkit::Loca::getLocalizedString("_error_"),
                                  qelkit::Loca::getLocalizedString(result->error.message),
                                  qelkit::Loca::getLocalizedString("_dismiss_"));
    }
}

void ForgotLoginPopup::supportButtonTapped(engine::Ref*, unsigned) {
    scheduleOnce(schedule_selector(ForgotLoginPopup::contactSupport), kSupportDelay);
}

void ForgotLoginPopup::contactSupport(float) {
    // The three strings are kept in locals because the call takes raw character pointers, which
    // must stay valid while it runs.
    const std::string recipient = BuildSettings::sharedBuildSettings().getSupportMailAddress();
    const std::string subject = qelkit::Loca::getLocalizedString("_supportcontact subject_");
    const std::string text = qelkit::Loca::getLocalizedString("_supportcontact message_");
    showMailComposerWithRecipientSubjectAndText(recipient.c_str(), subject.c_str(), text.c_str());
}
