/*
 * Shows the session's welcome text and wipes it from the shared SessionValues as the player
 * leaves. Loading the scene file binds the members and resolves the two button names to handlers
 * of this object; onNodeLoaded then turns touches on and fills the description label. From there
 * each handled exit clears the text first and only then hands over to the popup base, the parent
 * screen or the tutorial scene.
 */
#include "account/WelcomeBonusPopup.h"

#include <cstring>

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "frame/SessionValues.h"
#include "qelkit/StringUtils.h"
#include "screens/SceneMemberBinding.h"

bool WelcomeBonusPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    // Both touch settings are in place before onNodeLoaded enables touches. Lower numbers are
    // asked first, so -13000 comes well ahead of a screen such as the tutorial at -2.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

// For example "-wantsToShowWelcome-Hi<br>Bob" first becomes "Hi<br>Bob", then "Hi" and "Bob" on
// two lines.
std::string WelcomeBonusPopup::displayText(const std::string& welcomeText) {
    const std::string unmarked = qelkit::StringUtils::stringReplaceString(welcomeText, kMarker, "");
    return qelkit::StringUtils::stringReplaceString(unmarked, "<br>", "\n");
}

void WelcomeBonusPopup::consumeWelcomeText() {
    SessionValues::sharedSessionValues()->welcomeText.clear();
}

void WelcomeBonusPopup::playButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    consumeWelcomeText();
    (void)closePopup(true);
}

void WelcomeBonusPopup::tutorialButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    consumeWelcomeText();
    (void)pushSceneFromCCBI("TutorialScreen.ccbi");
}

void WelcomeBonusPopup::backButtonTapped(engine::Ref* sender, unsigned event) {
    consumeWelcomeText();
    ZelvaroPopup::backButtonTapped(sender, event);
}

bool WelcomeBonusPopup::handleTouchBeganForNode(engine::Touch* /*touch*/, engine::Node* node) {
    // The null sender does no harm because playButtonTapped reads neither of its arguments.
    if (node != nullptr && node == m_closeSprite) playButtonTapped(nullptr, 0);
    return false;
}

bool WelcomeBonusPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                  engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return false;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_label_description", engine::LabelTTF, m_labelDescription);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_button_tutorial", engine::ControlButton, m_buttonTutorial);
    ZELVARO_BIND_MEMBER("ccb_button_play", engine::ControlButton, m_buttonPlay);
    return false;
}

bool WelcomeBonusPopup::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

engine::SEL_MenuHandler WelcomeBonusPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler WelcomeBonusPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                              const char* selectorName) {
    // The strings compared below must equal the selector names stored in the scene file, so
    // renaming a handler means changing both sides.
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "playButtonTapped") == 0)
        return cccontrol_selector(WelcomeBonusPopup::playButtonTapped);
    if (std::strcmp(selectorName, "tutorialButtonTapped") == 0)
        return cccontrol_selector(WelcomeBonusPopup::tutorialButtonTapped);
    return nullptr;
}

void WelcomeBonusPopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    // Relies on the label having been bound already; a layout without one simply shows no text.
    if (m_labelDescription)
        m_labelDescription->setString(displayText(SessionValues::sharedSessionValues()->welcomeText));
}

void WelcomeBonusPopup::onExit() {
    ZelvaroPopup::onExit();  // the touch delegate goes with the layer's exit
}

bool WelcomeBonusPopup::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // The close sprite is tested before the buttons, with a tap factor of 2, so where its area
    // overlaps a button the close wins.
    if (isNodeTapped(touch, m_closeSprite, kCloseTapFactor)) {
        consumeWelcomeText();
        if (ZelvaroScreen* parent = parentScreen()) return parent->handleClosePopupRequest(this);
        return true;
    }
    // The buttons sit after this handler and take their own touches.
    if (isNodeTapped(touch, m_buttonPlay) || isNodeTapped(touch, m_buttonTutorial)) return false;
    return true;
}
