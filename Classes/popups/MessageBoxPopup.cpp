/*
 * Shows a title, a text and one button, and tells a delegate when the button is pressed and when
 * the box closes. The texts are stored first and copied into the controls on each scheduled
 * update, once the layout loader has bound them. The button and a touch on the popup both end in
 * `close`, but only the button reports a press.
 */
#include "popups/MessageBoxPopup.h"

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "screens/SceneMemberBinding.h"

namespace {
constexpr int kTouchPriority = -20004;
}

bool MessageBoxPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void MessageBoxPopup::setTexts(const std::string& title, const std::string& text, const std::string& button) {
    m_title = title;
    m_text = text;
    m_buttonText = button;
}

void MessageBoxPopup::scheduledUpdate() {
    // The controls may not be bound yet, so each is tested; texts set earlier appear with the
    // first update after binding.
    if (m_labelHeader) m_labelHeader->setString(m_title);
    if (m_labelDescription) m_labelDescription->setString(m_text);
    if (m_buttonOk) m_buttonOk->setTitleForState(m_buttonText, engine::controlState::Normal);
}

void MessageBoxPopup::close() {
    ZelvaroScreen* parent = parentScreen();
    // Without a parent there is nobody to remove the popup, and the delegate is not told of a
    // close either.
    if (parent == nullptr) return;
    // Told before the parent is asked to remove the popup.
    if (m_delegate) m_delegate->onCloseMessageBox(this);
    parent->handleClosePopupRequest(this);
}

void MessageBoxPopup::buttonPressed() {
    // The delegate hears of the press first and then, through `close`, of the closing.
    if (m_delegate) m_delegate->onButtonPressed(this);
    close();
}

void MessageBoxPopup::okButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    buttonPressed();
}

bool MessageBoxPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                engine::Node* node) {
    // An object other than this popup leaves the members as they are, and the name still counts as
    // handled.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_label_description", engine::LabelTTF, m_labelDescription);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("button_ok", engine::ControlButton, m_buttonOk);
    return true;
}

engine::SEL_MenuHandler MessageBoxPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler MessageBoxPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                            const char* selectorName) {
    if (target == this && std::strcmp(selectorName, "okButtonTapped") == 0)
        return cccontrol_selector(MessageBoxPopup::okButtonTapped);
    return nullptr;
}

void MessageBoxPopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
}

bool MessageBoxPopup::ccTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    bumpNode(m_buttonOk, 0.25f, 1.05f);
    // Closes after a delay of 0.25, the same value that is passed to `bumpNode`. It bypasses
    // `buttonPressed`, so the delegate gets only the close call.
    scheduleOnce([this](float) { close(); }, "close", 0.25f);
    return true;
}
