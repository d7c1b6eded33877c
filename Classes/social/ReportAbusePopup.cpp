/*
 * Runs the popup's whole cycle, from the nodes of the scene file to the closing of the popup.
 * Loading binds the named nodes, then adds the text field and swaps the close sprite for a live
 * button, so the binding has to come first. Touches all enter through `ccTouchBegan`, which picks
 * a reason, opens the keyboard, sends or closes. Sending doesn't close the popup: the answer comes
 * back through the notification center, observed between `onEnter` and `onExit`, and its handler
 * shows the text and asks the parent screen to close.
 */
#include "social/ReportAbusePopup.h"

#include "controls/CCBProxySprite.h"
#include "engine/Director.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/TextFieldTTF.h"
#include "qelkit/Loca.h"
#include "records/RestStatusObject.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"

namespace {

constexpr const char* kMessageFont = "Open Sans Regular.ttf";
constexpr float kMessageFontSize = 12.f;

RestNotificationCenter& results() {
    return *RestNotificationCenter::sharedNotificationCenter();
}

}  // namespace

bool ReportAbusePopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

// Gives the text that goes out with the report. A code outside the three reasons, `None` included,
// gives an empty string.
std::string ReportAbusePopup::reportStringForCode(int reason) {
    switch (reason) {
        case ReportAbuseCode::PokerChat:
            return "Poker Chat";
        case ReportAbuseCode::PokerPlay:
            return "Poker Play";
        case ReportAbuseCode::PlayerName:
            return "Player Name";
        default:
            return "";
    }
}

// The name reaches the title only if the header label is already bound, so call this after the
// scene file has loaded. Before that just the copy of the player is kept, which is enough for
// `sendReport`.
void ReportAbusePopup::setAbusingPlayer(const RestStructDefinition::User& user) {
    m_player = user;
    if (m_labelHeader == nullptr) return;
    // The label's current text serves as the localisation key. If the text found is "Report %s"
    // and the name is "Ann", the two characters at position 7 are replaced and the title reads
    // "Report Ann".
    std::string header = qelkit::Loca::getLocalizedString(m_labelHeader->getString());
    if (const auto at = header.find("%s"); at != std::string::npos) header.replace(at, 2, user.username);
    m_labelHeader->setString(header);
}

// Works as a radio group that can also be cleared. With Chat ticked, a tap on Poker shows tick 1,
// hides tick 0 and leaves the reason at 1; a second tap on Poker hides tick 1 and sets the reason
// back to `None`.
void ReportAbusePopup::highlightRadioButton(int reason) {
    m_reason = reason;
    // The reason code is used as the index here, so this order must follow the enum values 0, 1
    // and 2.
    engine::Sprite* ticks[] = {m_tickChat, m_tickPoker, m_tickName};
    // Keeps `None` (-1) and unknown codes from indexing outside the array. The code has been
    // stored by then, and the ticks stay as they are.
    if (reason < ReportAbuseCode::PokerChat || reason > ReportAbuseCode::PlayerName) return;
    engine::Sprite* chosen = ticks[reason];
    // With no sprite bound for the reason, the reason still counts as chosen and the other ticks
    // are hidden.
    if (chosen) {
        chosen->setVisible(!chosen->isVisible());
        if (!chosen->isVisible()) m_reason = ReportAbuseCode::None;
    }
    for (engine::Sprite* tick : ticks)
        if (tick && tick != chosen) tick->setVisible(false);
}

// Called by the notification center for a report answer while the popup is entered. A null result
// is ignored and leaves the popup open; a success or a failure both end in closing it.
void ReportAbusePopup::handleReportAbuseResponse(RestStatusObject* result) {
    if (result == nullptr) return;
    ZelvaroScreen* parent = parentScreen();
    if (parent) {
        // A failure with code 0 counts as no connection and gets fixed texts. A failure with code
        // 7 gets the "_error_" title and the server's message, and a success gets "_information_"
        // with the message, whatever its code.
        const bool noConnection = !result->success && result->error.code == 0;
        const std::string title = qelkit::Loca::getLocalizedString(
            noConnection ? "_noconnectionhead_" : (result->success ? "_information_" : "_error_"));
        const std::string text =
            noConnection ? qelkit::Loca::getLocalizedString("_noconnectiontxt_") : result->error.message;
        (void)parent->showMessageBoxPopup(title, text, qelkit::Loca::getLocalizedString("_dismiss_"));
    }
    // Closing comes last, so no member is used after the parent has handled the request.
    closeThroughParent();
}

// The parent screen does the closing; without a parent the call does nothing.
void ReportAbusePopup::closeThroughParent() {
    if (ZelvaroScreen* parent = parentScreen()) (void)parent->handleClosePopupRequest(this);
}

// Sends what is set at this moment. Without a text field the message is empty, and without a
// chosen reason the reason text is empty too. The answer arrives later in
// `handleReportAbuseResponse`.
void ReportAbusePopup::sendReport() {
    const std::string message = m_messageField ? m_messageField->getString() : std::string();
    (void)RestCommunication::sharedRestCommunication()->sendReportAbuse(m_player.id, message,
                                                                        reportStringForCode(m_reason));
}

// A reason can be picked by its tick or by its label. The tick is tested with `kTickTapFactor`,
// the label with the default area, and a node that isn't bound is skipped.
bool ReportAbusePopup::reasonTapped(engine::Touch* touch, engine::Node* tick, engine::Node* label) const {
    return (tick && isNodeTapped(touch, tick, kTickTapFactor)) || (label && isNodeTapped(touch, label));
}

// The first match wins, so the order of the tests decides where tap areas overlap. The result is
// true even when nothing was hit, which keeps the touch from going on to what lies below.
bool ReportAbusePopup::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (m_closeButton && isNodeTapped(touch, m_closeButton)) {
        closeThroughParent();
    } else if (m_spriteMessage && isNodeTapped(touch, m_spriteMessage)) {
        // Remembered so that `keyboardWillHide` can tell that the keyboard was opened for this
        // field.
        m_keyboardField = m_messageField;
        if (m_messageField) (void)m_messageField->attachWithIME();
    } else if (reasonTapped(touch, m_tickChat, m_labelChat)) {
        highlightRadioButton(ReportAbuseCode::PokerChat);
    } else if (reasonTapped(touch, m_tickPoker, m_labelPoker)) {
        highlightRadioButton(ReportAbuseCode::PokerPlay);
    } else if (reasonTapped(touch, m_tickName, m_labelName)) {
        highlightRadioButton(ReportAbuseCode::PlayerName);
    } else if (m_spriteReport && isNodeTapped(touch, m_spriteReport)) {
        bumpNode(m_spriteReport, 0.25f, 1.05f);
        sendReport();
    }
    return true;
}

// Moves the popup up by a third of the window height, 320 for a height of 960. The move is
// relative, so `m_lifted` stops a repeated notification from adding a second lift.
void ReportAbusePopup::keyboardWillShow(engine::IMEKeyboardNotificationInfo& /*info*/) {
    if (m_lifted) return;
    m_keyboardShift = engine::Director::getInstance()->getWinSize().height / 3.f;
    m_lifted = true;
    runAction(engine::MoveBy::create(0.5f, engine::Point(0.f, m_keyboardShift)));
}

// Undoes the lift by the stored distance rather than a newly computed one, so both moves cancel
// out even if the window size has changed in between. Without an earlier lift nothing moves.
void ReportAbusePopup::keyboardWillHide(engine::IMEKeyboardNotificationInfo& /*info*/) {
    if (m_keyboardField != nullptr && m_keyboardField == m_messageField &&
        m_messageField->getString().empty() && m_labelMessage)
        m_labelMessage->setVisible(true);
    m_keyboardField = nullptr;
    if (!m_lifted) return;
    m_lifted = false;
    runAction(engine::MoveBy::create(0.25f, engine::Point(0.f, -m_keyboardShift)));
}

// Takes only members that belong to this popup. The strings are the names used in the scene file,
// so renaming a node there means changing its string here.
bool ReportAbusePopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                 engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return false;
    ZELVARO_BIND_MEMBER("ccb_popup_bg", engine::Sprite, m_popupBg);
    ZELVARO_BIND_MEMBER("ccb_popup_colorlayer_bg", engine::LayerColor, m_colorLayer);
    ZELVARO_BIND_MEMBER("label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("sprite_message", engine::Sprite, m_spriteMessage);
    ZELVARO_BIND_MEMBER("sprite_report", engine::Sprite, m_spriteReport);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    ZELVARO_BIND_MEMBER("label_message", engine::LabelTTF, m_labelMessage);
    ZELVARO_BIND_MEMBER("labelChat", engine::LabelTTF, m_labelChat);
    ZELVARO_BIND_MEMBER("labelPoker", engine::LabelTTF, m_labelPoker);
    ZELVARO_BIND_MEMBER("labelName", engine::LabelTTF, m_labelName);
    ZELVARO_BIND_MEMBER("sprite_checkbox_chat", engine::Sprite, m_tickChat);
    ZELVARO_BIND_MEMBER("sprite_checkbox_poker", engine::Sprite, m_tickPoker);
    ZELVARO_BIND_MEMBER("sprite_checkbox_playername", engine::Sprite, m_tickName);
    return false;
}

bool ReportAbusePopup::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

engine::SEL_MenuHandler ReportAbusePopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler ReportAbusePopup::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

// Needs the bound members: the field is built inside the message sprite and the button from the
// close sprite.
void ReportAbusePopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    makeMessageField();
    makeCloseButton();
    if (m_labelHeader) m_labelHeader->enableShadow(engine::Size(1.f, 1.f), 1.f, 0.25f);
    // The background layer must not handle touches itself, as the popup does the hit tests.
    if (m_colorLayer) m_colorLayer->setTouchEnabled(false);
    setTouchEnabled(true);
}

// Builds the editable field over the message sprite and takes the placeholder text and height from
// the scene's label, which is then hidden so the text isn't drawn twice. Without that label the
// placeholder is empty and the field sits at half height.
void ReportAbusePopup::makeMessageField() {
    if (m_spriteMessage == nullptr) return;
    const engine::Size size = m_spriteMessage->getContentSize();
    // The margins are 1/32 of the width and 1/16 of the height. A sprite of 320 by 160 gives 10
    // and 10, a field of 310 by 150 and an x of 155 + 10 = 165.
    const float mx = size.width * 0.03125f;
    const float my = size.height * 0.0625f;
    std::string placeholder;
    float y = size.height * 0.5f;
    if (m_labelMessage) {
        m_labelMessage->setVisible(false);
        placeholder = m_labelMessage->getString();
        y = m_labelMessage->getPosition().y;
    }
    m_messageField = engine::TextFieldTTF::textFieldWithPlaceHolder(
        placeholder, engine::Size(size.width - mx, size.height - my), engine::TextAlignment::Left,
        kMessageFont, kMessageFontSize);
    if (m_messageField == nullptr) return;
    m_spriteMessage->addChild(m_messageField);
    m_messageField->setPosition((size.width - mx) * 0.5f + mx, y);
    m_messageField->setColor(engine::Color3B(0, 0, 0));
    m_messageField->setDelegate(this);
}

// Replaces the plain close sprite with a touchable one of the same texture, in the same parent and
// at the same z-order. If the button can't be created, the sprite stays.
void ReportAbusePopup::makeCloseButton() {
    if (m_closeSprite == nullptr || m_closeSprite->getParent() == nullptr) return;
    m_closeButton = CCBProxySprite::create(m_closeSprite->getTexture(), this, kCloseButtonPriority, true);
    if (m_closeButton == nullptr) return;
    if (m_popupBg) {
        // The bounding box gives the corner, and the scaled content size leads to the opposite
        // one: an origin of 20, a width of 300 and a scale of 2 put the button at x = 620.
        const engine::Rect box = m_popupBg->boundingBox();
        const engine::Size content = m_popupBg->getContentSize();
        m_closeButton->setPosition(box.origin.x + content.width * m_popupBg->getScaleX(),
                                   box.origin.y + content.height * m_popupBg->getScaleY());
    }
    // Parent and z-order are read before the removal, which detaches the sprite and may free it.
    // The field is cleared for the same reason.
    engine::Node* parent = m_closeSprite->getParent();
    const int z = m_closeSprite->getZOrder();
    m_closeSprite->removeFromParentAndCleanup(true);
    m_closeSprite = nullptr;
    parent->addChild(m_closeButton, z);
}

void ReportAbusePopup::onEnter() {
    ZelvaroPopup::onEnter();
    results().observe<postType::ReportAbuse>(this, &ReportAbusePopup::handleReportAbuseResponse);
}

void ReportAbusePopup::onExit() {
    // Pairs with `onEnter`; an answer that arrives after the popup has left must not be delivered
    // to it.
    results().removeObserverForPostType(this, postType::ReportAbuse);
    ZelvaroPopup::onExit();
}
