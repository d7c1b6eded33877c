/*
 * Puts a question with two buttons to the player and reports the choice to a delegate. Title, text
 * and button texts are first stored by setters and reach the screen when scheduledUpdate copies
 * them to the bound labels and buttons, so call it after the setters and after the scene has
 * loaded. A tap goes from ccTouchBegan through a half-second timer to ok or deny, which call the
 * delegate. close and backButtonTapped both announce the closing before passing it on.
 */
#include "MessageBoxDialog/MessageBoxPopupDialog.h"

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "screens/SceneMemberBinding.h"

namespace {
constexpr int kTouchPriority = -20004;
}

bool MessageBoxPopupDialog::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void MessageBoxPopupDialog::initWithButtonTitlesAndGameId(const std::string& ok, const std::string& deny,
                                                          int id) {
    // Writes straight to the buttons, so the scene must be loaded by now: an unbound button is
    // skipped and its title is not kept for later. scheduledUpdate rewrites the normal state
    // alone, which leaves the highlighted titles set here in place.
    for (auto state : {engine::controlState::Normal, engine::controlState::Highlighted}) {
        if (m_buttonOk) m_buttonOk->setTitleForState(ok, state);
        if (m_buttonDeny) m_buttonDeny->setTitleForState(deny, state);
    }
    setGameId(id);
}

void MessageBoxPopupDialog::setButtonTexts(const std::string& ok, const std::string& deny) {
    m_okText = ok;
    m_denyText = deny;
}

void MessageBoxPopupDialog::scheduledUpdate() {
    if (m_labelHeader) m_labelHeader->setString(m_title);
    if (m_labelDescription) m_labelDescription->setString(m_text);
    if (m_buttonOk) m_buttonOk->setTitleForState(m_okText, engine::controlState::Normal);
    if (m_buttonDeny) m_buttonDeny->setTitleForState(m_denyText, engine::controlState::Normal);
}

void MessageBoxPopupDialog::ok() {
    if (m_delegate) m_delegate->onButtonPressedOK(this, m_buttonOk);
}

void MessageBoxPopupDialog::deny() {
    if (m_delegate) m_delegate->onButtonPressedDeny(this, m_buttonDeny);
}

void MessageBoxPopupDialog::close() {
    ZelvaroScreen* parent = parentScreen();
    if (parent == nullptr) return;
    if (m_delegate) m_delegate->onCloseMessageBox(this);
    parent->handleClosePopupRequest(this);
}

void MessageBoxPopupDialog::backButtonTapped(engine::Ref* sender, unsigned event) {
    // Unlike close, this tells the delegate without first looking for a parent screen.
    if (m_delegate) m_delegate->onCloseMessageBox(this);
    ZelvaroPopup::backButtonTapped(sender, event);
}

bool MessageBoxPopupDialog::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                      engine::Node* node) {
    // Members of another target also answer true, as do unknown names, so nothing is reported as
    // unhandled.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_label_description", engine::LabelTTF, m_labelDescription);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("button_ok", engine::ControlButton, m_buttonOk);
    ZELVARO_BIND_MEMBER("button_deny", engine::ControlButton, m_buttonDeny);
    return true;
}

void MessageBoxPopupDialog::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    if (m_labelDescription) {
        m_labelDescription->setAnchorPoint(engine::Point(0.5f, 0.5f));
        m_labelDescription->setHorizontalAlignment(engine::TextAlignment::Center);
        m_labelDescription->setVerticalAlignment(engine::VerticalTextAlignment::Center);
        // The description takes four fifths of its parent's width: a parent 500 wide gives 400.
        // Without a parent the width is 0.
        const float parentWidth =
            m_labelDescription->getParent() ? m_labelDescription->getParent()->getContentSize().width : 0.f;
        m_labelDescription->setDimensions(engine::Size(parentWidth * 0.8f, 0.f));
    }
    setTouchEnabled(true);
}

bool MessageBoxPopupDialog::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    const bool onOk = isNodeTapped(touch, m_buttonOk);
    // Deny is tested only when OK was missed, so a touch where both overlap counts as OK.
    const bool onDeny = !onOk && isNodeTapped(touch, m_buttonDeny);
    if (onOk) bumpNode(m_buttonOk, 0.2f, 1.05f);
    if (onDeny) bumpNode(m_buttonDeny, 0.2f, 1.05f);
    // One answer per dialog: OK then deny within half a second must not both act.
    if ((onOk || onDeny) && m_delegate != nullptr && !m_answerScheduled) {
        // Nothing in this class sets the flag back, so a dialog object gives one answer in its
        // life. With no delegate the flag stays false, and a later tap can still answer once a
        // delegate is set.
        m_answerScheduled = true;
        if (onOk)
            scheduleOnce([this](float) { ok(); }, "ok", 0.5f);
        else
            scheduleOnce([this](float) { deny(); }, "deny", 0.5f);
    }
    return true;
}
