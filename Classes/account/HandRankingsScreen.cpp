/*
 * Shows the table of poker hands as a modal popup. Its captions are bound from the scene file, and
 * both ways of closing here, a touch on the back sprite and the file's control, end in one request
 * to the parent screen.
 */
#include "account/HandRankingsScreen.h"

#include <cstring>

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "screens/SceneMemberBinding.h"

void HandRankingsScreen::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    // Touch is switched on once the scene file's nodes are bound, so ccTouchBegan can test the
    // back sprite.
    setTouchEnabled(true);
    setZOrder(kZOrder);
}

void HandRankingsScreen::onExit() {
    // Taken out of the dispatcher on leaving, so no touch reaches a popup that is no longer shown.
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
    ZelvaroPopup::onExit();
}

void HandRankingsScreen::registerWithTouchDispatcher() {
    // Lower priorities are asked first; -20001 comes before the -13001 of the forgotten-login
    // popup. The last argument makes a claimed touch stop here.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool HandRankingsScreen::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (isNodeTapped(touch, m_buttonBack)) askParentToClose();
    // True even when the back sprite is missed, so nothing beneath the popup receives the touch.
    return true;
}

void HandRankingsScreen::handleButtonTapped(engine::Ref*, unsigned) {
    askParentToClose();
}

void HandRankingsScreen::askParentToClose() {
    // The parent does the closing; without one the request is dropped.
    if (ZelvaroScreen* parent = parentScreen()) (void)parent->handleClosePopupRequest(this);
}

engine::SEL_MenuHandler HandRankingsScreen::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler HandRankingsScreen::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                               const char* selectorName) {
    // The name is compared with strcmp, which must not be given null.
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(HandRankingsScreen::handleButtonTapped);
    return nullptr;
}

bool HandRankingsScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                   engine::Node* node) {
    // Members of other targets are reported as handled but not bound.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_button_back", engine::Sprite, m_buttonBack);
    ZELVARO_BIND_MEMBER("ccb_label_royal_flush", engine::LabelTTF, m_labelRoyalFlush);
    ZELVARO_BIND_MEMBER("ccb_label_straight_flush", engine::LabelTTF, m_labelStraightFlush);
    ZELVARO_BIND_MEMBER("ccb_label_four_kind", engine::LabelTTF, m_labelFourKind);
    ZELVARO_BIND_MEMBER("ccb_label_full_house", engine::LabelTTF, m_labelFullHouse);
    ZELVARO_BIND_MEMBER("ccb_label_straight", engine::LabelTTF, m_labelStraight);
    ZELVARO_BIND_MEMBER("ccb_label_street", engine::LabelTTF, m_labelStreet);
    ZELVARO_BIND_MEMBER("ccb_label_three_kind", engine::LabelTTF, m_labelThreeKind);
    ZELVARO_BIND_MEMBER("ccb_label_two_pair", engine::LabelTTF, m_labelTwoPair);
    ZELVARO_BIND_MEMBER("ccb_label_pair", engine::LabelTTF, m_labelPair);
    ZELVARO_BIND_MEMBER("ccb_label_highest", engine::LabelTTF, m_labelHighest);
    return true;
}

bool HandRankingsScreen::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    // Custom properties are accepted and ignored.
    return true;
}
